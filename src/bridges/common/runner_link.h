#pragma once
// How a bridge follows the analysis runner that started it. The runner names
// itself and the start in the bridge's environment (the command line holds
// the deal alone): its process id, so that the bridge ends with it however it
// ends, and a token of this start, which the bridge writes with every report
// so that the runner never takes a report of a bridge it did not start.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace handoff {

inline constexpr const char* RunnerProcessVariable = "QUORVEL_ANALYSIS_RUNNER";
inline constexpr const char* RunTokenVariable = "QUORVEL_ANALYSIS_RUN";

// Exit code of a bridge whose runner is waiting for end values that the store
// did not take (a full disk, a settings file that may not be written): the
// runner names the settings file instead of a bare exit code.
inline constexpr int EndValuesNotStored = 3;

struct RunnerLink {
    pid_t runner = 0;
    std::string token;
};

// The runner named in the environment; nothing for a bridge started by hand.
std::optional<RunnerLink> StartedByRunner();

// Asks the kernel to end this process when its runner goes, then checks that
// the runner is still its parent: a bridge whose runner went before the
// request ends at once, writing nothing. Nothing to do without a runner.
void EndWithRunner(const std::optional<RunnerLink>& link);

// The exit code of a bridge at its end: EndValuesNotStored when a runner
// waits for end values that the store did not take, else 0.
int BridgeExitCode(const std::optional<RunnerLink>& link, bool endValuesStored);

}  // namespace handoff
