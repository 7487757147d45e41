#pragma once
// The service-file viewer: shows one service file read-only in the
// maintenance screen's layout, with its pictures, its three card-index
// windows, its error and test lists. No machine is involved.
//
// A file is asked for once per opening, at the first activation. The whole
// file is read before anything is shown (ParseServiceFile); a damaged file
// shows only the line of the damage, and nothing of it is kept.
#include "maintenance_common/service_file.h"
#include "service/service_file_view.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class Maintenance;
}

class Read_Service : public QDialog {
    Q_OBJECT

public:
    explicit Read_Service(QWidget* parent = nullptr);
    ~Read_Service() override;

    // Handlers.
    void Form_Activate();
    void Capture_Click();
    void Reco_Click();
    void ShowIndexParameters(int set);  // 1 standard, 2 jumbo, 3 small
    void RestoreCardIndex();
    void Frame_draw_Click();
    void Start_draw_Click();
    void Picture1_MouseMove(int x, int y);
    void Picture1_Click();

    // Shows a file's contents; false, showing only the error line, for a
    // damaged one.
    bool LoadServiceFile(const QByteArray& bytes);

    std::uint8_t ViewerLoaded = 0;
    const QImage& PictureImage() const { return picture_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyServiceFile(const ServiceFile& file);
    // The file's sections; the two that return false found the file ending in them.
    void ShowIdentity(const ServiceFile& file);
    void ShowOutputsAndSensors(const ServiceFile& file);
    void ShowMotorsAndPhotos(const ServiceFile& file);
    void ShowCardOptions(const ServiceFile& file);
    bool ShowIndexWindows(const ServiceFile& file);
    bool ShowPictures(const ServiceFile& file);
    void ShowRecognition(const ServiceFile& file);
    void ShowLaterLines(const ServiceFile& file);
    void DrawPicture(int kind);
    void ShowPicture();

    std::unique_ptr<Ui::Maintenance> ui;
    QLabel* Info;
    QLabel* shows;
    QPushButton* Show_st;
    QPushButton* Show_j;
    QPushButton* Show_sm;
    QPlainTextEdit* Errors;
    QPlainTextEdit* Test;
    QLabel* TestCaption;  // over the test list, shown with it
    QImage picture_;
    bool activationPending_ = false;
};
