#pragma once
// The magnified view of the camera picture: the stored grey or class picture
// four times larger, a grid on request, and the camera pixel under the pointer.
#include <QDialog>
#include <QImage>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

// The stored picture that PictureMode names (0 grey, else classes), each
// camera pixel a square of Scale x Scale.
QImage MagnifiedPicture(std::uint8_t mode);
// Light-grey lines on the first column and row of every square.
void DrawPictureGrid(QImage& image);

class Magnify1 : public QDialog {
    Q_OBJECT

public:
    static constexpr int Scale = 4;
    explicit Magnify1(QWidget* parent = nullptr);

    void Refresh_Click();
    void Raster_Click();
    void Picture2_MouseMove(int x, int y);

    QLabel* Picture2;
    QPushButton* Refresh;
    QPushButton* Raster;
    QLineEdit* Cursor_x;
    QLineEdit* Cursor_y;
    QLineEdit* Bright;
    const QImage& Image() const { return image_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowImage();
    QImage image_;
};
