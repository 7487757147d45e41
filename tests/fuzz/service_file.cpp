// The service-file viewer's reader, with the input as the file's bytes, as
// the viewer calls it once it has read the file. A file it refuses shows one
// box and leaves the pictures, the viewer's values and its boxes as they
// were; a file it takes reads back the same from the text the program writes
// of it.
#include "fuzz_support.h"

#include "maintenance_common/camera_picture.h"
#include "maintenance_common/service_file.h"
#include "service/read_service.h"
#include "service/service_file_view.h"

#include <QLineEdit>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Read_Service& viewer = ScreenMadeOnce<Read_Service>();
    ScriptedPrompts prompts;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const PictureStore grey = GreyPicture;
    const ServiceViewerValues values = ServiceViewer;
    const QString serial = viewer.findChild<QLineEdit*>(QStringLiteral("Serial_number"))->text();

    if (!viewer.LoadServiceFile(bytes)) {
        Require(prompts.boxes().size() == 1, "a refused file without its one box");
        Require(GreyPicture == grey && ServiceViewer.IndexParameterSets == values.IndexParameterSets &&
                    ServiceViewer.FileCardIndex == values.FileCardIndex,
                "a refused file changed the viewer's values");
        Require(viewer.findChild<QLineEdit*>(QStringLiteral("Serial_number"))->text() == serial,
                "a refused file changed the boxes");
        return 0;
    }
    ServiceFile file;
    Require(ParseServiceFile(bytes, file) == 0, "the viewer took a file its reader refuses");
    const QByteArray text = ServiceFileText(file);
    ServiceFile again;
    Require(ParseServiceFile(text, again) == 0, "a file taken does not read back from its own text");
    Require(ServiceFileText(again) == text, "a file taken reads back different");
    return 0;
}
