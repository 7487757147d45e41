/*
 * Ties a bridge to the runner named in its environment. StartedByRunner builds the link,
 * EndWithRunner acts on it at start-up and BridgeExitCode uses it at the end; without a link the
 * last two leave the process running and give exit code 0.
 */
#include "bridges/common/runner_link.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

namespace handoff {

std::optional<RunnerLink> StartedByRunner()
{
    const char* runner = std::getenv(RunnerProcessVariable);
    if (!runner) return std::nullopt;
    RunnerLink link;
    const char* end = runner + std::strlen(runner);
    // A value that names no process cannot be the parent: the check below ends the bridge.
    if (std::from_chars(runner, end, link.runner).ptr != end || link.runner <= 0) link.runner = 0;
    // A missing token leaves it empty; the link still counts.
    if (const char* token = std::getenv(RunTokenVariable)) link.token = token;
    return link;
}

void EndWithRunner(const std::optional<RunnerLink>& link)
{
    if (!link) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != link->runner) ::_exit(0);
}

int BridgeExitCode(const std::optional<RunnerLink>& link, bool endValuesStored)
{
    return link && !endValuesStored ? EndValuesNotStored : 0;
}

}  // namespace handoff
