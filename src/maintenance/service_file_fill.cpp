/*
 * Builds a service file's contents from a plain snapshot of the screen's values.
 * ServiceFileFromScreen fills the fields group by group, turning ticks into 1 or 0 and numbers
 * into decimal text, and has ServicePictureOf reorder the two pictures. The result depends on the
 * argument alone, so the snapshot must be complete before the call.
 */
#include "maintenance/service_file_fill.h"

#include "core/text_helpers.h"

// Swaps the two indices: the pixel at x 5, row 10 is read from picture[5][10] and lands in
// rows[10][5].
ServicePicture ServicePictureOf(const PictureStore& picture)
{
    ServicePicture rows{};
    for (std::size_t row = 0; row < ServicePictureHeight; ++row)
        for (std::size_t x = 0; x < ServicePictureWidth; ++x) rows[row][x] = picture[x][row];
    return rows;
}

ServiceFile ServiceFileFromScreen(const ServiceScreenValues& screen)
{
    ServiceFile file;
    file.title = QStringLiteral("Service file ") + GeneralDateText(screen.made) + QStringLiteral(" Software ver: ") +
                 screen.programVersion;
    file.identity = screen.identity;
    for (std::size_t i = 0; i < file.outputs.size(); ++i) file.outputs[i] = screen.outputs[i] ? 1 : 0;
    file.sensors = screen.sensors;
    file.motorsAndPhotos = screen.motorsAndPhotos;
    file.national = QString::number(screen.cardOptions.national);
    file.cardType = QString::number(screen.cardOptions.cardType);
    // The file's card font comes from the card options' threshold; the recognition thresholds are
    // copied separately below.
    file.cardFont = QString::number(screen.cardOptions.threshold);
    file.cardIndex = static_cast<std::int16_t>(screen.cardOptions.cardIndex);
    for (std::size_t i = 0; i < file.flags.size(); ++i) file.flags[i] = screen.flags[i] ? 1 : 0;
    file.paramId = screen.paramId;
    file.recoOption = screen.recoOption;
    file.windows = screen.windows;
    file.thresholds = screen.thresholds;
    file.grey = ServicePictureOf(screen.grey);
    file.classes = ServicePictureOf(screen.classes);

    // The threshold box holds both thresholds, joined by a comma, after 0x10.
    const QString& threshold = screen.recognition[1];
    // Only the first comma splits: "12,34" gives "12" and "34". Without a comma the whole text is
    // the first threshold and the second stays empty.
    const qsizetype comma = threshold.indexOf(QLatin1Char(','));
    file.recognition[0] = screen.recognition[0];
    file.recognition[1] = comma < 0 ? threshold : threshold.left(comma);
    file.recognition[2] = comma < 0 ? QString() : threshold.mid(comma + 1);
    // The split threshold fills two places, so each later text moves up by one: the screen's entry
    // 2 goes to 3, and its last, 7, to 8.
    for (std::size_t i = 2; i < screen.recognition.size(); ++i) file.recognition[i + 1] = screen.recognition[i];

    // The screen keeps the counters in one flat run with 32 to a page, so page 2, counter 5 is
    // entry 69.
    for (std::size_t p = 0; p < file.counters.size(); ++p)
        for (std::size_t k = 0; k < file.counters[p].size(); ++k)
            file.counters[p][k] = QString::number(screen.counters[32 * p + k]);
    for (std::size_t i = 0; i < file.tests.size(); ++i)
        for (std::size_t k = 0; k < file.tests[i].size(); ++k)
            file.tests[i][k] = QString::number(screen.tests[32 * i + k]);

    file.focus = QString::number(screen.focus);
    file.bootVersion = screen.bootVersion;
    file.fpgaVersion = screen.fpgaVersion;
    file.photoBits = screen.photoBits;
    file.values = screen.values;
    file.symbolBox = screen.symbolBox;
    file.suitBox = screen.suitBox;
    file.video = screen.video;
    return file;
}
