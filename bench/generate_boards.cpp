// A whole generation of 640 boards with all three rejection rules on, against
// a full history, with each generator; beside it the history search of the
// same 640 boards alone. Usage: bench_generate_boards [--runs=N] (default 9).
#include "bench_history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/similarity.h"
#include "generator/deal_numbering.h"
#include "generator/entropy_pool.h"
#include "generator/generate_boards.h"
#include "generator/hash_generator.h"
#include "generator/shuffle.h"
#include "platform/host.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double TargetRatio = 3.0;
constexpr double TargetSeconds = 0.25;

// Stands in for the user's choices: random boards, with the three rejection flags set, so that the
// run does its full work and the reject counts printed by Measure mean something.
struct AllRules final : GenerationControls {
    bool RandomBoards() override { return true; }
    RejectRules Rules() override { return {true, true, true}; }
};

using Seconds = std::chrono::duration<double>;

// Whatever the work returns is dropped, so a caller that needs its result must have the work store
// it, as the lambda in Measure does.
template <typename Work>
double TimeOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty. With an
// even count the upper of the two middle values is taken: of 4 runs, the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seeds the generator as its button does, without the pool's log lines.
void Seed(std::uint8_t kind)
{
    SystemRandomBytes(&SeedPool[1], 64);
    HashGenerator.GeneratorKind = kind;
    if (kind == 1) {
        HashSeedPool();
        if (!FetchSystemRandom()) {
            std::fprintf(stderr, "the system random source failed\n");
            std::exit(1);
        }
        // A fresh seed starts again at candidate 0, so no run carries on from the count of the one
        // before.
        HashGenerator.HashCounter = 0;
    } else {
        SeedShiftRegister();
    }
}

// Searches the boards standing in BoardSet, so it has to follow a generation. Board numbers start
// at 1; entry 0 is not searched.
void SearchSetInHistory()
{
    int boardNo = 0;
    QString setName;
    std::uint8_t handA = 0;
    std::uint8_t handB = 0;
    int highest = 0;
    for (int b = 1; b <= MaxBoardNumber; ++b)
        highest = std::max<int>(highest, FindSimilarInHistory(BoardSet[b], boardNo, setName, handA, handB));
    // Using the maximum also gives the search results a purpose. An impossible score is only
    // reported and does not fail the run.
    if (highest > 13) std::fprintf(stderr, "impossible score %d\n", highest);
}

// Returns true when the generator meets both targets.
bool Measure(std::uint8_t kind, const char* name, int runs)
{
    std::vector<double> generation;
    std::vector<double> search;
    GenerationResult result;
    for (int run = 0; run < runs; ++run) {
        Seed(kind);
        AllRules controls;
        // Seeding stays outside the timed part; only the generation itself is measured.
        generation.push_back(TimeOf([&] { result = GenerateBoards(1, MaxBoardNumber, controls); }));
        // Without a complete set the search below would time other boards, so the generator counts
        // as having missed.
        if (result.outcome != GenerationOutcome::Generated) {
            std::printf("%s: the run stopped without a set\n", name);
            return false;
        }
        search.push_back(TimeOf(SearchSetInHistory));
    }
    const double whole = Median(generation);
    const double alone = Median(search);
    const double ratio = whole / alone;
    // Both limits must hold: 200 ms against a search of 80 ms gives 2.5 and is met, while 240 ms
    // against 70 ms gives 3.43 and is missed although it is within the time.
    const bool met = ratio <= TargetRatio && whole <= TargetSeconds;
    std::printf(
        "%-15s generation %7.1f ms, history search alone %6.1f ms, ratio %.2f (target at most %.1f and "
        "%.0f ms): %s\n",
        name, whole * 1000, alone * 1000, ratio, TargetRatio, TargetSeconds * 1000, met ? "met" : "MISSED");
    std::printf("%-15s rejects of the last run: shape %d, inner %d, history %d\n", "", result.shapeRejects,
                result.innerRejects, result.historyRejects);
    return met;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 9;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));

    QCoreApplication app(argc, argv);
    HistoryBenchProgram program;
    BuildBinomialTable();
    InitLogFile();  // the run logs its boards, as in the program

    std::printf("generation of %d boards, all rules on, history of %d records, kernel %s\n", MaxBoardNumber,
                HistoryMaxRecord, qPrintable(SimilarityKernels().front()));
    // Both results are taken before they are combined, so the hash generator is measured even when
    // the shuffle misses its targets.
    const bool shuffle = Measure(0, "shuffle", runs);
    const bool hash = Measure(1, "hash generator", runs);
    return shuffle && hash ? 0 : 1;
}
