/*
 * Writes the bridges' console lines through buffered stdout, which EndProcess must empty before it
 * leaves.
 */
#include "bridges/common/console.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace handoff {

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PrintCurrentFolder()
{
    std::string folder;
    // With a null buffer getcwd allocates the text itself, hence the free; on failure the folder
    // stays empty and the length reads 0.
    if (char* current = ::getcwd(nullptr, 0)) {
        folder = current;
        std::free(current);
    }
    Print("CURRENT DIRECTORY: " + folder + " LENGTH: " + std::to_string(folder.size()) + "\n\r");
}

void PrintLibraryLine(const std::string& libraryPath, const std::optional<std::string>& appPath)
{
    const std::size_t storedSize = appPath ? appPath->size() + 1 : 0;
    Print("DLL DIRECTORY: " + libraryPath + " LENGTH: " + std::to_string(storedSize + 10) + "\n\r");
}

void EndProcess(int exitCode)
{
    // _exit skips the stdio clean-up, so lines still in the buffer would be lost without this
    // flush.
    std::fflush(stdout);
    ::_exit(exitCode);
}

}  // namespace handoff
