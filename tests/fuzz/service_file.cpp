// The service-file viewer's reader, with the input as the file's bytes, as
// the viewer calls it once it has read the file. A file it refuses shows what
// it read before the damaged line and one box; a file it takes reads back the
// same from the text the program writes of it.
#include "fuzz_support.h"

#include "maintenance_common/camera_picture.h"
#include "maintenance_common/service_file.h"
#include "service/read_service.h"
#include "service/service_file_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Read_Service& viewer = ScreenMadeOnce<Read_Service>();
    ScriptedPrompts prompts;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ServiceFile file;
    const int damagedLine = ParseServiceFile(bytes, file);

    if (!viewer.LoadServiceFile(bytes)) {
        Require(prompts.boxes().size() == 1, "a refused file without its one box");
        Require(damagedLine > 0 && file.linesRead == damagedLine - 1, "a refused file read past its damaged line");
        Require(file.laterLines >= 0 && file.laterLines <= 4, "more later lines than a file holds");
        RequireBoxesSaySomething(prompts);
        return 0;
    }
    Require(damagedLine == 0, "the viewer took a file its reader refuses");
    const QByteArray text = ServiceFileText(file);
    ServiceFile again;
    Require(ParseServiceFile(text, again) == 0, "a file taken does not read back from its own text");
    Require(ServiceFileText(again) == text, "a file taken reads back different");
    RequireBoxesSaySomething(prompts);
    Accepted();
    return 0;
}
