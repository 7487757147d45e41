#pragma once
// How the bridges set up the double-dummy solver for the one board that each
// process analyses. Include only where libdds is linked.
#include <dds/dll.h>

namespace handoff {

// The solver's table search runs its strains on several threads; a bridge
// process solves one board and ends, so it asks for a few threads and a small
// transposition table instead of the solver's default for a long session.
inline constexpr int SolverThreads = 4;
inline constexpr int SolverMemoryMB = 40;

inline void SetUpSolverForOneBoard()
{
    SetResources(SolverMemoryMB, SolverThreads);
}

}  // namespace handoff
