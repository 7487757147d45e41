// 32 boards through evaltwo, one process per board as the analysis runner
// starts them (with the environment it gives them), against the solver called
// for the same boards in one process. The two take turns board by board, so a
// change in the machine's load falls on both. Prints both times and their
// ratio (target: 1.3 or less) with the load.
#include "bench_support.h"
#include "bridges/common/deal_tokens.h"
#include "bridges/common/solver_setup.h"
#include "platform/settings_file.h"

#include <dds/dll.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int Boards = 32;

std::vector<std::vector<std::string>> RandomDeals()
{
    std::mt19937 random(2024);
    std::vector<std::vector<std::string>> deals;
    for (int board = 0; board < Boards; ++board) deals.push_back(handoff::DealTokens(RandomHolders(random)));
    return deals;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main()
{
    const auto deals = RandomDeals();

    // The store of the run, in a folder of its own.
    char folderTemplate[] = "/tmp/quorvel-bench-XXXXXX";
    const std::string config = ::mkdtemp(folderTemplate);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string store = settings_file::StorePath();
    settings_file::Update(store, [](settings_file::Sections& s) {
        s["Deep_Finesse"]["App_path"] = QUORVEL_PROGRAM_FOLDER;
        s["Deep_Finesse"]["Break"] = "00";
    });

    // The environment of a bridge that the runner starts.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("GLIBC_TUNABLES=", 0) != 0) environment.push_back(*entry);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    environment.push_back("GLIBC_TUNABLES=" + handoff::BridgeTunables(tunables ? tunables : ""));
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The solver of this process, set up for one thread as a bridge's is.
    SetMaxThreads(handoff::SolverThreads);
    const std::string program = std::string(QUORVEL_PROGRAM_FOLDER) + "/evaltwo";
    const std::string loadBefore = LoadText();
    double processes = 0;
    double oneProcess = 0;
    for (std::size_t board = 0; board < deals.size(); ++board) {
        const auto& tokens = deals[board];
        auto start = std::chrono::steady_clock::now();
        settings_file::Update(store, [](settings_file::Sections& s) { s["Deep_Finesse"]["Done"] = "00"; });
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& token : tokens) argv.push_back(const_cast<char*>(token.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            std::fprintf(stderr, "cannot start %s\n", program.c_str());
            return 1;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ::waitpid(pid, &status, 0);
        auto values = settings_file::Load(store).value_or(settings_file::Sections{})["Deep_Finesse"];
        processes += Seconds(std::chrono::steady_clock::now() - start);
        if (values["Done"] != "99") {
            std::fprintf(stderr, "evaltwo reported %s\n", values["Done"].c_str());
            return 1;
        }

        start = std::chrono::steady_clock::now();
        const std::vector<std::string_view> views(tokens.begin(), tokens.end());
        ddTableDealPBN deal{};
        std::strncpy(deal.cards, handoff::PbnDealText(views).c_str(), sizeof deal.cards - 1);
        ddTableResults table{};
        const int result = CalcDDtablePBN(deal, &table);
        oneProcess += Seconds(std::chrono::steady_clock::now() - start);
        if (result != RETURN_NO_FAULT || handoff::ResultFromTrickTable(table.resTable) != values["Result"]) {
            std::fprintf(stderr, "board %zu differs\n", board + 1);
            return 1;
        }
    }

    std::printf(
        "%d boards, elapsed: evaltwo per board %.2f s, solver in one process %.2f s, ratio %.2f (target 1.3); "
        "%s, at the end %s\n",
        Boards, processes, oneProcess, processes / oneProcess, loadBefore.c_str(), LoadText().c_str());
    std::fflush(stdout);
    // The solver's own clean-up at exit is not safe to run.
    ::_exit(0);
}
