#pragma once
// Runs the analysis programs as the runner does: a child process with the
// deal as an argument list, each job with its own settings folder when given,
// so that several boards can be analysed at once.
#include "platform/settings_file.h"

#include <string>
#include <vector>

struct BridgeJob {
    std::string program;  // "evaltwo" or "evalone" in the program folder, or a full path
    std::vector<std::string> arguments;
    std::string configFolder;              // XDG_CONFIG_HOME of the child; empty: the test's own
    std::vector<std::string> environment;  // further "NAME=value" entries, in place of inherited ones
};

struct BridgeRun {
    int exitCode = -1;  // -1 when the child did not exit normally
    std::string console;
};

std::vector<BridgeRun> RunBridges(const std::vector<BridgeJob>& jobs, std::size_t atOnce);
BridgeRun RunBridge(const BridgeJob& job);

std::string ProgramPath(const std::string& program);

// 52 tokens of a random deal, from a seeded generator.
std::vector<std::string> RandomDealTokens(unsigned seed);

// The "Deep_Finesse" section of the store under the config folder (the test's
// own when empty).
settings_file::Values HandoffValues(const std::string& configFolder = {});
void SetHandoffValues(const settings_file::Values& values, const std::string& configFolder = {});
