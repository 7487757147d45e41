#pragma once
// How evaltwo sets up the double-dummy solver for the one board that each
// process analyses.

namespace handoff {

// The solver sizes itself when it is loaded, before main: a thread and a
// transposition table for every processor, each cleared again at every table.
// For a process that solves one board and ends, that set-up costs more than
// the solve, so evaltwo reports this many processors to it (its sysconf).
inline constexpr int SolverThreads = 1;

}  // namespace handoff
