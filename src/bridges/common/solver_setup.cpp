/*
 * Hands the fixed memory and thread limits to the solver.
 */
#include "bridges/common/solver_setup.h"

#include <dds/dll.h>

namespace handoff {

void SetUpSolver() { SetResources(SolverMemoryMB, SolverThreads); }

}  // namespace handoff
