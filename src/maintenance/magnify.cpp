/*
 * Draws the stored camera picture enlarged and reports the position and brightness under the
 * mouse. Refresh_Click builds image_ from the stored picture, Raster_Click draws grid lines into
 * that same image, and both show it through ShowImage. The event filter on the picture label
 * passes mouse moves to Picture2_MouseMove, which reads the brightness back from image_, so the
 * read-out follows what is drawn and not the camera data itself.
 */
#include "maintenance/magnify.h"

#include "maintenance_common/camera_picture.h"
#include "maintenance_common/maintenance_state.h"
#include "protocol/machine_protocol.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int Scale = Magnify1::Scale;
// The read-out takes its value from the drawn image, so on a grid line the brightness shows as
// 192.
const QColor GridGrey(192, 192, 192);

}  // namespace

QImage MagnifiedPicture(std::uint8_t mode)
{
    // A new QImage has undefined contents; the squares below cover it completely, so it needs no
    // fill first.
    QImage image(PictureWidth * Scale, PictureRows * Scale, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int row = 0; row < PictureRows; ++row) {
        for (int x = 0; x < PictureWidth; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            const auto urow = static_cast<std::size_t>(row);
            // Both pictures are indexed by column first, then row.
            const std::uint8_t v = mode == 0 ? GreyPicture[ux][urow] : ClassPicture[ux][urow];
            const QColor colour = mode == 0 ? QColor(v, v, v) : QColor::fromRgb(ClassColour(v));
            painter.fillRect(x * Scale, row * Scale, Scale, Scale, colour);
        }
    }
    return image;
}

void DrawPictureGrid(QImage& image)
{
    QPainter painter(&image);
    painter.setPen(GridGrey);
    // Runs to PictureWidth inclusive; the last line falls one pixel past the right edge and is
    // clipped. The horizontal lines end the same way.
    for (int v = 0; v <= PictureWidth; ++v) painter.drawLine(v * Scale, 0, v * Scale, PictureRows * Scale);
    for (int h = 0; h <= PictureRows; ++h) painter.drawLine(0, h * Scale, PictureWidth * Scale, h * Scale);
}

Magnify1::Magnify1(QWidget* parent)
    : QDialog(parent),
      Picture2(new QLabel(this)),
      Refresh(new QPushButton(QStringLiteral("Refresh"), this)),
      Raster(new QPushButton(QStringLiteral("Raster"), this)),
      Cursor_x(new QLineEdit(this)),
      Cursor_y(new QLineEdit(this)),
      Bright(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Magnify1"));
    setWindowTitle(QStringLiteral("Magnify Card Picture"));
    // The same size as the image, so a mouse position on the label is also a pixel position in
    // image_.
    Picture2->setFixedSize(PictureWidth * Scale, PictureRows * Scale);
    // Without tracking, moves would arrive only while a mouse button is held down.
    Picture2->setMouseTracking(true);
    Picture2->installEventFilter(this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Picture2, 0, 0, 8, 1);
    layout->addWidget(Refresh, 0, 1, 1, 2);
    layout->addWidget(Raster, 1, 1, 1, 2);
    const std::pair<const char*, QLineEdit*> readOuts[] = {{"X", Cursor_x}, {"Y", Cursor_y}, {"Brightness", Bright}};
    // Rows 0 and 1 hold the buttons. The row advances only after the box is placed, so caption and
    // box share a row.
    int row = 2;
    for (const auto& [caption, box] : readOuts) {
        box->setReadOnly(true);
        layout->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 1);
        layout->addWidget(box, row++, 2);
    }
    connect(Refresh, &QPushButton::clicked, this, [this] { Refresh_Click(); });
    connect(Raster, &QPushButton::clicked, this, [this] { Raster_Click(); });
}

// Rebuilds the image each time the window is shown, so it does not open with an old picture.
void Magnify1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Refresh_Click();
}

// Starts from the stored picture again, which also removes a grid drawn earlier.
void Magnify1::Refresh_Click()
{
    image_ = MagnifiedPicture(PictureMode);
    ShowImage();
}

void Magnify1::Raster_Click()
{
    // Covers a call before the window was first shown. Otherwise the grid goes onto the image on
    // display, without fetching a newer picture.
    if (image_.isNull()) image_ = MagnifiedPicture(PictureMode);
    DrawPictureGrid(image_);
    ShowImage();
}

void Magnify1::ShowImage() { Picture2->setPixmap(QPixmap::fromImage(image_)); }

// Outside the drawing the brightness reads 255; the camera pixel rounds down.
void Magnify1::Picture2_MouseMove(int x, int y)
{
    const bool inside = !image_.isNull() && image_.rect().contains(x, y);
    // In a grey picture the three channels are equal, so blue is the brightness; in a class
    // picture it is the blue part of the class colour. The bounds test must come first, as pixel()
    // is valid only inside the image.
    Bright->setText(QString::number(inside ? qBlue(image_.pixel(x, y)) : 255));
    // Integer division rounds towards zero, which would put -1 on camera pixel 0. The second form
    // gives -1 for -1 to -4 and -2 for -5, while 13 gives 3.
    const auto cameraPixel = [](int at) { return at >= 0 ? at / Scale : (at - Scale + 1) / Scale; };
    Cursor_x->setText(QString::number(cameraPixel(x)));
    Cursor_y->setText(QString::number(cameraPixel(y)));
}

bool Magnify1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture2 && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        Picture2_MouseMove(at.x(), at.y());
    }
    // The move is only observed; the label still receives it.
    return QDialog::eventFilter(watched, event);
}
