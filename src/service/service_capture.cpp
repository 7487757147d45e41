/*
 * Runs one capture as a strict sequence of command and reply. Capture builds each command and
 * Exchange sends it; ParseReply then puts the answer into state shared with the rest of the
 * program. Row replies are filed under PictureMode, so it must be set before the first row is
 * asked for. Cancel and a lost link are flags too, and they alone decide the window's result.
 */
#include "service/service_capture.h"

#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/camera_surface.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/test_deal.h"
#include "platform/clock.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"
#include "ui_service_capture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Waited twice before the first command is sent.
constexpr int SettleMs = 1000;
// The minor version holds its two digits in hexadecimal: 2.72 is 0x72, not decimal 72.
constexpr std::uint8_t FocusFirmwareMinor = 0x72;

}  // namespace

// Bytes 1 and 44 give 300; 128 and 0 would be 32768 and give 32767.
std::int16_t CaptureTimeOf(std::uint8_t high, std::uint8_t low)
{
    return static_cast<std::int16_t>(std::min<int>(high * 256 + low, std::numeric_limits<std::int16_t>::max()));
}

// The reply must hold at least seven bytes, as the mark is read before the version is tested.
std::int16_t FocusValueOf(const std::uint8_t* reply)
{
    const bool marked = reply[5] == FocusMarkerHigh && reply[6] == FocusMarkerLow;
    if (FirmwareMajor >= 3 || (FirmwareMajor == 2 && FirmwareMinor >= FocusFirmwareMinor && marked)) return reply[3];
    return 0;
}

Service_file::Service_file(QWidget* parent) : ServiceDialog(parent), ui(std::make_unique<Ui::Service_file>())
{
    ui->setupUi(this);
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // The window stays open after a lost link; the capture ends on the flag.
    SetUpLink([this] { ParseReply(); }, LostCommunicationBox::Logged, false);
}

Service_file::~Service_file() = default;

// Only leaves a mark: an exchange under way is finished, and FetchPicture stops before its next
// row.
void Service_file::Command1_Click() { CaptureCancelled = 1; }

void Service_file::Form_Activate() { RunWork(); }

void Service_file::ParseReply()
{
    // Both recognition replies have the same layout; bytes 1 to 6 keep their index and element 0
    // is left alone.
    const auto recognition = [] { std::copy_n(RxReply.begin() + 1, 6, RecognitionMode.begin() + 1); };
    ParseDialogReply({
        {MachineReply::Capture,
         [] {
             CaptureThreshold1 = CaptureTimeOf(RxReply[1], RxReply[2]);
             CaptureThreshold2 = FocusValueOf(RxReply.data());
         }},
        {MachineReply::PictureRow, [this] { ApplyPictureRow(); }},
        {MachineReply::StoredPictureRow, [this] { ApplyPictureRow(); }},
        {MachineReply::Recognise, recognition},
        {MachineReply::StoppedCard, recognition},
    });
}

// A row number past the picture, or a row while no picture is being fetched,
// is not stored or drawn.
void Service_file::ApplyPictureRow()
{
    const int row = RxReply[1];
    const std::span<const std::uint8_t> pixels(&RxReply[ShortFrameLength], PictureWidth);
    if (!StorePictureRow(PictureMode, row, pixels)) return;
    // Without a camera surface the row is still stored, just not drawn.
    if (CameraSurface* screen = CameraSurfaceUnder(this)) screen->DrawPictureRow(PictureMode, row, pixels, false);
}

bool Service_file::Exchange() { return Send(); }

// The bar shows whole percents of the fractional progress.
void Service_file::ShowProgress(double value) { ui->ProgressBar1->setValue(static_cast<int>(value)); }

bool Service_file::FetchPicture(std::uint8_t mode, std::uint8_t command, double first, double span)
{
    PictureMode = mode;
    for (int row = 0; row < PictureRows; ++row) {
        if (CaptureCancelled == 1) return false;
        // Lets a click on Cancel arrive. The row below is still sent; the test at the top of the
        // next round sees the flag.
        CurrentClock().PumpEvents();
        BuildCommand(command, {static_cast<std::uint8_t>(row)});
        if (!Exchange()) return false;
        // Row 96 of the grey picture gives 15 + 45 * 96 / 192 = 37.5, shown as 37.
        ShowProgress(first + span * row / PictureRows);
    }
    return true;
}

void Service_file::Capture()
{
    constexpr double GreyStart = 15;
    constexpr double GreySpan = 45;
    constexpr double ClassStart = 59;
    constexpr double ClassSpan = 40;
    // Clears what an earlier capture left, or an old cancel would stop this one at its first row.
    CaptureCancelled = 0;
    CaptureThreshold1 = 0;
    CaptureThreshold2 = 0;
    ui->ProgressBar1->show();
    ShowProgress(5);
    WaitMs(SettleMs);
    ShowProgress(10);
    WaitMs(SettleMs);

    if (ServiceFileFromTestDeal == 0) {
        BuildCommand(MachineCommand::Capture, {static_cast<std::uint8_t>(ToolCardOptions.cardIndex), 0, 0});
        if (!Exchange()) return;
        ShowProgress(GreyStart);
        CurrentClock().PumpEvents();
        if (!FetchPicture(0, MachineCommand::PictureRow, GreyStart, GreySpan)) return;
        // Has to stay between the two pictures: both use the same row command here, so only this
        // order and PictureMode tell grey from class.
        BuildRecogniseCommand(ToolCardOptions);
        if (!Exchange()) return;
    } else {
        BuildCommand(MachineCommand::StoppedCard, {0});
        if (!Exchange()) return;
        if (!FetchPicture(0, MachineCommand::StoredPictureRow, GreyStart, GreySpan)) return;
    }
    // The result can be dropped because WorkWhenShown reads the flags.
    FetchPicture(1, MachineCommand::PictureRow, ClassStart, ClassSpan);
}

void Service_file::WorkWhenShown()
{
    Capture();
    done(CaptureCancelled == 1 || CommunicationLost == 1 ? QDialog::Rejected : QDialog::Accepted);
}
