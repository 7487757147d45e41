// The settings file, as every read of a setting parses it; what is written
// back must read as the same values.
#include "fuzz_support.h"

#include "platform/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const settings_file::Sections sections =
        settings_file::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    Require(settings_file::Parse(settings_file::Serialize(sections)) == sections, "values changed by a write");
    if (!sections.empty()) Accepted();
    return 0;
}
