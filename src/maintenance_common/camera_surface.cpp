/*
 * Draws fetched rows into the camera picture through the CameraSurface interface, and finds that
 * surface from a window opened over it.
 */
#include "maintenance_common/camera_surface.h"

#include "protocol/machine_protocol.h"

#include <QWidget>

void CameraSurface::DrawPictureRow(std::uint8_t mode, int row, std::span<const std::uint8_t> pixels, bool marker)
{
    if (row < 0 || row >= PictureRows || pixels.size() < PictureWidth) return;
    QImage& picture = Picture1Image();
    const QRgb markerRed = qRgb(255, 0, 0);
    for (int x = 0; x < PictureWidth; ++x) {
        const std::uint8_t v = pixels[static_cast<std::size_t>(x)];
        const QRgb colour = mode == 0 ? qRgb(v, v, v) : (v == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        picture.setPixel(x, row, colour);
        if (marker) picture.setPixel(x, row + 1, markerRed);
    }
    ShowPicture();
}

CameraSurface* CameraSurfaceUnder(const QWidget* window)
{
    // The cast also gives nullptr when the window has no parent.
    return window ? dynamic_cast<CameraSurface*>(window->parentWidget()) : nullptr;
}
