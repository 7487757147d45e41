// The number of processors as the double-dummy solver of a bridge sees it
// (see SolverThreads): the solver asks when it is loaded, before main could
// call any of its set-up functions. The definition is exported from the
// program, so it also answers a solver that an engine library brings in later.
// Every other query goes to the C library.
#include "bridges/common/solver_setup.h"

#include <dlfcn.h>
#include <unistd.h>

extern "C" long sysconf(int name)
{
    using Sysconf = long (*)(int);
    static const Sysconf system = reinterpret_cast<Sysconf>(::dlsym(RTLD_NEXT, "sysconf"));
    if (name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF) return handoff::SolverThreads;
    return system ? system(name) : -1;
}
