/*
 * Turns values read from a service file into list text, box colours and images. Apart from
 * ServiceViewer, which outlives a single viewer window, the functions work from their arguments
 * alone. The drawing functions change the caller's image in place, so the picture is made first
 * and the marks are put on it afterwards.
 */
#include "service/service_file_view.h"

#include "core/text_helpers.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/live_status.h"

#include <algorithm>

namespace {

const QColor& NormalColour = IndicatorGreen;
const QColor& AlarmColour = IndicatorRed;
const QColor StoppedColour(255, 255, 255);

}  // namespace

ServiceViewerValues ServiceViewer;

void ResetServiceViewerValues() { ServiceViewer = {}; }

QString ServiceFileErrorText(int line)
{
    return QStringLiteral("      Service file error at line: ") + QString::number(line);
}

QString ServiceFileIncompleteText(int line)
{
    return QStringLiteral("      Service file incomplete: it ends before line: ") + QString::number(line);
}

QString ServiceErrorListText(const std::array<QString, 32>& page0, const std::array<QString, 32>& page1)
{
    QString text;
    // Two spaces stand in for the missing digit. Padding and file text are filled in by one call,
    // so a percent sign in the file's text is not taken for a place marker.
    for (int n = 0; n < 32; ++n)
        text +=
            QStringLiteral("Error: %1%2  -  %3\r\n").arg(n).arg(n <= 9 ? QStringLiteral("  ") : QString(), page0[n]);
    for (int i = 0; i < 32; ++i) text += QStringLiteral("Error: %1  -  %2\r\n").arg(i + 32).arg(page1[i]);
    return text;
}

QString ServiceTestListText(const std::array<std::array<QString, 32>, 4>& tests)
{
    QString text;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 32; ++i) {
            const int n = 32 * j + i;
            const QString pad = n <= 9 ? QStringLiteral("    ") : n <= 99 ? QStringLiteral("  ") : QString();
            text += QStringLiteral("%1%2  -  %3\r\n").arg(n).arg(pad, tests[j][i]);
        }
    return text;
}

QColor SwitchColour(const QString& text) { return text == QStringLiteral("ON") ? NormalColour : AlarmColour; }

QColor MotorSpeedColour(const QString& text)
{
    const double speed = LeadingNumber(text);
    // Exactly 130 or 160 is already red.
    if (speed > 130 && speed < 160) return NormalColour;
    return speed == 0 ? StoppedColour : AlarmColour;
}

// Sensor 1 is the lowest bit, so bits of 4 turn only sensor 3 red. A sensor of 0 would make the
// shift negative.
QColor PhotoColour(std::uint8_t bits, int sensor) { return (bits >> (sensor - 1)) & 1 ? AlarmColour : NormalColour; }

QImage ServicePictureImage(const ServicePicture& picture, int kind)
{
    QImage image(ServicePictureWidth, ServicePictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < ServicePictureHeight; ++y)
        for (int x = 0; x < ServicePictureWidth; ++x) {
            // Rows come first in the file's picture, so y is the outer index.
            const std::uint8_t value = picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            image.setPixel(x, y, kind == 1 ? qRgb(value, value, value) : 0xFF000000u | ClassColour(value));
        }
    return image;
}

void DrawPictureOutline(QImage& image, int left, int top, int right, int bottom, QColor colour)
{
    const auto plot = [&](int x, int y) {
        // Still needed after the clipping below, which limits only the running coordinate; the
        // fixed side of a line can lie outside.
        if (image.valid(x, y)) image.setPixel(x, y, colour.rgb());
    };
    // The corners may come in either order.
    const int x0 = std::min(left, right), x1 = std::max(left, right);
    const int y0 = std::min(top, bottom), y1 = std::max(top, bottom);
    // Clipped to the picture first, so a far-out corner costs nothing.
    for (int x = std::max(x0, 0); x <= std::min(x1, image.width() - 1); ++x) {
        plot(x, y0);
        plot(x, y1);
    }
    for (int y = std::max(y0, 0); y <= std::min(y1, image.height() - 1); ++y) {
        plot(x0, y);
        plot(x1, y);
    }
}

void DrawStartPoint(QImage& image, int sx, int sy)
{
    const QColor yellow(255, 255, 0);
    const QColor blue(0, 0, 255);
    // The tall frame spans 30 pixels to each side. With sx at 10 its left edge falls at -20 and is
    // dropped, and the rest is drawn from x 0 to 40.
    DrawPictureOutline(image, sx - 30, 20, sx + 30, 190, yellow);
    // Four nested one-pixel squares, two yellow inside two blue, leave the 3 x 3 pixels around the
    // point itself visible.
    DrawPictureOutline(image, sx - 2, sy - 2, sx + 2, sy + 2, yellow);
    DrawPictureOutline(image, sx - 3, sy - 3, sx + 3, sy + 3, yellow);
    DrawPictureOutline(image, sx - 4, sy - 4, sx + 4, sy + 4, blue);
    DrawPictureOutline(image, sx - 5, sy - 5, sx + 5, sy + 5, blue);
}
