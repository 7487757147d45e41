// Both analysis programs as a runner starts them: named in the environment,
// they echo the runner's token with their report, end at once when their
// runner has already gone, and tell by their exit code when the store did not
// take their end values.
#include "bridge_process.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

settings_file::Values RunnerStart() { return {{"App_path", QUORVEL_PROGRAM_FOLDER}, {"Break", "00"}, {"Done", "00"}}; }

std::string StoreFile() { return settings_file::StorePath(); }

TEST(RunnerLink, BothProgramsFollowTheRunnerThatStartedThem)
{
    const std::string runner = "QUORVEL_ANALYSIS_RUNNER=" + std::to_string(::getpid());
    const std::string token = "QUORVEL_ANALYSIS_RUN=4711-1-00ff";
    const std::vector<std::string> deal = RandomDealTokens(9);
    for (const char* program : {"evaltwo", "evalone"}) {
        SCOPED_TRACE(program);

        // This test's process started it: the report goes under its token.
        SetHandoffValues(RunnerStart());
        BridgeRun run = RunBridge({program, deal, {}, {runner, token}});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(HandoffValues()["Done"], "99");
        EXPECT_EQ(HandoffValues()["Run_token"], "4711-1-00ff");

        // Its runner is not its parent: gone before it started. Nothing is
        // printed or written.
        std::filesystem::remove(StoreFile());
        SetHandoffValues(RunnerStart());
        run = RunBridge({program, deal, {}, {"QUORVEL_ANALYSIS_RUNNER=1", token}});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.console, "");
        EXPECT_EQ(HandoffValues(), RunnerStart());

        // A full disk: nothing of the report is written, and the runner
        // learns why from the exit code; a program started by hand ends as
        // ever.
        for (const bool byRunner : {true, false}) {
            SCOPED_TRACE(byRunner ? "by the runner" : "by hand");
            std::filesystem::remove(StoreFile());
            SetHandoffValues(RunnerStart());
            {
                const FileSizeLimit full(std::filesystem::file_size(StoreFile()));
                run = RunBridge({program,
                                 deal,
                                 {},
                                 byRunner ? std::vector<std::string>{runner, token} : std::vector<std::string>{}});
            }
            EXPECT_EQ(run.exitCode, byRunner ? 3 : 0);
            EXPECT_EQ(HandoffValues(), RunnerStart());
        }
    }
}

}  // namespace
