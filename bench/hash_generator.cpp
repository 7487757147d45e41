// Deals per second of the hash generator, beside the rate of Debian's
// `dealer` program generating random deals on the same machine in the same
// run. The target is dealer's raw generation (shuffling, nothing printed),
// since our rate prints nothing either. Usage: bench_hash_generator
// [--deals=N] (default 1000000).
#include "generator/deal_numbering.h"
#include "generator/entropy_pool.h"
#include "generator/hash_generator.h"
#include "platform/host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* DealerPath = "/usr/games/dealer";

using Seconds = std::chrono::duration<double>;

double HashDealsPerSecond(long deals)
{
    SystemRandomBytes(&SeedPool[1], 64);
    BuildBinomialTable();
    HashSeedPool();
    if (!FetchSystemRandom()) {
        std::fprintf(stderr, "the system random source failed\n");
        std::exit(1);
    }
    HashGenerator.HashCounter = 0;

    unsigned checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < deals; ++i) checksum += NextHashDeal().Holder[1];
    const Seconds elapsed = std::chrono::steady_clock::now() - start;
    std::printf("hash generator: %ld deals in %.3f s (%ld candidates, checksum %u)\n", deals, elapsed.count(),
                static_cast<long>(HashGenerator.HashCounter), checksum);
    return deals / elapsed.count();
}

// Runs dealer on `input`, output thrown away; returns deals per second, or 0
// when it failed.
double DealerDealsPerSecond(const std::string& input, long deals)
{
    const std::string command = std::string(DealerPath) + " > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    FILE* dealer = popen(command.c_str(), "w");
    if (!dealer) return 0;
    std::fputs(input.c_str(), dealer);
    const int status = pclose(dealer);
    const Seconds elapsed = std::chrono::steady_clock::now() - start;
    if (status != 0) return 0;
    return deals / elapsed.count();
}

}  // namespace

int main(int argc, char** argv)
{
    long deals = 1000000;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--deals=", 8) == 0) deals = std::atol(argv[i] + 8);
    if (deals <= 0) deals = 1000000;

    const double ours = HashDealsPerSecond(deals);
    std::printf("hash generator:          %12.0f deals/s\n", ours);

    if (access(DealerPath, X_OK) != 0) {
        std::printf("dealer comparison skipped: %s is not installed (scripts/deps installs it)\n", DealerPath);
        return 0;
    }
    const std::string count = std::to_string(deals);
    // No condition: every deal generated is also produced and printed.
    const double dealer = DealerDealsPerSecond("generate " + count + "\nproduce " + count + "\n", deals);
    // A condition no deal meets: dealer's shuffling alone, nothing printed.
    const double shuffling = DealerDealsPerSecond("generate " + count + "\ncondition 0\n", deals);
    if (dealer <= 0 || shuffling <= 0) {
        std::printf("dealer comparison skipped: %s failed\n", DealerPath);
        return 1;
    }
    std::printf("dealer, shuffling alone: %12.0f deals/s   ratio %.2f (target at least 1.00)\n", shuffling,
                ours / shuffling);
    std::printf("dealer, printing deals:  %12.0f deals/s   ratio %.2f\n", dealer, ours / dealer);
    return 0;
}
