#pragma once
// Console lines of the bridge programs and their way out. Texts from outside
// (folders, engine replies) are printed as plain data.
#include <optional>
#include <string>
#include <string_view>

namespace handoff {

void Print(std::string_view text);

// "CURRENT DIRECTORY: <folder> LENGTH: <length>"
void PrintCurrentFolder();

// "DLL DIRECTORY: <library> LENGTH: <n>", n being the stored size of App_path
// (terminator included, 0 when it could not be read) plus 10.
void PrintLibraryLine(const std::string& libraryPath, const std::optional<std::string>& appPath);

// Flushes the console and ends the process at once: the solver library's own
// clean-up at exit is not safe to run, and there is nothing left to release.
// The exit code is 0 but for a runner left without end values
// (EndValuesNotStored, runner_link.h).
[[noreturn]] void EndProcess(int exitCode = 0);

}  // namespace handoff
