/*
 * Searches for the recognition window in which the machine reads the ten of spades. WorkWhenShown
 * seeds a window; Scan tries it with SendWindowParameters and moves it on until the card is read
 * and Confirm has centred it. Finish then captures the picture, marks the start point and asks
 * whether to keep the result. Replies pass through ParseReply into SetupRecognition and the symbol
 * and suit boxes, which the next step reads after its Send. A WindowPositionX of 0 at the end
 * means that no window was accepted.
 */
#include "service/auto_setup.h"

#include "core/log.h"
#include "core/messages.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/camera_surface.h"
#include "maintenance_common/maintenance_state.h"
#include "maintenance_common/test_deal.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"
#include "ui_auto_setup.h"

#include <QImage>

namespace {

const QString AutoSetupTitle = QStringLiteral("Auto Setup");
// The window moves out of the way of the camera picture when it starts.
constexpr int StartMoveTwips = 1000;
constexpr int TwipsPerPixel = 15;
// The 10 of Spades as the machine reports it.
constexpr std::uint8_t TenSymbol = 10;
constexpr std::uint8_t SpadesSuit = 1;
// Byte 3 of a capture command that carries the window in bytes 4 and 5.
constexpr std::uint8_t CaptureWithWindowMark = 0x17;
// The number of entries also sets how many centrings Confirm makes.
constexpr int ConfirmationProgress[] = {90, 95, 100};

std::uint8_t FontOption(int font) { return static_cast<std::uint8_t>(font); }
// Keeps only the low byte: 200 goes out as 200, but -1 would go out as 255.
std::uint8_t ByteOf(std::int16_t value) { return static_cast<std::uint8_t>(value); }

}  // namespace

AutoSetup::AutoSetup(QWidget* parent) : ServiceDialog(parent), ui(std::make_unique<Ui::AutoSetup>())
{
    ui->setupUi(this);
    connect(ui->Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    SetUpLink([this] { ParseReply(); }, LostCommunicationBox::Plain);
}

AutoSetup::~AutoSetup() = default;

// Only raises a flag. Scan looks at it once per place, so the dialog closes after the exchanges
// for the current place, not at the click.
void AutoSetup::Cancel_Click() { SetupCancelled = 1; }

void AutoSetup::Form_Activate() { RunWork(); }

// The window is kept in four separate variables. This and SetCurrentWindow copy them out and back,
// so that CenteredWindow and NextScanPlace can work on one value.
SetupWindow AutoSetup::CurrentWindow() const { return {WindowPositionX, WindowPositionY, WindowStartX, WindowStartY}; }

void AutoSetup::SetCurrentWindow(const SetupWindow& window)
{
    WindowPositionX = window.positionX;
    WindowPositionY = window.positionY;
    WindowStartX = window.startX;
    WindowStartY = window.startY;
}

// ------------------------------------------------------------ exchanges

void AutoSetup::ParseReply()
{
    ParseDialogReply({
        {MachineReply::Recognise,
         [this] {
             // Rank, suit and byte 6, in the order TenOfSpadesRecognised tests them. The
             // window-recognise command is answered with this reply code too.
             SetupRecognition = {RxReply[3], RxReply[4], RxReply[6]};
         }},
        {MachineReply::SymbolWindow,
         [this] {
             SetupSymbolBox = {RxReply[3], RxReply[4], RxReply[5], RxReply[6]};
         }},
        {MachineReply::SuitWindow,
         [this] {
             SetupSuitBox = {RxReply[3], RxReply[4], RxReply[5], RxReply[6]};
         }},
        {MachineReply::PictureRow, [this] { ApplyPictureLine(); }},
    });
}

// The row is drawn with a red line under it that the next row overwrites. A
// row number past the picture is not drawn or stored.
void AutoSetup::ApplyPictureLine()
{
    // Lets the windows repaint while the 192 rows come in.
    CurrentClock().PumpEvents();
    const int row = RxReply[1];
    // The pixels follow the leading short frame, so they start at byte ShortFrameLength.
    const std::span<const std::uint8_t> pixels(&RxReply[ShortFrameLength], PictureWidth);
    if (!StorePictureRow(0, row, pixels)) return;
    // Without a camera surface the row is still stored, just not drawn.
    if (CameraSurface* screen = CameraSurfaceUnder(this)) screen->DrawPictureRow(0, row, pixels, true);
}

// The recognition goes first because it sets the window; the two box queries then fetch the boxes
// that belong to it. False means that an exchange failed, not that the card was not recognised.
bool AutoSetup::SendWindowParameters(int cardIndex)
{
    BuildCommand(MachineCommand::WindowRecognise,
                 {ByteOf(WindowPositionX), ByteOf(WindowPositionY), FontOption(ToolCardOptions.threshold),
                  static_cast<std::uint8_t>(cardIndex), ByteOf(WindowStartX), ByteOf(WindowStartY)});
    if (!Send()) return false;
    BuildCommand(MachineCommand::SymbolWindow);
    if (!Send()) return false;
    BuildCommand(MachineCommand::SuitWindow);
    return Send();
}

bool AutoSetup::CaptureWithWindow(int cardIndex)
{
    // The list fills the frame from byte 1, so the mark lands in byte 3 and the position in bytes
    // 4 and 5. The start point is not sent.
    BuildCommand(MachineCommand::Capture, {static_cast<std::uint8_t>(cardIndex), 0, CaptureWithWindowMark,
                                           ByteOf(WindowPositionX), ByteOf(WindowPositionY)});
    return Send();
}

// Each request is answered by one row, which ApplyPictureLine stores and draws. The first failed
// exchange ends the reading, leaving the picture partly replaced.
bool AutoSetup::ReadCapturedPicture()
{
    for (int row = 0; row < PictureRows; ++row) {
        BuildCommand(MachineCommand::PictureRow, {static_cast<std::uint8_t>(row)});
        if (!Send()) return false;
    }
    return true;
}

// ------------------------------------------------------------ display

void AutoSetup::ShowPositions()
{
    const auto show = [](QLabel* label, const char* caption, std::int16_t value) {
        label->setText(QString::fromLatin1(caption) + QString::number(value));
        // Draws at once, since the run does not return to the event loop between places.
        label->repaint();
    };
    show(ui->posx, "Position X: ", WindowPositionX);
    show(ui->posy, "Position Y: ", WindowPositionY);
    show(ui->startx, "Start X: ", WindowStartX);
    show(ui->starty, "Start Y: ", WindowStartY);
    // Also lets a click on Cancel get through to Cancel_Click during the scan.
    CurrentClock().PumpEvents();
}

// Four square outlines around the start point, point by point; a point off
// the picture is left out.
void AutoSetup::MarkStartPoint()
{
    CameraSurface* screen = CameraSurfaceUnder(this);
    if (screen == nullptr) return;
    QImage& picture = screen->Picture1Image();
    const auto plot = [&picture](int x, int y, QRgb colour) {
        if (picture.valid(x, y)) picture.setPixel(x, y, colour);
    };
    // The inner two squares are yellow and the outer two blue. With the start point at 40,60 the
    // first runs from 38 to 42 across and from 58 to 62 down.
    for (const int reach : {2, 3, 4, 5}) {
        const QRgb colour = reach <= 3 ? qRgb(255, 255, 0) : qRgb(0, 0, 255);
        for (int i = -reach; i <= reach; ++i) {
            plot(WindowStartX + i, WindowStartY - reach, colour);
            plot(WindowStartX + i, WindowStartY + reach, colour);
            plot(WindowStartX - reach, WindowStartY + i, colour);
            plot(WindowStartX + reach, WindowStartY + i, colour);
        }
    }
    screen->ShowPicture();
}

// ------------------------------------------------------------ the run

bool AutoSetup::TenOfSpadesRecognised() const
{
    // Rank and suit alone are not enough: the reply's byte 6 must be 0 as well.
    return SetupRecognition[0] == TenSymbol && SetupRecognition[1] == SpadesSuit && SetupRecognition[2] == 0;
}

// Centres the window on the symbol box three times and has the machine read the card again after
// the first two. False with lost unset means that the card was no longer recognised, so the scan
// goes on; lost set means that an exchange failed and the run must end.
bool AutoSetup::Confirm(int cardIndex, bool& lost)
{
    SavedPositionX = WindowPositionX;
    SavedPositionY = WindowPositionY;
    SavedStartY = WindowStartY;
    for (std::size_t round = 0; round < std::size(ConfirmationProgress); ++round) {
        // Uses the box from the latest exchange: Scan's in the first round, then the one fetched
        // at the end of the round before.
        SetCurrentWindow(CenteredWindow(CurrentWindow(), SetupSymbolBox, cardIndex));
        ShowPositions();
        ui->ProgressBar1->setValue(ConfirmationProgress[round]);
        // The third centring is taken as it stands.
        if (round + 1 == std::size(ConfirmationProgress)) break;
        if (!SendWindowParameters(cardIndex)) {
            lost = true;
            return false;
        }
        if (!TenOfSpadesRecognised()) {
            // Puts the window back where the scan found the card, so that NextScanPlace goes on
            // from there and not from the shifted place.
            WindowPositionX = SavedPositionX;
            WindowPositionY = SavedPositionY;
            WindowStartY = SavedStartY;
            return false;
        }
    }
    return true;
}

// True means the scan ended, either with a confirmed window or with no further place to try;
// Finish tells the two apart with ScanFailed. False means a failed exchange or a cancel.
bool AutoSetup::Scan(int cardIndex)
{
    bool scanning = true;
    while (scanning) {
        if (!SendWindowParameters(cardIndex)) return false;
        bool confirmed = false;
        if (TenOfSpadesRecognised()) {
            bool lost = false;
            confirmed = Confirm(cardIndex, lost);
            if (lost) return false;
        }
        if (confirmed) {
            scanning = false;
        } else {
            SetupWindow window = CurrentWindow();
            // Moves the local copy, which is written back even when the scan ends here, because
            // ScanFailed judges that last window.
            scanning = NextScanPlace(window, RowsScanned, cardIndex);
            SetCurrentWindow(window);
            ShowPositions();
        }
        if (scanning) {
            // The leading :: is needed because the member of the same name hides the function.
            ScanProgress = ::ScanProgress(CurrentWindow(), RowsScanned);
            ui->ProgressBar1->setValue(ScanProgress);
        }
        // Tested after a confirmation too, so a click during the last centring still discards the
        // window found.
        if (SetupCancelled == 1) return false;
    }
    return true;
}

void AutoSetup::Abort()
{
    // Tells whoever reads the window values afterwards that there is no result.
    WindowPositionX = 0;
    done(QDialog::Rejected);
}

void AutoSetup::WorkWhenShown()
{
    // 1000 / 15 in whole numbers moves the window down by 66 pixels.
    move(pos() + QPoint(0, StartMoveTwips / TwipsPerPixel));
    const int cardIndex = ToolCardOptions.cardIndex;
    CardIndexName = ::CardIndexName(cardIndex);
    // Cleared before the scan; a cancel left from an earlier run would end this one after its
    // first place.
    SetupCancelled = 0;
    SetCurrentWindow(SeedWindow(cardIndex));
    RowsScanned = 0;
    if (!Scan(cardIndex)) return Abort();
    Finish(cardIndex);
}

void AutoSetup::Finish(int cardIndex)
{
    if (ScanFailed(CurrentWindow())) {
        ui->ProgressBar1->setValue(100);
        MsgBox(Messages[MsgAutoSetupFailed], MsgStyle::OkOnly | MsgStyle::Critical, AutoSetupTitle);
        WriteLogLine(QStringLiteral("   AutoSetup Failed for ") + CardIndexName);
        return Abort();
    }
    // The last centring was not sent to the machine, so the capture carries the final position
    // itself.
    if (!CaptureWithWindow(cardIndex)) return Abort();
    // Nothing looks at SetupCancelled after the scan, so the button is off while the rows are
    // read.
    ui->Cancel->setEnabled(false);
    if (!ReadCapturedPicture()) return Abort();
    ui->Cancel->setEnabled(true);
    // Comes after the last row, because drawing the rows would paint over the marks.
    MarkStartPoint();
    WriteLogLine(QStringLiteral("   AutoSetup OK for %1 %2,%3,%4,%5")
                     .arg(CardIndexName)
                     .arg(WindowPositionX)
                     .arg(WindowPositionY)
                     .arg(WindowStartX)
                     .arg(WindowStartY));

    const MaximaAdvice maxima = AdviseMaxima(SetupSymbolBox, SetupSuitBox, SymYMaxBefore, SuitYMaxBefore, cardIndex);
    SymYMaxAfter = maxima.symbolAfter;
    SuitYMaxAfter = maxima.suitAfter;
    if (maxima.show) {
        // The numbers are appended to the caption the label already has.
        ui->symy->setText(ui->symy->text() + QString::number(maxima.symbolShown));
        ui->suity->setText(ui->suity->text() + QString::number(maxima.suitShown));
        ui->symy->show();
        ui->suity->show();
    }
    // The question leaves the positions found in view.
    if (MsgBoxClearOf(Messages[MsgAutoSetupDone], MsgStyle::YesNo | MsgStyle::Information, AutoSetupTitle, this) !=
        MsgResult::Yes)
        WindowPositionX = 0;
    // Accepted is returned after No as well; only a WindowPositionX of 0 shows that the window was
    // declined.
    done(QDialog::Accepted);
}
