// A stand-in for the analysis engine library, built as libdf_main.so for the
// tests of evalone. It answers every call with the next line of the script
// named by QUORVEL_FAKE_ENGINE_SCRIPT (an empty reply once the script is used
// up), and appends each command it gets, one per line, to the file named by
// QUORVEL_FAKE_ENGINE_LOG. A line "@break <reply>" first writes the cancel
// request into the settings store, as the runner's Cancel button would while
// the engine works; a line "@hang" never answers, as an engine deep in a
// search.
#include "platform/settings_file.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::ifstream script;
std::string reply;

const char* Answer(const char* command)
{
    if (const char* log = std::getenv("QUORVEL_FAKE_ENGINE_LOG")) std::ofstream(log, std::ios::app) << command << '\n';
    if (!script.is_open()) {
        const char* path = std::getenv("QUORVEL_FAKE_ENGINE_SCRIPT");
        script.open(path ? path : "");
    }
    if (!std::getline(script, reply)) reply.clear();
    if (reply == "@hang")
        for (;;) ::pause();
    const std::string cancel = "@break ";
    if (reply.rfind(cancel, 0) == 0) {
        reply.erase(0, cancel.size());
        settings_file::Update(settings_file::StorePath(),
                              [](settings_file::Sections& sections) { sections["Deep_Finesse"]["Break"] = "98"; });
    }
    return reply.c_str();
}

}  // namespace

#ifdef FAKE_ENGINE_WITHOUT_ENTRY
extern "C" __attribute__((visibility("default"))) const char* otherEntryPoint(const char* command)
#else
extern "C" __attribute__((visibility("default"))) const char* mbedEntryPoint(const char* command)
#endif
{
    return Answer(command);
}
