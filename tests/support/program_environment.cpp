#include "support/program_environment.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// The program's own switches, Qt's (platform, scaling, fonts, style), and
// the locale's.
constexpr std::array<std::string_view, 3> ClearedPrefixes{"QUORVEL_", "QT_", "LC_"};
// The language, and the glibc tunables that the analysis passes on to the
// bridges it starts.
constexpr std::array<std::string_view, 3> ClearedNames{"LANG", "LANGUAGE", "GLIBC_TUNABLES"};

bool Cleared(std::string_view name)
{
    for (std::string_view prefix : ClearedPrefixes)
        if (name.starts_with(prefix)) return true;
    for (std::string_view cleared : ClearedNames)
        if (name == cleared) return true;
    return false;
}

}  // namespace

void ClearCallerEnvironment()
{
    // Names first: unsetenv changes the array being read.
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        const std::string_view name = variable.substr(0, variable.find('='));
        if (Cleared(name)) names.emplace_back(name);
    }
    for (const std::string& name : names) unsetenv(name.c_str());
    setenv("LANG", "C.UTF-8", 1);
}
