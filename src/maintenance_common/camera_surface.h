#pragma once
// The maintenance screen's camera picture (Picture1) as the windows opened
// over it see it: the service windows that fetch pictures draw their rows into
// it and mark points on it, without knowing the screen.
#include <QImage>
#include <cstdint>
#include <span>

class QWidget;

class CameraSurface {
public:
    virtual ~CameraSurface() = default;
    // What Picture1 shows: 128 x 193, the last row for the red marker of row 191.
    virtual QImage& Picture1Image() = 0;
    // Shows the picture as it now stands.
    virtual void ShowPicture() = 0;
    // A fetched row of picture `mode` (0 grey levels, 1 classes: ink black,
    // background white) drawn and shown, with the red marker under it when
    // `marker`. A row outside the picture or short of pixels draws nothing.
    void DrawPictureRow(std::uint8_t mode, int row, std::span<const std::uint8_t> pixels, bool marker);
};

// The camera picture of the screen `window` was opened over; nullptr when
// that is not the maintenance screen (a window shown on its own).
CameraSurface* CameraSurfaceUnder(const QWidget* window);
