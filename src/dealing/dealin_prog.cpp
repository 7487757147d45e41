/*
 * Runs the dealing dialog from opening to closing: one window serves dealing, reading and sorting,
 * with its controls shown or hidden to suit the mode. The constructor sets defaults, connects the
 * signals and then loads, so values restored during the load already reach their handlers. The
 * load lays out the mode before it picks the current board, because the layout settles the
 * sub-range, and ends by starting the identification timer. Leaving by the button, the close box
 * or Escape comes down to one unload that stops the timers before it closes the machine link, and
 * is refused while a sequence runs.
 */
#include "dealing/dealin_prog.h"

#include "core/board_set.h"
#include "core/close_guard.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/setting_writes.h"
#include "core/settings_sections.h"
#include "dealing/dealin_prog_parts.h"
#include "dealing/run_procedures.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/deal_sequence.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "ui_dealin_prog.h"

#include <QCloseEvent>
#include <QLocale>
#include <QPalette>

namespace DealingScreen {

// A key that was never stored reads as "0", so a switch compared with "1" is off until it has been
// saved as on.
QString Setting(const QString& section, const QString& key) { return GetSetting(section, key, QStringLiteral("0")); }

void SaveInit(const QString& key, const QString& value)
{
    SaveSettingOrTell(InitSettingsSection, key, value,
                      QStringLiteral("the dealing screen's choice holds until it closes and is not kept"),
                      QStringLiteral("0"));
}

// Sets both palette roles because widgets differ in which one they fill with: labels use Window,
// text boxes use Base. The widget's own palette is the starting point, so its text colour and
// other roles stay as they were.
void Paint(QWidget* box, int red, int green, int blue)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(red, green, blue));
    palette.setColor(QPalette::Base, QColor(red, green, blue));
    box->setPalette(palette);
    // A plain label does not fill its own background by default, so without this the new Window
    // colour would not show on it.
    box->setAutoFillBackground(true);
}

// Green needs an exact match, so too many is as red as too few: with `full` at 13, a count of 13
// is green while 12 and 14 are red.
void PaintCount(QWidget* box, int count, int full)
{
    if (count == full)
        Paint(box, 0, 255, 0);
    else
        Paint(box, 255, 0, 0);
}

}  // namespace DealingScreen

using namespace DealingScreen;

// Both timers have the dialog as parent and are deleted with it, while the generated form is owned
// by the unique pointer.
DealinProg::DealinProg(QWidget* parent)
    : QDialog(parent),
      Timer1(new ClockTimer(PollIntervalMs, this)),
      Timer3d(new ClockTimer(IdentificationDelayMs, this)),
      ui(std::make_unique<Ui::DealinProg>())
{
    ui->setupUi(this);
    // The initial layout: every load starts from here.
    setWindowTitle(QStringLiteral("Dealing boards"));
    for (QWidget* button :
         {static_cast<QWidget*>(ui->cmdFirst), static_cast<QWidget*>(ui->cmdPrev), static_cast<QWidget*>(ui->cmdNext),
          static_cast<QWidget*>(ui->cmdLast), static_cast<QWidget*>(ui->cmdDeal), static_cast<QWidget*>(ui->Deal_next),
          static_cast<QWidget*>(ui->cmdBreak), static_cast<QWidget*>(ui->cmdExit)})
        button->setEnabled(false);
    for (QWidget* hidden : {static_cast<QWidget*>(ui->cmdSort), static_cast<QWidget*>(ui->cmdSortBreak),
                            static_cast<QWidget*>(ui->NextCopy), static_cast<QWidget*>(ui->cmdClear)}) {
        // The mode layouts bring some of these back with setVisible alone, so they appear
        // disabled: sorting shows its two buttons that way, and reading does the same with
        // cmdClear.
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    // Everything that only some modes use starts hidden, since the layouts for dealing and reading
    // do not hide the sort piles, and the one for dealing just shows the copies and sub-range
    // boxes when their settings are on.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->PrevCopy),     static_cast<QWidget*>(ui->Command1),
                            static_cast<QWidget*>(ui->Subfrom),      static_cast<QWidget*>(ui->Subto),
                            static_cast<QWidget*>(ui->Subfirst),     static_cast<QWidget*>(ui->Sublast),
                            static_cast<QWidget*>(ui->NumberCopies), static_cast<QWidget*>(ui->SortN),
                            static_cast<QWidget*>(ui->SortE),        static_cast<QWidget*>(ui->SortW),
                            static_cast<QWidget*>(ui->SortS),        static_cast<QWidget*>(ui->TestText),
                            static_cast<QWidget*>(ui->subl1),        static_cast<QWidget*>(ui->subl2),
                            static_cast<QWidget*>(ui->subl3),        static_cast<QWidget*>(ui->subl4),
                            static_cast<QWidget*>(ui->Label5),       static_cast<QWidget*>(ui->LsortN),
                            static_cast<QWidget*>(ui->LsortE),       static_cast<QWidget*>(ui->LsortW),
                            static_cast<QWidget*>(ui->LsortS)})
        hidden->setVisible(false);
    // These defaults are set before any handler is connected, so they are neither acted on nor
    // stored as if the operator had chosen them.
    ui->National_1->setChecked(true);
    ui->CardType_1->setChecked(true);
    ui->Threshold_1->setChecked(true);
    ui->Card_Index_st->setChecked(true);
    ui->read_mode2->setChecked(true);
    ui->Start_from_box->setChecked(true);
    ui->Check_board->setChecked(false);
    ConnectHandlers();
    ConnectOptionHandlers();
    // Comes last because it changes controls whose handlers must already be connected.
    Form_Load();
}

DealinProg::~DealinProg() = default;

void DealinProg::ConnectHandlers()
{
    connect(Timer1, &ClockTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer3d, &ClockTimer::timeout, this, [this] { Timer3d_Timer(); });
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(ui->cmdBreak, &QPushButton::clicked, this, [this] { cmdBreak_Click(); });
    connect(ui->cmdSortBreak, &QPushButton::clicked, this, [this] { cmdSortBreak_Click(); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->cmdDeal, &QPushButton::clicked, this, [this] { cmdDeal_Click(); });
    connect(ui->Deal_next, &QPushButton::clicked, this, [this] { Deal_next_Click(); });
    connect(ui->cmdSort, &QPushButton::clicked, this, [this] { cmdSort_Click(); });
    connect(ui->cmdFirst, &QPushButton::clicked, this, [this] { cmdFirst_Click(); });
    connect(ui->cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(ui->cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(ui->cmdLast, &QPushButton::clicked, this, [this] { cmdLast_Click(); });
    connect(ui->NextCopy, &QPushButton::clicked, this, [this] { NextCopy_Click(); });
    connect(ui->PrevCopy, &QPushButton::clicked, this, [this] { PrevCopy_Click(); });
    connect(ui->cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(ui->Disp_boards, &QPushButton::clicked, this, [this] { Disp_boards_Click(); });
    // Enter deals, until a range or copies text changes (the load's own
    // texts included).
    ui->cmdDeal->setDefault(true);
    // textChanged also fires when the program sets the text, unlike textEdited, so the layouts'
    // own setText calls run these three handlers too.
    connect(ui->Subfrom, &QLineEdit::textChanged, this, [this] { Subfrom_Change(); });
    connect(ui->Subto, &QLineEdit::textChanged, this, [this] { Subto_Change(); });
    connect(ui->NumberCopies, &QLineEdit::textChanged, this, [this] { NumberCopies_Change(); });
    // The filter lets the dialog see the events of these three boxes before the boxes handle them.
    for (QLineEdit* box : {ui->Subfrom, ui->Subto, ui->NumberCopies}) box->installEventFilter(this);
}

// ------------------------------------------------------------ load and exit

void DealinProg::Form_Load()
{
    // Reading leaves the number of copies at 0, so a later load for dealing has to bring it back
    // to 1. A load for reading sets it to 0 again in its layout.
    if (NumberOfCopies == 0) NumberOfCopies = 1;
    CurrentCopy = 1;
    lastSortCounts_.fill(0);
    StartupBusy = 1;
    EnableOptionControls(false);
    ResetCardStatus();
    CommunicationLost = 0;
    LayOutForMode();
    Timer1->stop();

    ShowBoards = Setting(SetupSection, QStringLiteral("Deal_Show")) == QStringLiteral("1");
    ui->Disp_boards->setText(ShowBoards ? QStringLiteral("&Hide boards") : QStringLiteral("&Show boards"));
    CommErrorCount = 0;
    // Must follow LayOutForMode, which may move the start of the sub-range: with boards 1 to 32
    // and a kept sub-range from 5, the first board is 5, but it is 1 when the sub-range setting is
    // off.
    CurrentBoard = SubRangeFirst;
    if (ReadMode == 0) {
        ui->cmdDeal->setText(QStringLiteral("&Deal"));
        ui->Deal_next->setText(QStringLiteral("Deal ne&xt"));
        ui->cmdClear->setVisible(false);
        setWindowTitle(QStringLiteral(" Dealing Boards "));
    } else {
        ui->cmdDeal->setText(QStringLiteral("&Read"));
        ui->Deal_next->setText(QStringLiteral("Read ne&xt"));
        ui->cmdClear->setVisible(true);
        ui->cmdClear->setEnabled(false);
        setWindowTitle(QStringLiteral(" Reading Boards "));
    }
    RunState = RunStateNotPolled;
    DisplayState();
    Paint(ui->Picture1, 0, 255, 255);
    ui->txtFile->setText(BoardSetFileName);
    // Unload switches the latch off again, unless communication was lost in between.
    SetMachineLatchOn();
    DealSequence = 0;
    SenseLatchedCount = 0;
    SensePollCount = 0;

    // A control whose value changes here runs its handling and stores it.
    const bool autoStart = Setting(InitSettingsSection, QStringLiteral("Init_start_from_box")) == QStringLiteral("1");
    ui->Start_from_box->setChecked(autoStart);
    // Assigned directly because the box is already checked by the constructor: restoring "1"
    // changes nothing and so emits no toggled signal, while restoring "0" does.
    AutoStartEnabled = autoStart;
    // With nothing stored the setting reads "0", so the first read mode is chosen here although
    // the constructor had checked the second.
    if (Setting(InitSettingsSection, QStringLiteral("Init_read_mode")) == QStringLiteral("0"))
        ui->read_mode1->setChecked(true);
    else
        ui->read_mode2->setChecked(true);
    LoadCardSettings();
    // The board to be dealt shows from the start, in the card set just
    // restored, not a picture of an earlier run until the machine answers.
    DisplayHand(0);

    // The C locale keeps the time in the log the same whatever the system language: five past two
    // in the afternoon is written as "2:05:00 PM".
    const QString time = QLocale::c().toString(CurrentClock().Now().time(), QStringLiteral("h:mm:ss AP"));
    WriteLogLine((ReadMode == 1 ? QStringLiteral(" Read: ") : QStringLiteral(" Deal: ")) + time);
    // Only this timer is started by the load; Timer1, which polls, stays stopped until other code
    // starts it.
    Timer3d->start(IdentificationDelayMs);
}

// SortMode is tested first and so wins over ReadMode, which only decides between dealing and
// reading when sorting is off.
void DealinProg::LayOutForMode()
{
    if (SortMode == 1)
        LayOutForSorting();
    else if (ReadMode == 0)
        LayOutForDealing();
    else
        LayOutForReading();
}

// Sorting shows the four suit piles and its own two buttons, nothing of a board.
void DealinProg::LayOutForSorting()
{
    for (QWidget* hidden : {static_cast<QWidget*>(ui->txtFile),        static_cast<QWidget*>(ui->Label1),
                            static_cast<QWidget*>(ui->Disp_boards),    static_cast<QWidget*>(ui->PrevCopy),
                            static_cast<QWidget*>(ui->NextCopy),       static_cast<QWidget*>(ui->NumberCopies),
                            static_cast<QWidget*>(ui->Label5),         static_cast<QWidget*>(ui->cmdPrev),
                            static_cast<QWidget*>(ui->cmdFirst),       static_cast<QWidget*>(ui->cmdNext),
                            static_cast<QWidget*>(ui->cmdLast),        static_cast<QWidget*>(ui->cmdDeal),
                            static_cast<QWidget*>(ui->Deal_next),      static_cast<QWidget*>(ui->cmdBreak),
                            static_cast<QWidget*>(ui->Label2_4),       static_cast<QWidget*>(ui->Label2_5),
                            static_cast<QWidget*>(ui->Label2_6),       static_cast<QWidget*>(ui->Label2_7),
                            static_cast<QWidget*>(ui->lblCnt_0),       static_cast<QWidget*>(ui->lblCnt_1),
                            static_cast<QWidget*>(ui->lblCnt_2),       static_cast<QWidget*>(ui->lblCnt_3),
                            static_cast<QWidget*>(ui->lblHCP_0),       static_cast<QWidget*>(ui->lblHCP_1),
                            static_cast<QWidget*>(ui->lblHCP_2),       static_cast<QWidget*>(ui->lblHCP_3),
                            static_cast<QWidget*>(ui->LabelHcp),       static_cast<QWidget*>(ui->LabelHcpHand_0),
                            static_cast<QWidget*>(ui->LabelHcpHand_1), static_cast<QWidget*>(ui->LabelHcpHand_2),
                            static_cast<QWidget*>(ui->LabelHcpHand_3), static_cast<QWidget*>(ui->Picture1),
                            static_cast<QWidget*>(ui->read_mode1),     static_cast<QWidget*>(ui->read_mode2),
                            static_cast<QWidget*>(ui->Start_from_box), static_cast<QWidget*>(ui->Check_board)})
        hidden->setVisible(false);
    for (QWidget* shown :
         {static_cast<QWidget*>(ui->SortN), static_cast<QWidget*>(ui->SortE), static_cast<QWidget*>(ui->SortW),
          static_cast<QWidget*>(ui->SortS), static_cast<QWidget*>(ui->LsortN), static_cast<QWidget*>(ui->LsortE),
          static_cast<QWidget*>(ui->LsortW), static_cast<QWidget*>(ui->LsortS)})
        shown->setVisible(true);
    for (QWidget* button : {static_cast<QWidget*>(ui->cmdSortBreak), static_cast<QWidget*>(ui->cmdSort)}) {
        button->setVisible(true);
        button->setEnabled(false);
    }
}

// Dealing: the copies and the sub-range as the set-up asks for them.
void DealinProg::LayOutForDealing()
{
    ui->read_mode1->setVisible(false);
    ui->read_mode2->setVisible(false);
    // Remembered in a member, so the answer stays the one this layout was built with even if the
    // setting changes while the window is open.
    copiesShown_ = Setting(SetupSection, QStringLiteral("Deal_Copy")) == QStringLiteral("1");
    if (copiesShown_) {
        for (QWidget* shown : {static_cast<QWidget*>(ui->Label5), static_cast<QWidget*>(ui->NumberCopies),
                               static_cast<QWidget*>(ui->PrevCopy), static_cast<QWidget*>(ui->NextCopy)})
            shown->setVisible(true);
        // Stored before setText, because a changed text runs NumberCopies_Change at once, and the
        // accepted text must already be the new one by then.
        copiesAccepted_ = QString::number(NumberOfCopies);
        ui->NumberCopies->setText(copiesAccepted_);
        ui->PrevCopy->setEnabled(false);
        // A load starts at copy 1, so there is no previous copy, and a next one exists only from
        // two copies up.
        ui->NextCopy->setEnabled(NumberOfCopies > 1);
        RefreshCopyButtons();
    }
    LayOutSubRange();
}

// The sub-range boxes when the set-up shows them, kept inside the set;
// else the whole set.
void DealinProg::LayOutSubRange()
{
    // With the setting off, bounds left from an earlier run are overwritten, so a sub-range that
    // the operator cannot see does not limit the run.
    if (Setting(SetupSection, QStringLiteral("Deal_Sub")) != QStringLiteral("1")) {
        SubRangeFirst = FirstBoard;
        SubRangeLast = LastBoard;
        return;
    }
    for (QWidget* shown :
         {static_cast<QWidget*>(ui->subl1), static_cast<QWidget*>(ui->subl2), static_cast<QWidget*>(ui->subl3),
          static_cast<QWidget*>(ui->subl4), static_cast<QWidget*>(ui->Subfrom), static_cast<QWidget*>(ui->Subto),
          static_cast<QWidget*>(ui->Subfirst), static_cast<QWidget*>(ui->Sublast)})
        shown->setVisible(true);
    ui->Subfirst->setText(QString::number(FirstBoard));
    ui->Sublast->setText(QString::number(LastBoard));
    // Zero stands for a bound not chosen yet and takes the end of the set. A bound outside its own
    // end is then pulled in: with boards 1 to 32, a kept 3 to 40 becomes 3 to 32.
    if (SubRangeFirst == 0) SubRangeFirst = FirstBoard;
    if (SubRangeLast == 0) SubRangeLast = LastBoard;
    if (SubRangeFirst < FirstBoard) SubRangeFirst = FirstBoard;
    if (SubRangeLast > LastBoard) SubRangeLast = LastBoard;
    // Both accepted texts are in place before either box is filled, since filling Subfrom can run
    // its handler while Subto still holds its old text.
    subFromAccepted_ = QString::number(SubRangeFirst);
    subToAccepted_ = QString::number(SubRangeLast);
    ui->Subfrom->setText(subFromAccepted_);
    ui->Subto->setText(subToAccepted_);
}

// Reading: the whole set, one copy, the read modes.
void DealinProg::LayOutForReading()
{
    // A sub-range chosen for dealing is not kept: both bounds are overwritten, so dealing after
    // reading starts from the whole set.
    SubRangeLast = LastBoard;
    SubRangeFirst = FirstBoard;
    ui->read_mode1->setVisible(true);
    ui->read_mode2->setVisible(true);
    ui->Label5->setVisible(false);
    ui->NumberCopies->setVisible(false);
    NumberOfCopies = 0;
    CurrentCopy = 1;
    ui->PrevCopy->setVisible(false);
    ui->NextCopy->setVisible(false);
}

void DealinProg::cmdExit_Click()
{
    // As the close box: a running sequence still uses the link.
    if (sequenceRunning_) return;
    SetMachineLatchOff();
    Unload();
}

// Shared by every way out. The flag is set before anything else, so a close event that arrives
// during or after the first call finds it set and returns, and the link is not closed twice.
void DealinProg::Unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    // Both timers stop before the link closes, so no later tick can try to use a closed link.
    Timer1->stop();
    Timer3d->stop();
    // After a lost communication the latch is left as it is.
    if (CommunicationLost == 0) SetMachineLatchOff();
    BoardSensed = 0;
    StartSignal = 0;
    // Follows the latch call above, which still needs the open link.
    CloseMachineLink();
    // The result is Rejected for every way out, so a caller cannot tell from it whether boards
    // were dealt.
    done(QDialog::Rejected);
}

// While a sequence runs this returns before Unload, so the timers, the latch and the link stay as
// the sequence needs them.
void DealinProg::closeEvent(QCloseEvent* event)
{
    // A running sequence still uses the window and the link.
    if (RefuseCloseWhile(event, sequenceRunning_)) return;
    Unload();
    event->accept();
}

// Escape calls reject, which in QDialog would end the dialog without this cleanup. Going through
// close sends it to closeEvent, with the same check for a running sequence as the close box.
void DealinProg::reject() { close(); }
