#pragma once
// What the service-file viewer shows of a file, as plain procedures: the
// error and test lists, the colours of the status boxes, the pictures and
// the marks drawn on them. No widgets here.
#include "maintenance_common/service_file.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

// What the viewer keeps of the last file it read for its buttons, while the
// program runs; all zero until a file is read.
struct ServiceViewerValues {
    std::array<IndexWindowValues, 3> IndexParameterSets{};  // standard, jumbo, small
    std::int16_t FileCardIndex = 0;
    std::uint8_t FileIgnoreFlip = 0;
    std::uint8_t FileIgnoreBox = 0;
    std::uint8_t FileUseBoard = 0;
    RecognitionWindow FileSymbolBox;
    RecognitionWindow FileSuitBox;
};
extern ServiceViewerValues ServiceViewer;
void ResetServiceViewerValues();

// The text the viewer shows for a file it cannot read.
QString ServiceFileErrorText(int line);
// The text for a file that ends before `line` (cut short by a lost link).
QString ServiceFileIncompleteText(int line);

// Counter pages 0 and 1 as the error list: "Error: n", padded, "  -  " and
// the count, one line each with CR LF.
QString ServiceErrorListText(const std::array<QString, 32>& page0, const std::array<QString, 32>& page1);
// The four test lines as the test list: "n", padded, "  -  " and the value.
QString ServiceTestListText(const std::array<std::array<QString, 32>, 4>& tests);

// Background colours of the status boxes: a switch is green only when it
// reads exactly "ON"; a motor is green strictly between 130 and 160, white
// at 0; a photo sensor whose bit is set is red.
QColor SwitchColour(const QString& text);
QColor MotorSpeedColour(const QString& text);
QColor PhotoColour(std::uint8_t bits, int sensor);  // sensor 1..5

// The grey picture (kind 1) or the class picture (any other kind) of a file,
// 128 x 192 pixels.
QImage ServicePictureImage(const ServicePicture& picture, int kind);

// An outline from (left, top) to (right, bottom), both corners included,
// clipped at the picture's edges.
void DrawPictureOutline(QImage& image, int left, int top, int right, int bottom, QColor colour);
// The start-point marks around (sx, sy).
void DrawStartPoint(QImage& image, int sx, int sy);
