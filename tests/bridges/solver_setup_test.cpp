// What the solver inside each analysis program reports of its own set-up: the
// one processor that the program reports to it, and one thread. A solver that
// counted processors another way, or a table too small for any thread, shows
// here and not only as lost time.
#include "bridge_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

TEST(SolverSetUp, EachProgramsSolverSeesOneProcessorAndMakesOneThread)
{
    for (const char* program : {"evaltwo", "evalone"}) {
        const std::string home = std::getenv("HOME");
        const std::string infoFile = home + "/" + program + " solver.txt";
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        SetHandoffValues({{"App_path", QUORVEL_PROGRAM_FOLDER}, {"Break", "00"}, {"Done", "00"}});
        // The probe comes before the sanitizer's own library, which is then
        // told not to mind.
        const BridgeRun run =
            RunBridge({program,
                       RandomDealTokens(21),
                       {},
                       {"LD_PRELOAD=" QUORVEL_SOLVER_INFO_PROBE, "QUORVEL_SOLVER_INFO=" + infoFile,
                        "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0"}});
        EXPECT_EQ(run.exitCode, 0) << program << run.console;
        EXPECT_EQ(HandoffValues()["Done"], "99") << program;

        std::ifstream file(infoFile);
        std::stringstream info;
        info << file.rdbuf();
        EXPECT_EQ(info.str(), "processors 1 threads 1\n") << program;
    }
}

}  // namespace
