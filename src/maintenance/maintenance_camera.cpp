// The maintenance screen's recognition parameters and camera: the twenty
// parameter boxes, the parameter write, capture, recognition, the picture
// fetch and its drawings, and the pointer over the picture.
#include "core/board_set.h"
#include "core/log.h"
#include "core/screens.h"
#include "core/text_helpers.h"
#include "core/widget_state.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/camera_picture.h"
#include "maintenance_common/maintenance_state.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "protocol/frame_codec.h"
#include "protocol/machine_protocol.h"
#include "ui_maintenance.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <memory>

namespace {

// Turns the parameter boxes into page writes for the machine, and runs the camera commands whose
// replies fill the result boxes and the picture. Edited boxes are combined with machinePages_, the
// pages as the machine reported them, into a list of PageWrite that WriteParameterPages sends and
// logs. Camera commands go out through BuildCommand and SendCommand, and the Apply methods read
// the answers from the shared RxReply. MaintenanceBusy marks a running exchange, which keeps
// operator commands out, and CommunicationLost is checked after a send to stop the sequence. A
// picture fetch uses the mode that the last capture or recognition left in NextPictureMode.
constexpr int ThresholdMinimum = 10;
constexpr int ThresholdMaximum = 90;
constexpr int ByteMaximum = 255;
constexpr int FlagsPageOffset = 3;

const QString ParametersConfirmTitle = QStringLiteral("Parameters Update");
const QString ParametersDoneTitle = QStringLiteral("Parameters update");

const QColor MarkerRed(255, 0, 0);
const QColor StartYellow(255, 255, 0);
const QColor StartBlue(0, 0, 255);

int ValueOf(const QLineEdit* box) { return box->text().toInt(); }
// Clamping comes before the narrowing cast, so 300 becomes 255 instead of wrapping to 44. Empty or
// non-numeric text reads as 0, because toInt returns 0 when it fails.
std::uint8_t ByteOf(const QLineEdit* box) { return static_cast<std::uint8_t>(std::clamp(ValueOf(box), 0, 255)); }

}  // namespace

// ------------------------------------------------------------ the parameter boxes

QString& Maintenance::LastGoodText(const QLineEdit* box)
{
    // lastGoodText_ runs parallel to parameterBoxes_: the index of the box is the index of its
    // text.
    for (std::size_t i = 0; i < parameterBoxes_.size(); ++i)
        if (parameterBoxes_[i].box == box) return lastGoodText_[i];
    // A box that is not in the table gets this shared dummy, so the caller still holds a valid
    // reference and a write through it touches no real box's text.
    static QString unused;
    return unused;
}

void Maintenance::ConnectCameraHandlers()
{
    // Each row is a box, the largest value its filter lets through and the floor applied when the
    // focus leaves it. The row number also indexes lastGoodText_. The floor of pos_y is 1, while
    // the other byte boxes go down to 0.
    parameterBoxes_ = {{
        {ui->pos_x, ByteMaximum, 0},
        {ui->pos_y, ByteMaximum, 1},
        {ui->start_x, ByteMaximum, 0},
        {ui->start_y, ByteMaximum, 0},
        {ui->Sym_x_max, ByteMaximum, 0},
        {ui->Sym_y_max, ByteMaximum, 0},
        {ui->Sym_x_min, ByteMaximum, 0},
        {ui->Sym_y_min, ByteMaximum, 0},
        {ui->Suit_x_max, ByteMaximum, 0},
        {ui->Suit_y_max, ByteMaximum, 0},
        {ui->Suit_x_min, ByteMaximum, 0},
        {ui->Suit_y_min, ByteMaximum, 0},
        {ui->Bold_th_txt, ThresholdMaximum, ThresholdMinimum},
        {ui->Bold_th1_txt, ThresholdMaximum, ThresholdMinimum},
        {ui->Fine_th_txt, ThresholdMaximum, ThresholdMinimum},
        {ui->Fine_th1_txt, ThresholdMaximum, ThresholdMinimum},
        {ui->Reco_option_txt, ByteMaximum, 0},
        {ui->Video_Brightness, ByteMaximum, 0},
        {ui->Video_Contrast, ByteMaximum, 0},
        {ui->Board_Sen, ByteMaximum, 0},
    }};
    for (std::size_t i = 0; i < parameterBoxes_.size(); ++i) {
        QLineEdit* box = parameterBoxes_[i].box;
        const int maximum = parameterBoxes_[i].maximum;
        // The captures are by value because the loop's variables are gone when the signal fires;
        // lastGoodText_[i] is reached through this. textChanged also fires for setText, so values
        // the program shows pass the same filter as typed ones.
        connect(box, &QLineEdit::textChanged, this,
                [this, box, maximum, i] { FilterNumberText(box, lastGoodText_[i], maximum); });
        box->installEventFilter(this);
    }
    ui->Picture1->installEventFilter(this);
    // The image has one row more than the picture. ShowPicture copies PictureRows rows, so the
    // extra row is never shown.
    picture_ = QImage(PictureWidth, PictureRows + 1, QImage::Format_RGB32);
    picture_.fill(Qt::white);
}

// Handles the pointer over the picture and the leaving of a parameter box. Events are passed on to
// QDialog::eventFilter after the handling here, so the widgets still get their normal processing.
bool Maintenance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Picture1) {
        // Qt reports moves without a held button only to widgets that have mouse tracking on. The
        // move handler runs even during a sequence, since it just reads the picture and fills
        // three boxes.
        if (event->type() == QEvent::MouseMove) {
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            Picture1_MouseMove(at.x(), at.y());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // RunCommand drops the click while a sequence is running, so the magnifier cannot open
            // in the middle of a picture fetch.
            RunCommand(&Maintenance::Picture1_Click);
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        for (std::size_t i = 0; i < parameterBoxes_.size(); ++i) {
            if (parameterBoxes_[i].box != watched) continue;
            QLineEdit* box = parameterBoxes_[i].box;
            // The floor waits until the box is left: held during typing, a minimum of 10 would
            // reject the first digit of 45.
            const QString text = ParameterTextOnLeave(box->text(), parameterBoxes_[i].floorValue);
            if (text != box->text()) {
                box->setText(text);
                // setText has already run the text filter through textChanged; the corrected text
                // is then stored as the one to fall back on.
                lastGoodText_[i] = text;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------ parameter write

void Maintenance::save_param_Click()
{
    // Any answer but Yes writes nothing and goes to ReadRecoParameters instead.
    const QString text = Messages[MsgConfirmParameters];
    if (MsgBox(text, MsgStyle::YesNo | MsgStyle::Exclamation, ParametersConfirmTitle) == MsgResult::Yes)
        WriteRecoParameters(0);
    else
        ReadRecoParameters();
}

// The order is the bit order of the flags page: index 0 is bit 1, index 1 is bit 2 and index 2 is
// bit 4. The write, the held bits and the log record all index by it.
std::array<QCheckBox*, 3> Maintenance::FlagBoxes() const { return {ui->Ignore_flip, ui->Ignore_box, ui->Use_Board}; }

// Returns 0 when no card size is selected. Callers take 0 as "no window pages", so it must not
// become the number of a real first page.
std::uint8_t Maintenance::WindowFirstPage() const
{
    if (ui->Card_Index_st->isChecked()) return StandardIndexFirstPage;
    if (ui->Card_Index_j->isChecked()) return LargeIndexFirstPage;
    if (ui->Card_Index_sm->isChecked()) return SmallIndexFirstPage;
    return 0;
}

// The pages WriteRecoParameters sends, in its order: the video and threshold
// pages as the firmware has them, then the window pages of the selected size.
namespace {

// The flags page goes out before the third window page: with first = 5 the order is 5, 6, 8, 7. A
// first of 0 adds no window pages.
std::vector<std::uint8_t> WrittenPages(bool video, bool threshold, std::uint8_t first)
{
    std::vector<std::uint8_t> pages;
    if (video) pages.push_back(VideoPage);
    if (threshold) pages.push_back(ThresholdPage);
    if (first != 0)
        for (int offset : {0, 1, FlagsPageOffset, 2}) pages.push_back(static_cast<std::uint8_t>(first + offset));
    return pages;
}

// These numbers have to agree with first + FlagsPageOffset for the three card sizes; a changed
// first page needs a change here too.
bool IsFlagsPage(std::uint8_t page) { return page == 4 || page == 8 || page == 13; }

}  // namespace

// A page in the write's layout from the machine's reply: the flags page
// reports its switches as bits, and is written as one byte per switch.
PageWrite Maintenance::MachinePageWrite(std::uint8_t page) const
{
    // The page must have been read: the optional is dereferenced without a check, and
    // MachinePageWrites tests it before calling.
    const auto& bytes = *machinePages_[page];
    if (IsFlagsPage(page)) {
        // A switch byte of 5 gives 1, 0, 1: the bits 1 and 4 are set and the bit 2 is not.
        const auto bit = [&](std::uint8_t value) { return static_cast<std::uint8_t>((bytes[2] & value) != 0 ? 1 : 0); };
        return {page, {bit(1), bit(2), bit(4), 0, bytes[4]}};
    }
    if (page == VideoPage) return {page, {bytes[0], bytes[1], bytes[2], 0, 0}};
    return {page, bytes};
}

std::vector<PageWrite> Maintenance::MachinePageWrites() const
{
    // The list starts from the boxes, which settles which pages there are and their order. Pages
    // the machine has reported are then replaced by its own values, and a page not read yet keeps
    // those of the boxes.
    std::vector<PageWrite> pages = ParameterPageWrites();
    for (PageWrite& write : pages)
        if (machinePages_[write.page]) write = MachinePageWrite(write.page);
    return pages;
}

// The last byte of a window page carries no value of the screen's: it goes
// back as the machine reported it, so that writing unchanged values leaves
// the page as it was. A flag box that has been off since the read (the
// board-number reader while the board switch is disabled) and that the
// operator never touched keeps a tick of its own: the machine's bit goes back
// instead. Any other box sends its tick, what the operator chose.
std::vector<PageWrite> Maintenance::ParameterPageWrites() const
{
    std::vector<PageWrite> pages;
    const std::uint8_t first = WindowFirstPage();
    for (std::uint8_t number : WrittenPages(FirmwareAtLeast(MaintenanceFirmware::VideoPage),
                                            FirmwareAtLeast(MaintenanceFirmware::ThresholdPage), first)) {
        const auto& held = machinePages_[number];
        // A page that has not been read has no last byte to give back, so 0 is sent.
        const std::uint8_t last = held ? (*held)[4] : 0;
        const auto page = [&](std::array<QLineEdit*, 4> boxes) {
            pages.push_back({number, {ByteOf(boxes[0]), ByteOf(boxes[1]), ByteOf(boxes[2]), ByteOf(boxes[3]), last}});
        };
        const auto flag = [&](std::size_t i) {
            // The shift picks the switch's bit from the reported byte: for index 2 and a byte of
            // 4, (4 >> 2) & 1 is 1. Without a reported page the tick of the box is sent even if
            // the operator never touched it.
            if (flagKeepsMachineBit_[i] && held) return static_cast<std::uint8_t>(((*held)[2] >> i) & 1);
            return static_cast<std::uint8_t>(FlagBoxes()[i]->isChecked() ? 1 : 0);
        };
        if (number == VideoPage) {
            pages.push_back(
                {number, {ByteOf(ui->Video_Brightness), ByteOf(ui->Video_Contrast), ByteOf(ui->Board_Sen), 0, 0}});
        } else if (number == ThresholdPage) {
            pages.push_back({number,
                             {ByteOf(ui->Bold_th_txt), ByteOf(ui->Bold_th1_txt), ByteOf(ui->Fine_th_txt),
                              ByteOf(ui->Fine_th1_txt), ByteOf(ui->Reco_option_txt)}});
        } else if (number == first) {
            page({ui->pos_x, ui->pos_y, ui->start_x, ui->start_y});
        } else if (number == first + 1) {
            page({ui->Sym_x_max, ui->Sym_y_max, ui->Sym_x_min, ui->Sym_y_min});
        } else if (number == first + 2) {
            page({ui->Suit_x_max, ui->Suit_y_max, ui->Suit_x_min, ui->Suit_y_min});
        } else {
            // Given the numbers WrittenPages lists, what remains here is first + FlagsPageOffset,
            // the flags page.
            pages.push_back({number, {flag(0), flag(1), flag(2), 0, last}});
        }
    }
    return pages;
}

// Sends the pages one by one and stops at the first lost link. The pages before it have already
// gone out, so false can mean a partly written set.
bool Maintenance::SendPageWrites(std::span<const PageWrite> pages)
{
    for (const PageWrite& write : pages) {
        const auto& v = write.values;
        BuildCommand(MachineCommand::ParameterWrite, {write.page, v[0], v[1], v[2], v[3], v[4]});
        SendCommand();
        if (CommunicationLost == 1) return false;
    }
    return true;
}

// A threshold the operator typed is held to 10..90; one that still shows the
// machine's own value goes back as it is.
void Maintenance::WriteRecoParameters(std::int16_t mode)
{
    if (MaintenanceBusy == 1) return;
    // Firmware without the threshold page is not sent one, so its threshold boxes are left alone.
    if (FirmwareAtLeast(MaintenanceFirmware::ThresholdPage)) {
        const auto& held = machinePages_[ThresholdPage];
        QLineEdit* const thresholds[] = {ui->Bold_th_txt, ui->Bold_th1_txt, ui->Fine_th_txt, ui->Fine_th1_txt};
        for (std::size_t i = 0; i < std::size(thresholds); ++i) {
            QLineEdit* box = thresholds[i];
            // The comparison is on the text as shown. With a reported 5 still in the box, 5 goes
            // back; a 5 typed over another value becomes 10.
            if (held && box->text() == QString::number((*held)[i])) continue;
            if (ValueOf(box) < ThresholdMinimum) box->setText(QString::number(ThresholdMinimum));
            if (ValueOf(box) > ThresholdMaximum) box->setText(QString::number(ThresholdMaximum));
        }
    }
    // The page list is built after the clamp, because it reads the boxes the loop may just have
    // corrected.
    WriteParameterPages(mode, ParameterPageWrites());
}

// Sends the pages, runs onWritten and logs the values under the mode's heading. It returns false,
// without calling onWritten, when the screen is busy or the link is lost. The callback runs after
// the last page is sent and before the record is written, with MaintenanceBusy back at 0, and also
// when no card size is selected.
bool Maintenance::WriteParameterPages(std::int16_t mode, const std::vector<PageWrite>& pages,
                                      const std::function<void()>& onWritten)
{
    if (MaintenanceBusy == 1) return false;
    MaintenanceBusy = 1;
    const bool sent = SendPageWrites(pages);
    MaintenanceBusy = 0;
    if (!sent) return false;
    if (onWritten) onWritten();
    const std::uint8_t first = WindowFirstPage();
    // Without a selected size there is no card index to log, so the write ends here: no record, no
    // message and no new read, but still a success.
    if (first == 0) return true;
    const int cardIndex = first == StandardIndexFirstPage ? 0 : first == LargeIndexFirstPage ? 1 : 2;
    MaintenanceBusy = 1;
    // The switches as the flags page carried them, or as the boxes stand.
    const auto flagsPage = std::find_if(pages.begin(), pages.end(),
                                        [&](const PageWrite& write) { return write.page == first + FlagsPageOffset; });
    const auto flagText = [&](std::size_t i) {
        // The values come from the pages just sent, which can differ from the ticks: a flag may
        // carry the machine's bit, and a revert sends the pages saved earlier.
        if (flagsPage != pages.end()) return QString::number(flagsPage->values[i] != 0 ? 1 : 0);
        return QString::number(FlagBoxes()[i]->isChecked() ? 1 : 0);
    };
    // The order is positional for ParameterRecord. The thresholds stand here as Bold_th, Fine_th,
    // Bold_th1, Fine_th1, while the threshold page carries Bold_th, Bold_th1, Fine_th, Fine_th1.
    const QString texts[] = {
        ui->pos_x->text(),
        ui->pos_y->text(),
        ui->start_x->text(),
        ui->start_y->text(),
        ui->Sym_x_max->text(),
        ui->Sym_y_max->text(),
        ui->Sym_x_min->text(),
        ui->Sym_y_min->text(),
        ui->Suit_x_max->text(),
        ui->Suit_y_max->text(),
        ui->Suit_x_min->text(),
        ui->Suit_y_min->text(),
        flagText(0),
        flagText(1),
        flagText(2),
        ui->Bold_th_txt->text(),
        ui->Fine_th_txt->text(),
        ui->Bold_th1_txt->text(),
        ui->Fine_th1_txt->text(),
        ui->Video_Brightness->text(),
        ui->Video_Contrast->text(),
        ui->Board_Sen->text(),
    };
    const QString record = ParameterRecord(cardIndex, texts);
    // Mode 0 is the operator's write: it logs, tells the operator and calls ReadRecoParameters.
    // Modes 1 and 2 leave just a log line, and other modes leave none.
    switch (mode) {
    case 0:
        WriteLogLine(QStringLiteral("   Parameters update: ") + record);
        MsgBox(Messages[MsgParametersUpdated], MsgStyle::OkOnly | MsgStyle::Information, ParametersDoneTitle);
        ReadRecoParameters();
        break;
    case 1: WriteLogLine(QStringLiteral("   Autosetup temporary parameters update: ") + record); break;
    case 2: WriteLogLine(QStringLiteral("   Autosetup revert parameters: ") + record); break;
    default: break;
    }
    MaintenanceBusy = 0;
    return true;
}

// The pages go back as the machine reported them before the tool: no clamp,
// no tick of a box that is off.
bool Maintenance::RevertParameterPages(const PendingRestore& before, std::int16_t mode, bool tellDropFailure)
{
    // The boxes are filled first because WriteParameterPages takes the numbers of its log record
    // from them, not from the pages it sends.
    for (const PageWrite& write : before.pages)
        if (machinePages_[write.page]) ShowMachinePage(write.page, *machinePages_[write.page]);
    // DropPendingRestore is passed as the callback, so it does not run when the link fails partway
    // through the pages.
    return WriteParameterPages(mode, before.pages, [this, tellDropFailure] { DropPendingRestore(tellDropFailure); });
}

// ------------------------------------------------------------ camera

std::uint8_t Maintenance::CardIndexOption() const
{
    return static_cast<std::uint8_t>(SelectedCardOptions(OptionButtons()).cardIndex);
}

void Maintenance::ClearRecognitionResults()
{
    for (QLineEdit* box : {ui->Threshold, ui->Symbol, ui->Suit, ui->Reco_time, ui->Cap_time, ui->Reco_error,
                           ui->Symbol_size_x, ui->Symbol_size_y, ui->Suit_size_x, ui->Suit_size_y})
        box->clear();
}

void Maintenance::SetCameraButtonsEnabled(bool enabled) { SetEnabled({ui->Showb, ui->Reco, ui->Capture}, enabled); }

// The start of a camera command: the results cleared, the camera buttons
// off and the screen busy.
void Maintenance::StartCameraCommand(std::uint8_t pictureMode)
{
    ClearRecognitionResults();
    SetCameraButtonsEnabled(false);
    // The mode is only noted here. Showb_Click takes it over when it fetches, so the current
    // PictureMode stands until then.
    NextPictureMode = pictureMode;
    MaintenanceBusy = 1;
}

void Maintenance::Capture_Click()
{
    StartCameraCommand(0);
    BuildCommand(MachineCommand::Capture, {CardIndexOption(), 0, 0});
    SendCommand();
    if (CommunicationLost == 1) return;
    SetCameraButtonsEnabled(true);
    // Disabling the button that had the focus made it lose the focus, so the focus is given back
    // once it is enabled again.
    ui->Capture->setFocus();
    MaintenanceBusy = 0;
}

void Maintenance::Reco_Click()
{
    // Recognition takes three exchanges: the result, the symbol window, then the suit window. The
    // suit window has to come after the result, because its reply appends to the threshold text
    // the result sets.
    StartCameraCommand(1);
    BuildRecogniseCommand(SelectedCardOptions(OptionButtons()));
    SendCommand();
    if (CommunicationLost == 1) return;
    BuildCommand(MachineCommand::SymbolWindow);
    SendCommand();
    if (CommunicationLost == 1) return;
    BuildCommand(MachineCommand::SuitWindow);
    SendCommand();
    if (CommunicationLost == 1) return;
    MaintenanceBusy = 0;
    ui->Showb->setEnabled(true);
    ui->Capture->setEnabled(true);
    // Reco stays off when the result did not match the hold boxes, so
    // SetCameraButtonsEnabled(true) would be wrong here.
    ui->Reco->setEnabled(RecognitionHold == 0);
}

void Maintenance::Showb_Click()
{
    SetCameraButtonsEnabled(false);
    MaintenanceBusy = 1;
    // The mode is fixed before the first row, so all rows of one fetch are stored and drawn the
    // same way.
    PictureMode = NextPictureMode;
    // One exchange per row. The row number travels in a single byte, so PictureRows cannot exceed
    // 256.
    for (int row = 0; row < PictureRows; ++row) {
        BuildCommand(MachineCommand::PictureRow, {static_cast<std::uint8_t>(row)});
        SendCommand();
        if (CommunicationLost == 1) return;
    }
    MaintenanceBusy = 0;
    SetCameraButtonsEnabled(true);
}

void Maintenance::ShowPicture()
{
    ui->Picture1->setPixmap(QPixmap::fromImage(picture_.copy(0, 0, PictureWidth, PictureRows)));
}

void Maintenance::DrawOutline(int left, int top, int right, int bottom, QColor colour)
{
    // The outline is painted into picture_ itself and becomes part of the picture: over a red or
    // yellow line the pointer's brightness reads 0, as it is taken from the blue channel.
    QPainter painter(&picture_);
    painter.setPen(colour);
    painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    // The painter is ended before ShowPicture copies from the image it was painting on.
    painter.end();
    ShowPicture();
}

void Maintenance::Frame_draw_Click()
{
    for (const RecognitionWindow& window : {SymbolFrame, SuitFrame})
        DrawOutline(window.Left, window.Top, window.Right, window.Bottom, MarkerRed);
}

void Maintenance::Start_draw_Click()
{
    // The two boxes give the centre of the markers, rounded to whole pixels.
    const int sx = static_cast<int>(std::lround(LeadingNumber(ui->start_x->text())));
    const int sy = static_cast<int>(std::lround(LeadingNumber(ui->start_y->text())));
    // A band of 30 pixels to each side over fixed rows, then four nested squares. For a start of
    // 100, 60 the band runs from column 70 to 130, the innermost square from 98 to 102 and the
    // outermost from 95 to 105.
    DrawOutline(sx - 30, 20, sx + 30, 190, StartYellow);
    DrawOutline(sx - 2, sy - 2, sx + 2, sy + 2, StartYellow);
    DrawOutline(sx - 3, sy - 3, sx + 3, sy + 3, StartYellow);
    DrawOutline(sx - 4, sy - 4, sx + 4, sy + 4, StartBlue);
    DrawOutline(sx - 5, sy - 5, sx + 5, sy + 5, StartBlue);
}

// The pixel under the pointer; outside the picture the brightness reads 255.
void Maintenance::Picture1_MouseMove(double x, double y)
{
    // nearbyint rounds halves to the even number in the default rounding mode: 10.5 gives 10 and
    // 11.5 gives 12. Cur_x and Cur_y show the position unrounded.
    const int px = static_cast<int>(std::nearbyint(x));
    const int py = static_cast<int>(std::nearbyint(y));
    // The check comes before the pixel is read, because QImage::pixel needs a valid position.
    const bool inside = px >= 0 && py >= 0 && px < PictureWidth && py < PictureRows;
    ui->Brightness->setText(QString::number(inside ? qBlue(picture_.pixel(px, py)) : 255));
    ui->Cur_x->setText(QString::number(x));
    ui->Cur_y->setText(QString::number(y));
}

void Maintenance::Picture1_Click()
{
    // The magnified view needs service level 1 or higher; below that a click does nothing.
    if (ServiceLevel < 1) return;
    // The timer rests while the modal view is open, and starts again even if CreateScreen returned
    // no view.
    Timer1m->stop();
    if (std::unique_ptr<QDialog> view{CreateScreen(ScreenName::Magnify1, this)}) view->exec();
    Timer1m->start();
}

// ------------------------------------------------------------ camera replies

void Maintenance::ApplyCapture()
{
    ui->Cap_time->setText(Unsigned16Text(RxReply[1], RxReply[2]));
    if (ServiceLevel >= 1) ui->Focus->setText(FocusText(RxReply.data()));
}

void Maintenance::ApplyRecognition()
{
    ui->Reco_time->setText(Unsigned16Text(RxReply[1], RxReply[2]));
    ui->Threshold->setText(QString::number(RxReply[5]));
    // A non-zero code ends the handling here: rank and suit stay as StartCameraCommand cleared
    // them, and RecognitionHold keeps its earlier value.
    if (RxReply[6] != 0) {
        ui->Reco_error->setText(QString::number(RxReply[6]));
        return;
    }
    // A code without a text leaves its box empty, which the hold check below then sees as the
    // found value.
    if (const QString rank = RankText(RxReply[3]); !rank.isEmpty()) ui->Symbol->setText(rank);
    if (const QString suit = SuitText(RxReply[4]); !suit.isEmpty()) ui->Suit->setText(suit);
    RecognitionHold = 0;
    ui->Reco_error->setText(QStringLiteral("OK"));
    const auto holdFails = [](const QLineEdit* hold, const QLineEdit* found) {
        // An empty hold box asks for nothing. With "A" held, a found "K" fails, and so does an
        // empty result.
        return !hold->text().isEmpty() && hold->text() != found->text();
    };
    if (holdFails(ui->HoldS, ui->Symbol) || holdFails(ui->HoldC, ui->Suit)) {
        // The flag outlasts this reply: Reco_Click reads it after its last exchange to decide
        // whether Reco comes back on.
        RecognitionHold = 1;
        ui->Reco->setEnabled(false);
    }
}

namespace {

RecognitionWindow WindowOf(const std::array<std::uint8_t, LongFrameLength>& reply)
{
    return {reply[3], reply[4], reply[5], reply[6]};
}

}  // namespace

void Maintenance::ApplySymbolWindow()
{
    SymbolFrame = WindowOf(RxReply);
    // Counts the columns strictly between the two edges: Left 10 and Right 31 give 20.
    ui->Symbol_size_x->setText(QString::number(SymbolFrame.Right - SymbolFrame.Left - 1));
    ui->Symbol_size_y->setText(QString::number(SymbolFrame.Bottom - SymbolFrame.Top - 1));
    ui->Reco_param1->setText(QString::number(RxReply[1]));
    ui->Reco_param2->setText(QString::number(RxReply[2]));
}

void Maintenance::ApplySuitWindow()
{
    // Appends to the value ApplyRecognition set: "45" and a reply of 52 give "45,52". Applying the
    // same reply twice would add the number twice.
    ui->Threshold->setText(ui->Threshold->text() + QLatin1Char(',') + QString::number(RxReply[1]));
    SuitFrame = WindowOf(RxReply);
    ui->Suit_size_x->setText(QString::number(SuitFrame.Right - SuitFrame.Left - 1));
    ui->Suit_size_y->setText(QString::number(SuitFrame.Bottom - SuitFrame.Top - 1));
}

// A row number past the picture is ignored: nothing is stored or drawn.
void Maintenance::ApplyPictureRow()
{
    // Events run between rows so that the screen keeps responding during the long fetch;
    // MaintenanceBusy makes RunCommand refuse clicks meanwhile.
    CurrentClock().PumpEvents();
    const int row = RxReply[1];
    // The span looks into RxReply without copying, so the pixels must be used before another reply
    // overwrites them. They start after the first ShortFrameLength bytes of the long frame.
    const std::span<const std::uint8_t> pixels(&RxReply[ShortFrameLength], PictureWidth);
    if (!StorePictureRow(PictureMode, row, pixels)) return;
    DrawPictureRow(PictureMode, row, pixels, true);
}
