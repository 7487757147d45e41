// Preloaded into an analysis program by the bridge tests: at the program's
// first solve it writes what the solver reports of its own set-up (processors
// and threads, from its information call) to the file that
// QUORVEL_SOLVER_INFO names, then solves as asked. It stands in front of both
// ways in: evaltwo's table call and the engine library's board call.
#include <dds/dll.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The solver as the program loaded it (linked, or brought in by the engine
// library), without loading it here.
void* Solver()
{
    static void* handle = [] {
        const char* name = nullptr;
        ::dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* found) {
                if (std::strstr(info->dlpi_name, "/libdds.so")) *static_cast<const char**>(found) = info->dlpi_name;
                return 0;
            },
            &name);
        return name ? ::dlopen(name, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    }();
    return handle;
}

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(Solver(), name));
}

void Report()
{
    static bool reported = false;
    if (reported) return;
    reported = true;
    DDSInfo info{};
    Real<void (*)(DDSInfo*)>("GetDDSInfo")(&info);
    if (FILE* file = std::fopen(std::getenv("QUORVEL_SOLVER_INFO"), "w")) {
        std::fprintf(file, "processors %d threads %d\n", info.numCores, info.noOfThreads);
        std::fclose(file);
    }
}

}  // namespace

extern "C" int CalcDDtablePBN(ddTableDealPBN deal, ddTableResults* table)
{
    Report();
    return Real<int (*)(ddTableDealPBN, ddTableResults*)>("CalcDDtablePBN")(deal, table);
}

extern "C" int SolveBoard(deal position, int target, int solutions, int mode, futureTricks* result, int thread)
{
    Report();
    return Real<int (*)(deal, int, int, int, futureTricks*, int)>("SolveBoard")(position, target, solutions, mode,
                                                                                result, thread);
}
