#pragma once
// How the bridges set up the double-dummy solver for the one board that each
// process analyses.
#include <string>
#include <string_view>

namespace handoff {

// The solver sizes itself when it is loaded, before main: a thread and a
// transposition table for every processor. For a process that solves one
// board and ends, that set-up costs more than the solve, so both bridges
// report this many processors to it (see bridges/processors).
inline constexpr int SolverThreads = 1;

// The transposition table of the one thread, in MB: a small table is set up
// and first touched faster than the solver's large one, and one board does not
// fill it. Below 24 MB the solver makes no thread at all and its first solve
// ends the process without a word, so never go below what the bridge tests
// prove (the solver reports one thread).
inline constexpr int SolverMemoryMB = 30;

// Sizes the loaded solver for one board; called before the first solve.
void SetUpSolver();

// glibc's tunable that backs malloc with transparent huge pages: most of a
// bridge's time beyond the solve is the first touch of the solver's memory,
// page by page. Tunables are read when a process starts, so the runner puts
// it into the environment of each bridge it starts.
inline constexpr std::string_view BridgeMallocTunable = "glibc.malloc.hugetlb=1";

// The GLIBC_TUNABLES value of a bridge: the inherited one, if any, with the
// malloc tunable added.
inline std::string BridgeTunables(std::string_view inherited)
{
    std::string value(inherited);
    if (!value.empty()) value += ':';
    return value += BridgeMallocTunable;
}

}  // namespace handoff
