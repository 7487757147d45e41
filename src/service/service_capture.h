#pragma once
// The service-file capture window: takes a new picture and recognition with
// the card options chosen on the maintenance screen, or after a test deal
// the machine's stored recognition and picture of the card it stopped at,
// and fetches both camera pictures row by row, drawing each row into the
// maintenance screen's camera picture as it arrives. Shown modally by the
// service-file writer, which takes CaptureThreshold1/2, RecognitionMode,
// GreyPicture and ClassPicture afterwards unless CaptureCancelled or
// CommunicationLost is set. A lost link shows the logged box and ends the
// capture; the window then closes as on every other ending.
#include "service/dialog_exchange.h"
#include "service/service_dialog.h"

#include <cstdint>
#include <memory>

namespace Ui {
class Service_file;
}

// Reply bytes 1 and 2 of a capture as the capture time. A time past the
// largest 16-bit signed value is kept at that value rather than turning
// negative in the service file.
std::int16_t CaptureTimeOf(std::uint8_t high, std::uint8_t low);
// Reply byte 3 of a capture as the focus value when the identified firmware
// reports one (3.00 on; 2.72 on when bytes 5 and 6 carry the focus mark), else 0.
std::int16_t FocusValueOf(const std::uint8_t* reply);

class Service_file : public ServiceDialog {
    Q_OBJECT

public:
    explicit Service_file(QWidget* parent = nullptr);
    ~Service_file() override;

    // Runs the capture (once per showing) and closes the window.
    void Form_Activate();
    void Command1_Click();

private:
    void WorkWhenShown() override;
    void CancelWork() override { Command1_Click(); }
    void Capture();
    // One command; false when the link was lost.
    bool Exchange();
    // The 192 rows of one picture with `command`, the bar going from `first`
    // by up to `span`; false when cancelled or the link was lost.
    bool FetchPicture(std::uint8_t mode, std::uint8_t command, double first, double span);
    void ShowProgress(double value);
    void ParseReply();
    void ApplyPictureRow();

    std::unique_ptr<Ui::Service_file> ui;
};
