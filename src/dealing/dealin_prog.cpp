#include "dealing/dealin_prog.h"

#include "core/board_set.h"
#include "core/close_guard.h"
#include "core/log.h"
#include "core/main_window_view.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/settings_sections.h"
#include "core/startup.h"
#include "core/text_helpers.h"
#include "core/widget_state.h"
#include "dealing/board_diagram.h"
#include "dealing/dealing_state.h"
#include "link/machine_exchange.h"
#include "link/machine_identification.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "machine_screens/deal_sequence.h"
#include "machine_screens/error_disp.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"
#include "ui_dealin_prog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLocale>

namespace {

constexpr int PollIntervalMs = 100;
constexpr int IdentificationDelayMs = 2000;
constexpr int FullHand = 13;
constexpr int FullSuitPile = 52;
constexpr std::uint8_t CountBits = 0x3F;

const QString DealingErrorTitle = QStringLiteral("Dealing Error");

QString Setting(const QString& section, const QString& key)
{
    return GetSetting(section, key, QStringLiteral("0"));
}

void SaveInit(const QString& key, const QString& value) { SaveSetting(InitSettingsSection, key, value); }

void Paint(QWidget* box, int red, int green, int blue)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(red, green, blue));
    palette.setColor(QPalette::Base, QColor(red, green, blue));
    box->setPalette(palette);
    box->setAutoFillBackground(true);
}

void PaintCount(QWidget* box, int count, int full)
{
    if (count == full)
        Paint(box, 0, 255, 0);
    else
        Paint(box, 255, 0, 0);
}

}  // namespace

DealinProg::DealinProg(QWidget* parent)
    : QDialog(parent),
      Timer1(new ClockTimer(PollIntervalMs, this)),
      Timer3d(new ClockTimer(IdentificationDelayMs, this)),
      ui(std::make_unique<Ui::DealinProg>())
{
    ui->setupUi(this);
    // The initial layout: every load starts from here.
    setWindowTitle(QStringLiteral("Dealing boards"));
    for (QWidget* button : {static_cast<QWidget*>(ui->cmdFirst), static_cast<QWidget*>(ui->cmdPrev),
                            static_cast<QWidget*>(ui->cmdNext), static_cast<QWidget*>(ui->cmdLast),
                            static_cast<QWidget*>(ui->cmdDeal), static_cast<QWidget*>(ui->Deal_next),
                            static_cast<QWidget*>(ui->cmdBreak), static_cast<QWidget*>(ui->cmdExit)})
        button->setEnabled(false);
    for (QWidget* hidden : {static_cast<QWidget*>(ui->cmdSort), static_cast<QWidget*>(ui->cmdSortBreak),
                            static_cast<QWidget*>(ui->NextCopy), static_cast<QWidget*>(ui->cmdClear)}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    for (QWidget* hidden :
         {static_cast<QWidget*>(ui->PrevCopy), static_cast<QWidget*>(ui->Command1), static_cast<QWidget*>(ui->Subfrom),
          static_cast<QWidget*>(ui->Subto), static_cast<QWidget*>(ui->Subfirst), static_cast<QWidget*>(ui->Sublast),
          static_cast<QWidget*>(ui->NumberCopies), static_cast<QWidget*>(ui->SortN), static_cast<QWidget*>(ui->SortE),
          static_cast<QWidget*>(ui->SortW), static_cast<QWidget*>(ui->SortS), static_cast<QWidget*>(ui->TestText),
          static_cast<QWidget*>(ui->subl1), static_cast<QWidget*>(ui->subl2), static_cast<QWidget*>(ui->subl3),
          static_cast<QWidget*>(ui->subl4), static_cast<QWidget*>(ui->Label5), static_cast<QWidget*>(ui->LsortN),
          static_cast<QWidget*>(ui->LsortE), static_cast<QWidget*>(ui->LsortW), static_cast<QWidget*>(ui->LsortS)})
        hidden->setVisible(false);
    ui->National_1->setChecked(true);
    ui->CardType_1->setChecked(true);
    ui->Threshold_1->setChecked(true);
    ui->Card_Index_st->setChecked(true);
    ui->read_mode2->setChecked(true);
    ui->Start_from_box->setChecked(true);
    ui->Check_board->setChecked(false);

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
    connect(ui->Subfrom, &QLineEdit::textChanged, this, [this] { Subfrom_Change(); });
    connect(ui->Subto, &QLineEdit::textChanged, this, [this] { Subto_Change(); });
    connect(ui->NumberCopies, &QLineEdit::textChanged, this, [this] { NumberCopies_Change(); });
    for (QLineEdit* box : {ui->Subfrom, ui->Subto, ui->NumberCopies}) box->installEventFilter(this);
    ConnectOptionHandlers();
    Form_Load();
}

DealinProg::~DealinProg() = default;

// ------------------------------------------------------------ load and exit

void DealinProg::Form_Load()
{
    if (NumberOfCopies == 0) NumberOfCopies = 1;
    CurrentCopy = 1;
    lastSortCounts_.fill(0);
    ErrorDialogMode = 0;
    StartupBusy = 1;
    EnableOptionControls(false);
    ResetCardStatus();
    CommunicationLost = 0;
    LayOutForMode();
    Timer1->stop();

    ShowBoards = Setting(SetupSection, QStringLiteral("Deal_Show")) == QStringLiteral("1");
    ui->Disp_boards->setText(ShowBoards ? QStringLiteral("&Hide boards") : QStringLiteral("&Show boards"));
    CommErrorCount = 0;
    MaintenanceOnline = 0;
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
    RunState = 1;
    DisplayState();
    Paint(ui->Picture1, 0, 255, 255);
    ui->txtFile->setText(BoardSetFileName);
    SetMachineLatchOn();
    DealSequence = 0;
    SenseLatchedCount = 0;
    SensePollCount = 0;

    // A control whose value changes here runs its handling and stores it.
    const bool autoStart = Setting(InitSettingsSection, QStringLiteral("Init_start_from_box")) == QStringLiteral("1");
    ui->Start_from_box->setChecked(autoStart);
    AutoStartEnabled = autoStart;
    if (Setting(InitSettingsSection, QStringLiteral("Init_read_mode")) == QStringLiteral("0"))
        ui->read_mode1->setChecked(true);
    else
        ui->read_mode2->setChecked(true);
    LoadCardSettings();
    // The board to be dealt shows from the start, in the card set just
    // restored, not a picture of an earlier run until the machine answers.
    DisplayHand(0);

    const QString time = QLocale::c().toString(CurrentClock().Now().time(), QStringLiteral("h:mm:ss AP"));
    WriteLogLine((ReadMode == 1 ? QStringLiteral(" Read: ") : QStringLiteral(" Deal: ")) + time);
    Timer3d->start(IdentificationDelayMs);
}

void DealinProg::LayOutForMode()
{
    if (SortMode == 1) {
        for (QWidget* hidden :
             {static_cast<QWidget*>(ui->txtFile), static_cast<QWidget*>(ui->Label1),
              static_cast<QWidget*>(ui->Disp_boards), static_cast<QWidget*>(ui->PrevCopy),
              static_cast<QWidget*>(ui->NextCopy), static_cast<QWidget*>(ui->NumberCopies),
              static_cast<QWidget*>(ui->Label5), static_cast<QWidget*>(ui->cmdPrev), static_cast<QWidget*>(ui->cmdFirst),
              static_cast<QWidget*>(ui->cmdNext), static_cast<QWidget*>(ui->cmdLast), static_cast<QWidget*>(ui->cmdDeal),
              static_cast<QWidget*>(ui->Deal_next), static_cast<QWidget*>(ui->cmdBreak),
              static_cast<QWidget*>(ui->Label2_4), static_cast<QWidget*>(ui->Label2_5),
              static_cast<QWidget*>(ui->Label2_6), static_cast<QWidget*>(ui->Label2_7),
              static_cast<QWidget*>(ui->lblCnt_0), static_cast<QWidget*>(ui->lblCnt_1),
              static_cast<QWidget*>(ui->lblCnt_2), static_cast<QWidget*>(ui->lblCnt_3),
              static_cast<QWidget*>(ui->lblHCP_0), static_cast<QWidget*>(ui->lblHCP_1),
              static_cast<QWidget*>(ui->lblHCP_2), static_cast<QWidget*>(ui->lblHCP_3),
              static_cast<QWidget*>(ui->LabelHcp), static_cast<QWidget*>(ui->LabelHcpHand_0),
              static_cast<QWidget*>(ui->LabelHcpHand_1), static_cast<QWidget*>(ui->LabelHcpHand_2),
              static_cast<QWidget*>(ui->LabelHcpHand_3), static_cast<QWidget*>(ui->Picture1),
              static_cast<QWidget*>(ui->read_mode1), static_cast<QWidget*>(ui->read_mode2),
              static_cast<QWidget*>(ui->Start_from_box), static_cast<QWidget*>(ui->Check_board)})
            hidden->setVisible(false);
        for (QWidget* shown : {static_cast<QWidget*>(ui->SortN), static_cast<QWidget*>(ui->SortE),
                               static_cast<QWidget*>(ui->SortW), static_cast<QWidget*>(ui->SortS),
                               static_cast<QWidget*>(ui->LsortN), static_cast<QWidget*>(ui->LsortE),
                               static_cast<QWidget*>(ui->LsortW), static_cast<QWidget*>(ui->LsortS)})
            shown->setVisible(true);
        for (QWidget* button : {static_cast<QWidget*>(ui->cmdSortBreak), static_cast<QWidget*>(ui->cmdSort)}) {
            button->setVisible(true);
            button->setEnabled(false);
        }
        return;
    }
    if (ReadMode == 0) {
        ui->read_mode1->setVisible(false);
        ui->read_mode2->setVisible(false);
        copiesShown_ = Setting(SetupSection, QStringLiteral("Deal_Copy")) == QStringLiteral("1");
        if (copiesShown_) {
            for (QWidget* shown : {static_cast<QWidget*>(ui->Label5), static_cast<QWidget*>(ui->NumberCopies),
                                   static_cast<QWidget*>(ui->PrevCopy), static_cast<QWidget*>(ui->NextCopy)})
                shown->setVisible(true);
            copiesAccepted_ = QString::number(NumberOfCopies);
            ui->NumberCopies->setText(copiesAccepted_);
            ui->PrevCopy->setEnabled(false);
            ui->NextCopy->setEnabled(NumberOfCopies > 1);
            RefreshCopyButtons();
        }
        if (Setting(SetupSection, QStringLiteral("Deal_Sub")) == QStringLiteral("1")) {
            for (QWidget* shown :
                 {static_cast<QWidget*>(ui->subl1), static_cast<QWidget*>(ui->subl2), static_cast<QWidget*>(ui->subl3),
                  static_cast<QWidget*>(ui->subl4), static_cast<QWidget*>(ui->Subfrom), static_cast<QWidget*>(ui->Subto),
                  static_cast<QWidget*>(ui->Subfirst), static_cast<QWidget*>(ui->Sublast)})
                shown->setVisible(true);
            ui->Subfirst->setText(QString::number(FirstBoard));
            ui->Sublast->setText(QString::number(LastBoard));
            if (SubRangeFirst == 0) SubRangeFirst = FirstBoard;
            if (SubRangeLast == 0) SubRangeLast = LastBoard;
            if (SubRangeFirst < FirstBoard) SubRangeFirst = FirstBoard;
            if (SubRangeLast > LastBoard) SubRangeLast = LastBoard;
            subFromAccepted_ = QString::number(SubRangeFirst);
            subToAccepted_ = QString::number(SubRangeLast);
            ui->Subfrom->setText(subFromAccepted_);
            ui->Subto->setText(subToAccepted_);
        } else {
            SubRangeFirst = FirstBoard;
            SubRangeLast = LastBoard;
        }
        return;
    }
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

void DealinProg::Unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    Timer1->stop();
    Timer3d->stop();
    // After a lost communication the latch is left as it is.
    if (CommunicationLost == 0) SetMachineLatchOff();
    BoardSensed = 0;
    StartSignal = 0;
    CloseMachineLink();
    done(QDialog::Rejected);
}

void DealinProg::closeEvent(QCloseEvent* event)
{
    // A running sequence still uses the window and the link.
    if (RefuseCloseWhile(event, sequenceRunning_)) return;
    Unload();
    event->accept();
}

void DealinProg::reject() { close(); }

// ------------------------------------------------------------ machine replies

void DealinProg::ParseMachineReply()
{
    ReadReplyFrame();
    if (ReplyStatus != ReplyGood) return;
    const std::uint8_t code = RxReply[0];
    switch (code) {
    case MachineReply::Busy: RunState = RunStateBusy; break;
    case MachineReply::Status:
    case MachineReply::LongStatus: {
        if (RunState == RunStateBusy) ShowPocketCounts();
        const std::uint8_t state = RxReply[1];
        RunState = state == MachineDone ? RunStateIdle : state > MachineLastErrorCode ? RunStateBusy : RunStateError;
        if (RunState == RunStateBusy) {
            const double seconds = MillisecondsSinceMidnight() / 1000.0 - DealStartTime;
            ui->txtDealTime->setText(QString::number(seconds, 'f', 1));
        }
        MachineErrorCode = state;
        ApplyStatusFlags(RxReply[6]);
        break;
    }
    case MachineReply::BoardCards:
        // Kept aside: it goes into the set once the run has proven it its own.
        boardCardsReply_ = RxReply;
        boardCardsFetched_ = true;
        break;
    case MachineReply::Version: ApplyVersionReply(); break;
    case MachineReply::BoardNumber:
        if ((RxReply[1] & CountBits) == BoardNumberPage) BoardNumberRead = BoardCodeTable[RxReply[2]];
        break;
    case MachineReply::Identity:
        if (RxReply[1] == 1) {
            HardwareId = RxReply[4] * 256 + RxReply[5];
            MachineSerialNumber = static_cast<std::uint32_t>(RxReply[2] * 256 + RxReply[3]);
        }
        break;
    case MachineReply::Counters:
        if (RxReply[2] == 0)
            BoardsDealtCount = BigEndian32(&RxReply[8]);
        break;
    case MachineReply::CardStatus:
        for (int i = 1; i <= 55; ++i) CardStatus[static_cast<std::size_t>(i)] = RxReply[static_cast<std::size_t>(7 + i)];
        break;
    case MachineReply::TestData:
        ui->TestText->setVisible(true);
        ui->TestText->setPlainText(TestReplyText(RxReply.data()));
        break;
    default: break;
    }
}

// The pocket counts of a status reply that follows a busy machine.
void DealinProg::ShowPocketCounts()
{
    for (int pocket = 0; pocket < 4; ++pocket)
        PocketCount[static_cast<std::size_t>(pocket)] = RxReply[static_cast<std::size_t>(2 + pocket)] & CountBits;
    if (SortMode == 1) {
        // South, West, East, North.
        QLineEdit* boxes[] = {ui->SortS, ui->SortW, ui->SortE, ui->SortN};
        for (int pocket = 0; pocket < 4; ++pocket) {
            boxes[pocket]->setText(QString::number(PocketCount[static_cast<std::size_t>(pocket)]));
            PaintCount(boxes[pocket], PocketCount[static_cast<std::size_t>(pocket)], FullSuitPile);
        }
        return;
    }
    // lblCnt: 0 North, 1 East, 2 West, 3 South.
    QLabel* boxes[] = {ui->lblCnt_3, ui->lblCnt_2, ui->lblCnt_1, ui->lblCnt_0};
    for (int pocket = 0; pocket < 4; ++pocket) {
        boxes[pocket]->setText(QString::number(PocketCount[static_cast<std::size_t>(pocket)]));
        PaintCount(boxes[pocket], PocketCount[static_cast<std::size_t>(pocket)], FullHand);
    }
}

void DealinProg::RequestMachineInfo()
{
    VersionReceived = 0;
    CommErrorCount = 0;
    ExchangeWithResend([] { BuildCommand(MachineCommand::Version, {0}); }, [this] { ParseMachineReply(); });
    RunState = CommErrorCount == 0 ? RunStateIdle : RunStateDown;
    DisplayState();
}

void DealinProg::MachineStartupCheck()
{
    Timer3d->stop();
    FlushLink();
    RequestMachineInfo();
    DisplayState();
    DisplayHand(0);
    DisplayState();

    ui->cmdFirst->setEnabled(false);
    ui->cmdPrev->setEnabled(false);
    EnableOptionControls(true);
    if (ServiceLevel == 2) ui->Command1->setVisible(true);
    ui->cmdNext->setEnabled(SubRangeLast != 1);
    ui->cmdLast->setEnabled(SubRangeLast != 1);
    RefreshClearButton();
    ui->cmdDeal->setEnabled(true);
    ui->Deal_next->setEnabled(false);
    ui->cmdExit->setEnabled(true);
    if (SortMode == 1) ui->cmdSort->setEnabled(true);

    CommErrorCount = 0;
    PollBusy = 0;
    StartSignal = 0;
    VersionReceived = 0;
    const auto parse = [this] { ParseMachineReply(); };
    ExchangeWithResend([] { BuildCommand(MachineCommand::Version); }, parse);
    DisplayState();
    // A machine still running an earlier job answers busy: the operator waits
    // for it or stops it before anything of the machine is taken.
    const IdentityAnswers answers = AskWhenMachineIsFree({.exchange =
                                                              [this, &parse](const std::function<void()>& build) {
                                                                  ExchangeWithResend(build, parse);
                                                                  DisplayState();
                                                                  return LastReplySeen();
                                                              },
                                                          .queries = IdentificationQueries(),
                                                          .boxTitle = DealingErrorTitle});
    WriteLogLine(IdentificationLogLine(MachineSerialNumber, BoardsDealtCount));

    if (VersionReceived == 0) {
        ShowMessage(Messages[MsgMachineNotAnswering], MsgStyle::Critical, QStringLiteral("Communication Error"));
        Unload();
        return;
    }
    if (ReadMode != 0 && !FirmwareAtLeast(ReadFirmwareMinor)) {
        ShowMessage(MessageWithFirmwareVersion(MsgReadNeedsFirmware), MsgStyle::Critical, QStringLiteral("Reading Error"));
        Unload();
        return;
    }
    if (SortMode == 1 && !FirmwareAtLeast(SortFirmwareMinor)) {
        ShowMessage(MessageWithFirmwareVersion(MsgSortNeedsFirmware), MsgStyle::Critical, QStringLiteral("Sort Error"));
        Unload();
        return;
    }
    // Options are withdrawn only for what the machine said of itself.
    if (answers.identityRead) IdentificationRecheck();
    StartupBusy = 0;
    Timer1->start(PollIntervalMs);
}

// ------------------------------------------------------------ poll and buttons

void DealinProg::MachinePollTick()
{
    // While a box or dialog is open nothing starts a run: a start pressed
    // meanwhile waits at the machine and is taken by the first poll after it.
    if (PromptShowing()) return;
    if (PendingRequest == 2) {
        PendingRequest = 0;
        RequestedFirmwareFile.clear();
        MsgBox(Messages[MsgNoUpdateWhileDealing], MsgStyle::Exclamation | MsgStyle::OkOnly,
               QStringLiteral("Download New Firmware"));
    }
    if (PollBusy != 0) return;
    PollBusy = 1;
    ExchangeOnce([] { BuildCommand(MachineCommand::Status, {PollEchoFlags()}); }, [this] { ParseMachineReply(); });
    CheckCommFailure();
    if (CommunicationLost == 1) {
        // The screen is closing; the next machine screen finds the link free.
        PollBusy = 0;
        return;
    }
    DisplayState();
    if (ReplyStatus != ReplyGood) {
        // The rest of a cut reply must not stand before the next poll's.
        SettleLink();
        PollBusy = 0;
        return;
    }
    if (SensePollCount < SenseSettledCount) ++SensePollCount;
    const bool sensedLongEnough = BoardSensed == 1 && AutoStartEnabled && SenseLatchedCount == SenseSettledCount;
    if (StartSignal == 1 || sensedLongEnough) {
        // With the board check on, the board-number queries prove the board
        // and the machine's state themselves.
        if (SortMode == 1 || !ui->Check_board->isChecked()) {
            const StartCheck check = ConfirmStart(StartSignal == 1);
            if (check == StartCheck::LinkLost || check == StartCheck::NotConfirmed) {
                PollBusy = 0;
                return;
            }
            idleShownByStart_ = check == StartCheck::Confirmed;
        }
        PollBusy = 0;
        if (SortMode == 1)
            cmdSort_Click();
        else if (ui->Deal_next->isEnabled())
            Deal_next_Click();
        else
            cmdDeal_Click();
        idleShownByStart_ = false;
    }
    PollBusy = 0;
}

DealinProg::StartCheck DealinProg::ConfirmStart(bool byStartSignal)
{
    // The echo of the start or of the sensed board would end the machine's
    // report of it: this poll echoes neither.
    for (int poll = 0; poll < 2; ++poll) {
        ExchangeOnce([] { BuildCommand(MachineCommand::Status, {0}); }, [this] { ParseMachineReply(); });
        CheckCommFailure();
        if (CommunicationLost == 1) return StartCheck::LinkLost;
        DisplayState();
        if (ReplyStatus != ReplyGood) {
            SettleLink();
            continue;
        }
        if (RxReply[1] > MachineLastErrorCode) continue;
        if (byStartSignal ? StartSignal == 1 : BoardSensed == 1) return StartCheck::Confirmed;
    }
    // Running twice: the run's own check refuses the board and says why.
    return ReplyStatus == ReplyGood && RxReply[1] > MachineLastErrorCode ? StartCheck::MachineBusy
                                                                          : StartCheck::NotConfirmed;
}

void DealinProg::SendBreak()
{
    ExchangeOnce([] { BuildCommand(MachineCommand::Status, {PollFlag::Break}); }, [this] { ParseMachineReply(); });
    CheckCommFailure();
    DisplayState();
}

void DealinProg::cmdBreak_Click()
{
    ResetCardStatus();
    SendBreak();
}

void DealinProg::cmdSortBreak_Click() { SendBreak(); }

void DealinProg::Command1_Click()
{
    ExchangeOnce([] { BuildCommand(MachineCommand::Test); }, [this] { ParseMachineReply(); });
    CheckCommFailure();
}

void DealinProg::CheckCommFailure()
{
    if (!LinkFailed()) return;
    ShowMessage(Messages[MsgLostCommunicationDealing], MsgStyle::Critical, DealingErrorTitle);
    CommunicationLost = 1;
    Unload();
}

// ------------------------------------------------------------ dealing

void DealinProg::cmdDeal_Click()
{
    if (sequenceRunning_) return;
    ResetCardStatus();
    const BoardRecord& board = CurrentBoardRecord();
    if (ReadMode != 0 && board.Status != 0) {
        ShowMessage(Messages[MsgBoardNotEmptyCannotRead], MsgStyle::Exclamation, QStringLiteral("Reading Error"));
        return;
    }
    if (ReadMode == 0 && board.Status != 2) {
        ShowMessage(Messages[MsgBoardIncompleteCannotDeal], MsgStyle::Exclamation, DealingErrorTitle);
        return;
    }
    DealHand();
}

int DealinProg::SelectedNationalSet() const
{
    const QRadioButton* sets[] = {ui->National_1, ui->National_2, ui->National_3, ui->National_4,
                                  ui->National_5, ui->National_6, ui->National_7};
    for (int i = 0; i < 7; ++i)
        if (sets[i]->isChecked()) return i;
    return 0;
}

CardOptions DealinProg::SelectedCardOptions() const
{
    CardOptions options;
    options.national = SelectedNationalSet();
    options.framed = ui->CardType_2->isChecked();
    options.threshold = ui->Threshold_2->isChecked() ? 1 : ui->Threshold_3->isChecked() ? 2 : 0;
    options.index = ui->Card_Index_j->isChecked() ? 1 : ui->Card_Index_sm->isChecked() ? 2 : 0;
    return options;
}

// The national card sets that this firmware cannot deal.
bool DealinProg::RefusedByFirmware()
{
    const int national = SelectedNationalSet();
    MessageSlot refused = MessageSlot(-1);
    if (national != 0 && !FirmwareAtLeast(NationalFirmwareMinor))
        refused = MsgNationalNeedsFirmware;
    else if (national == DanishSet && !FirmwareAtLeast(DanishFirmwareMinor))
        refused = MsgDanishNeedsFirmware;
    else if (national == SwedishSet && !FirmwareAtLeast(SwedishFirmwareMinor))
        refused = MsgSwedishNeedsFirmware;
    if (refused == MessageSlot(-1)) return false;
    ShowMessage(MessageWithFirmwareVersion(refused), MsgStyle::Critical, DealingErrorTitle);
    return true;
}

bool DealinProg::SequenceExchange(const std::function<void()>& build, bool longFrame)
{
    ExchangeWithResend(build, [this] { ParseMachineReply(); }, longFrame);
    CheckCommFailure();
    if (CommunicationLost == 1) return false;
    DisplayState();
    return true;
}

std::optional<DealinProg::MachineFree> DealinProg::MachineFreeForSetup()
{
    for (int poll = 0; poll < 2; ++poll) {
        if (!SequenceExchange([] { BuildCommand(MachineCommand::Status, {PollEchoFlags()}); })) return std::nullopt;
        if (RxReply[1] <= MachineLastErrorCode) return MachineFree::Idle;
    }
    return MachineFree::Busy;
}

std::optional<RunReport> DealinProg::PollUntilEnd(RunEndWatch& watch)
{
    for (;;) {
        // Only a status reply ends the poll: a lost reply leaves the machine busy.
        RunState = RunStateBusy;
        ExchangeOnce([] { BuildCommand(MachineCommand::Status, {PollEchoFlags()}); }, [this] { ParseMachineReply(); });
        CurrentClock().PumpEvents();
        CheckCommFailure();
        if (CommunicationLost == 1) return std::nullopt;
        DisplayState();
        if (ReplyStatus != ReplyGood) {
            SettleLink();
            continue;
        }
        const RunReport report = JudgeStatusReply(watch, RxReply.data());
        if (report == RunReport::Running) continue;
        DisplayState();
        return report;
    }
}

void DealinProg::ShowErrorDialog()
{
    Error_disp dialog(this);
    dialog.exec();
}

// The machine still runs an earlier job: this board is not started.
void DealinProg::RefuseWhileMachineBusy(const ButtonStates& before, const QString& logLine)
{
    ShowMessage(Messages[MsgMachineStillBusy], MsgStyle::Exclamation, DealingErrorTitle);
    UnlockRunButtons(before);
    ShowCopyButtonsOfCurrentCopy();
    AbortRun(logLine, true);
}

// Cancelled at the board-number check or the link lost: the board keeps the
// codes it has, the counter stays, the buttons are left as they are.
void DealinProg::AbortRun(const QString& codes, bool writeLogLine)
{
    PollBusy = 0;
    if (writeLogLine) WriteLogLine(codes);
    if (CommunicationLost == 0) Timer1->start(PollIntervalMs);
}

std::array<QWidget*, DealinProg::RunLockedCount> DealinProg::RunLockedButtons() const
{
    return {ui->cmdPrev, ui->cmdNext, ui->cmdFirst, ui->cmdLast, ui->cmdDeal,
            ui->cmdExit, ui->Deal_next, ui->cmdClear, ui->PrevCopy, ui->NextCopy};
}

DealinProg::ButtonStates DealinProg::LockRunButtons()
{
    ButtonStates before{};
    const auto buttons = RunLockedButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        before[i] = buttons[i]->isEnabled();
        buttons[i]->setEnabled(false);
    }
    return before;
}

void DealinProg::UnlockRunButtons(const ButtonStates& before)
{
    const auto buttons = RunLockedButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setEnabled(before[i]);
}

void DealinProg::SetRunningButtons()
{
    for (QWidget* button : RunLockedButtons()) button->setEnabled(false);
    ui->cmdBreak->setEnabled(true);
}

void DealinProg::SetReadyButtons()
{
    if (CurrentBoard < SubRangeLast) {
        ui->cmdNext->setEnabled(true);
        ui->cmdLast->setEnabled(true);
    }
    if (CurrentBoard > SubRangeFirst) {
        ui->cmdFirst->setEnabled(true);
        ui->cmdPrev->setEnabled(true);
    }
    RefreshClearButton();
    ui->cmdBreak->setEnabled(false);
    ui->cmdDeal->setEnabled(true);
    ui->cmdExit->setEnabled(true);
    if (CurrentCopy < CopiesToDeal()) ui->NextCopy->setEnabled(true);
    if (CurrentCopy > 1) ui->PrevCopy->setEnabled(true);
}

std::array<QLabel*, 4> DealinProg::CountBoxes() const { return {ui->lblCnt_0, ui->lblCnt_1, ui->lblCnt_2, ui->lblCnt_3}; }

void DealinProg::DealHand()
{
    if (RefusedByFirmware()) return;
    RunningSequence running(*this);
    // The board-number check below lets events through: nothing may start,
    // move or close meanwhile.
    const ButtonStates buttonsBefore = LockRunButtons();
    Timer1->stop();
    const QString boardLine = QStringLiteral("%1,%2 ")
                                  .arg(ui->Start_from_box->isChecked() ? 1 : 0)
                                  .arg(ui->Check_board->isChecked() ? 1 : 0);
    QString codes = boardLine;
    const auto logLine = [&codes] { return BoardLogLine(CurrentBoard, codes); };

    // A reply read since this board began shows no run in progress: only
    // then is a busy answer to the set-up this board's start.
    bool machineIdle = idleShownByStart_;
    idleShownByStart_ = false;
    if (ui->Check_board->isChecked()) {
        for (;;) {
            int tries = 0;
            // The board passes on two queries in a row that read it, each
            // answered after its own flush: a late reply can be only one of them.
            int agreeing = 0;
            do {
                // A reply that never came must not leave an earlier board's number to match.
                const auto query = [] {
                    BoardNumberRead = 0;
                    BuildCommand(MachineCommand::BoardNumber, {BoardNumberPage, 0});
                };
                if (!SequenceExchange(query)) {
                    AbortRun(logLine(), true);
                    return;
                }
                if (ReplyIsBusy()) {
                    // A late busy answer of the run before is not this machine's state.
                    const auto free = MachineFreeForSetup();
                    if (!free) {
                        AbortRun(logLine(), true);
                        return;
                    }
                    if (*free == MachineFree::Busy) return RefuseWhileMachineBusy(buttonsBefore, logLine());
                }
                machineIdle = ReplyStatus == ReplyGood && RxReply[0] == MachineReply::BoardNumber;
                if (BoardNumberRead == CurrentBoard) {
                    ++agreeing;
                } else {
                    agreeing = 0;
                    WaitMs(100);
                    ++tries;
                }
            } while (agreeing < 2 && tries <= 5);
            ErrorDialogAnswer = ErrorAnswer::DealToCurrentBoard;
            if (agreeing < 2) {
                ErrorDialogMode = BoardCheckMode;
                ShowErrorDialog();
                codes += QStringLiteral("64,%1,%2 ").arg(BoardNumberRead).arg(static_cast<int>(ErrorDialogAnswer));
                ErrorDialogMode = 0;
                CurrentClock().PumpEvents();
            }
            if (ErrorDialogAnswer == ErrorAnswer::ContinueOrTryAgain) continue;
            if (ErrorDialogAnswer == ErrorAnswer::Cancel) {
                UnlockRunButtons(buttonsBefore);
                ShowCopyButtonsOfCurrentCopy();
                AbortRun(logLine(), true);
                return;
            }
            break;
        }
    }
    if (!machineIdle) {
        const auto free = MachineFreeForSetup();
        if (!free) {
            AbortRun(logLine(), true);
            return;
        }
        if (*free == MachineFree::Busy) return RefuseWhileMachineBusy(buttonsBefore, logLine());
    }

    DealStartTime = MillisecondsSinceMidnight() / 1000.0;
    PollBusy = 1;
    SetRunningButtons();
    CurrentClock().PumpEvents();
    const BoardRecord board = CurrentBoardRecord();
    MachineErrorCode = 0;
    for (QLabel* box : CountBoxes()) {
        box->setText(QString());
        Paint(box, 255, 0, 0);
        box->repaint();
    }
    PocketCount.fill(0);

    if (ReadMode == 0)
        BuildDealPayload(board);
    else
        BuildReadPayload(CurrentBoard, ui->read_mode1->isChecked());
    runPayload_ = SetupPayload();
    const std::int16_t lastBoardBefore = LastBoard;
    RunEndWatch watch;
    watch.expected = PayloadPocketCounts();
    const std::uint8_t setupCode = ReadMode == 0 ? MachineCommand::DealSetup : MachineCommand::ReadSetup;
    codes += CardOptionsCodes(SelectedCardOptions());
    const auto setupFrame = [this, setupCode](std::uint8_t phase) {
        return [this, setupCode, phase] { BuildSetupBytes(setupCode, phase, SelectedCardOptions()); };
    };
    if (!SequenceExchange(setupFrame(SetupStart), true)) {
        AbortRun(logLine(), true);
        return;
    }

    bool confirmed = true;
    if (!RunMachineWork(codes, setupFrame(SetupContinue), true, watch, confirmed)) {
        AbortRun(logLine(), true);
        return;
    }

    if (ReadMode != 0 && MachineErrorCode == 0 && confirmed) {
        if (BoardReadProven() && EveryCardCounted(CardStatus))
            ApplyBoardCardsReply(boardCardsReply_.data(), CurrentBoard);
        else
            confirmed = false;
    }
    // A read not proven leaves the set's board as it was before the run.
    if (ReadMode != 0 && !confirmed) {
        CurrentBoardRecord() = board;
        LastBoard = lastBoardBefore;
    }
    const bool finished = MachineErrorCode == 0 && confirmed;
    if (finished) {
        codes += QStringLiteral(" OK");
        if (ReadMode != 0)
            codes += QStringLiteral("  ") + BoardToText(CurrentBoardRecord(), 0);
    }
    WriteLogLine(logLine());
    if (!confirmed) ShowMessage(Messages[MsgRunNotConfirmed], MsgStyle::Exclamation, DealingErrorTitle);
    if (finished) {
        ComputeBoardStats(CurrentBoardRecord());
        if (CurrentBoard < SubRangeLast || CurrentCopy < CopiesToDeal()) {
            ui->Deal_next->setEnabled(true);
            ui->Deal_next->setFocus();
        } else {
            RunEndOfRangeQuestion();
        }
    }
    SetReadyButtons();
    EndRun(true);
}

bool DealinProg::RunMachineWork(QString& codes, const std::function<void()>& continueFrame, bool longFrame,
                                RunEndWatch& watch, bool& confirmed)
{
    confirmed = true;
    std::optional<RunReport> report;
    for (;;) {
        // A continue frame answered as finished has reported the end already.
        if (report != RunReport::EndReported) report = PollUntilEnd(watch);
        if (!report) return false;
        if (*report == RunReport::NotConfirmed) {
            confirmed = false;
            return true;
        }
        // Reading fetches the cards that went to each pocket. A machine that
        // answers a fetch busy has not finished: its done was an earlier one.
        // At the end the card status is fetched twice, and the two must
        // agree: a late done and a late card status of the run before are
        // met by a busy answer or by this run's own card status.
        const bool atEnd = *report == RunReport::EndReported;
        boardCardsFetched_ = false;
        std::array<std::uint8_t, 57> firstCardStatus{};
        bool stillBusy = false;
        const std::uint8_t fetches[] = {MachineCommand::BoardCards, MachineCommand::CardStatus, MachineCommand::CardStatus};
        for (std::size_t step = 0; step < std::size(fetches) && !stillBusy; ++step) {
            if (step == 0 && ReadMode == 0) continue;
            if (step == 2) {
                if (!atEnd) break;
                firstCardStatus = CardStatus;
            }
            const std::uint8_t fetch = fetches[step];
            if (!SequenceExchange([fetch] { BuildCommand(fetch, {0}); })) return false;
            stillBusy = ReplyIsBusy();
        }
        if (atEnd) {
            if (!stillBusy) {
                confirmed = EveryCardCounted(CardStatus) && CardStatus == firstCardStatus;
                return true;
            }
            if (EndNotTaken(watch) == RunReport::NotConfirmed) {
                confirmed = false;
                return true;
            }
            report.reset();
            continue;
        }
        ErrorDialogAnswer = ErrorAnswer::Cancel;
        if (MachineErrorCode != 0) {
            // Reading: the board keeps the cards read before the stop, when
            // they are this run's.
            if (ReadMode != 0 && BoardReadProven()) ApplyBoardCardsReply(boardCardsReply_.data(), CurrentBoard);
            codes += QLatin1Char(' ') + QString::number(MachineErrorCode);
            DisplayHand(1);
            ShowErrorDialog();
            WaitMs(300);
            CurrentClock().PumpEvents();
        }
        const ErrorAnswer answer = ErrorDialogAnswer;
        if (answer == ErrorAnswer::ContinueOrTryAgain) {
            RunState = RunStateBusy;
            DisplayState();
            if (!SequenceExchange(continueFrame, longFrame)) return false;
            // A continue frame answered as finished ends the work, done only
            // when that status counts every card of the run and the fetch
            // finds the machine stopped.
            if (MachineErrorCode == 0) {
                if (StatusPocketCounts(RxReply.data()) != watch.expected) {
                    confirmed = false;
                    return true;
                }
                report = RunReport::EndReported;
                continue;
            }
        } else {
            RequestMachineInfo();
        }
        if (MachineErrorCode == 0 || answer == ErrorAnswer::Cancel) return true;
        report.reset();
    }
}

bool DealinProg::BoardReadProven() const
{
    return boardCardsFetched_ && BoardCardsAgree(boardCardsReply_.data(), CardStatus, runPayload_);
}

// The ready state after a board or sort that reached its set-up frame.
void DealinProg::EndRun(bool redrawBoard)
{
    RunState = RunStateIdle;
    DisplayState();
    if (redrawBoard) DisplayHand(1);
    CurrentClock().PumpEvents();
    AdvanceDealSequence();
    PollBusy = 0;
    if (!unloaded_) Timer1->start(PollIntervalMs);
}

// The range is done: back to its first board, or save what was read.
void DealinProg::RunEndOfRangeQuestion()
{
    if (ReadMode != 0) {
        DisplayHand(1);
        const int answer = MsgBox(Messages[MsgLastBoardDealtSave], MsgStyle::YesNo | MsgStyle::Information,
                                  QStringLiteral("Reading"));
        StartSignal = 2;
        BoardSensed = 2;
        if (answer == MsgResult::Yes) RunSaveCommand();
        return;
    }
    const int answer =
        MsgBox(Messages[MsgLastBoardDealtGoFirst], MsgStyle::YesNo | MsgStyle::Information, QStringLiteral("Dealing"));
    StartSignal = 2;
    BoardSensed = 2;
    if (answer == MsgResult::Yes) {
        CurrentBoard = SubRangeFirst;
        CurrentCopy = 1;
    }
}

// The main window's Save command, as its menu runs it.
void DealinProg::RunSaveCommand()
{
    MainWindowView* window = nullptr;
    for (QWidget* parent = parentWidget(); parent && !window; parent = parent->parentWidget())
        window = dynamic_cast<MainWindowView*>(parent);
    if (!window)
        for (QWidget* top : QApplication::topLevelWidgets())
            if ((window = dynamic_cast<MainWindowView*>(top))) break;
    if (window) window->menuSave_Click();
}

// ------------------------------------------------------------ sorting

void DealinProg::cmdSort_Click()
{
    if (!sequenceRunning_) SortHands();
}

void DealinProg::SortHands()
{
    RunningSequence running(*this);
    Timer1->stop();
    DealStartTime = MillisecondsSinceMidnight() / 1000.0;
    lastSortCounts_.fill(0);
    PollBusy = 1;
    ui->cmdSortBreak->setEnabled(true);
    ui->cmdSort->setEnabled(false);
    ui->cmdExit->setEnabled(false);
    CurrentClock().PumpEvents();
    MachineErrorCode = 0;
    for (QLineEdit* box : {ui->SortN, ui->SortE, ui->SortW, ui->SortS}) {
        box->setText(QStringLiteral("0"));
        Paint(box, 255, 0, 0);
    }
    const auto abort = [] { PollBusy = 0; };

    QString codes;
    const auto sortFrame = [this, &codes](std::uint8_t phase) {
        return [this, &codes, phase] {
            const CardOptions options = SelectedCardOptions();
            BuildSetupBytes(MachineCommand::Sort, phase, options);
            if (phase == SetupStart) codes = CardOptionsCodes(options);
        };
    };
    // A sort frame answered busy starts nothing while the machine still runs
    // an earlier job: only an idle machine makes it this sort's start.
    const bool idleShown = idleShownByStart_;
    idleShownByStart_ = false;
    const auto free = idleShown ? std::optional(MachineFree::Idle) : MachineFreeForSetup();
    if (!free) return abort();
    if (*free == MachineFree::Busy) {
        ShowMessage(Messages[MsgMachineStillBusy], MsgStyle::Exclamation, DealingErrorTitle);
        SetSortReadyButtons();
        abort();
        Timer1->start(PollIntervalMs);
        return;
    }
    RunEndWatch watch;
    watch.expected = SortPocketCounts;
    bool confirmed = true;
    if (!SequenceExchange(sortFrame(SetupStart))) return abort();
    if (!RunMachineWork(codes, sortFrame(SetupContinue), false, watch, confirmed)) return abort();
    if (MachineErrorCode == 0 && confirmed) codes += QStringLiteral(" OK");
    WriteLogLine(QStringLiteral("  Sort: ") + codes);
    if (!confirmed) ShowMessage(Messages[MsgRunNotConfirmed], MsgStyle::Exclamation, DealingErrorTitle);
    SetSortReadyButtons();
    EndRun(false);
}

void DealinProg::SetSortReadyButtons()
{
    ui->cmdSortBreak->setEnabled(false);
    ui->cmdSort->setEnabled(true);
    ui->cmdExit->setEnabled(true);
}

// ------------------------------------------------------------ navigation

// Without the copies controls each board is dealt once, whatever count an
// earlier opening left.
int DealinProg::CopiesToDeal() const { return copiesShown_ ? NumberOfCopies : std::min<int>(NumberOfCopies, 1); }

void DealinProg::RefreshBoardButtons()
{
    if (sequenceRunning_) return;
    if (CurrentBoard < SubRangeFirst || CurrentBoard > SubRangeLast) return;
    const bool atFirst = CurrentBoard == SubRangeFirst;
    const bool atLast = CurrentBoard == SubRangeLast;
    ui->cmdFirst->setEnabled(!atFirst);
    ui->cmdPrev->setEnabled(!atFirst);
    ui->cmdNext->setEnabled(!atLast);
    ui->cmdLast->setEnabled(!atLast);
}

void DealinProg::RefreshCopyButtons()
{
    if (!sequenceRunning_) ShowCopyButtonsOfCurrentCopy();
}

void DealinProg::ShowCopyButtonsOfCurrentCopy()
{
    if (CurrentCopy < 1 || CurrentCopy > NumberOfCopies) return;
    ui->NextCopy->setEnabled(CurrentCopy < NumberOfCopies);
    ui->PrevCopy->setEnabled(CurrentCopy > 1);
}

void DealinProg::AdvanceBoardOrCopy()
{
    ResetCardStatus();
    ui->Deal_next->setEnabled(false);
    if (CurrentCopy < CopiesToDeal()) {
        ++CurrentCopy;
    } else {
        CurrentCopy = 1;
        if (CurrentBoard < SubRangeLast) ++CurrentBoard;
    }
    RefreshBoardButtons();
    RefreshClearButton();
    DisplayHand(0);
}

void DealinProg::ClearBoardRecord(std::int16_t board)
{
    if (board < 0 || board > MaxBoardNumber) return;
    BoardRecord& record = BoardSet[static_cast<std::size_t>(board)];
    const BoardRecord kept = record;
    record = BoardRecord{};
    record.BoardNumber = board;
    record.Dealer = kept.Dealer;
    record.Vulnerability = kept.Vulnerability;
    record.DealId = kept.DealId;
    record.DdTricks[20] = kept.DdTricks[20];
    ui->cmdClear->setEnabled(false);
    BoardSetModified = QStringLiteral("1");
}

// After a move: buttons, the clear command and the diagram for the new board.
// `readNextAtRangeEnd`: reading may go on beyond the range's last board.
void DealinProg::NavigationDone(bool readNextAtRangeEnd)
{
    RefreshBoardButtons();
    if (readNextAtRangeEnd && ReadMode != 0 && CurrentBoard == SubRangeLast && CurrentBoard < MaxBoardNumber)
        ui->Deal_next->setEnabled(true);
    RefreshClearButton();
    DisplayHand(0);
}

bool DealinProg::BeginMove()
{
    if (sequenceRunning_) return false;
    ResetCardStatus();
    ui->Deal_next->setEnabled(false);
    return true;
}

BoardRecord& DealinProg::CurrentBoardRecord()
{
    return BoardSet[static_cast<std::size_t>(std::clamp<int>(CurrentBoard, 0, MaxBoardNumber))];
}

void DealinProg::MoveToBoard(std::int16_t board)
{
    if (board == CurrentBoard) return;
    CurrentBoard = board;
    CurrentCopy = 1;
    RefreshCopyButtons();
    // Deal next would step past that first copy.
    ui->Deal_next->setEnabled(false);
}

void DealinProg::cmdFirst_Click()
{
    if (!BeginMove()) return;
    MoveToBoard(SubRangeFirst);
    NavigationDone(true);
}

void DealinProg::cmdPrev_Click()
{
    if (!BeginMove()) return;
    if (CurrentBoard > SubRangeFirst) MoveToBoard(static_cast<std::int16_t>(CurrentBoard - 1));
    NavigationDone(true);
}

void DealinProg::cmdNext_Click()
{
    if (!BeginMove()) return;
    if (CurrentBoard < SubRangeLast) MoveToBoard(static_cast<std::int16_t>(CurrentBoard + 1));
    NavigationDone(false);
}

void DealinProg::cmdLast_Click()
{
    if (!BeginMove()) return;
    MoveToBoard(SubRangeLast);
    NavigationDone(false);
}

void DealinProg::NextCopy_Click()
{
    if (!BeginMove()) return;
    if (CurrentCopy < NumberOfCopies) ++CurrentCopy;
    RefreshClearButton();
    DisplayHand(0);
    RefreshCopyButtons();
}

void DealinProg::PrevCopy_Click()
{
    if (!BeginMove()) return;
    if (CurrentCopy > 1) --CurrentCopy;
    RefreshClearButton();
    DisplayHand(0);
    RefreshCopyButtons();
}

void DealinProg::Deal_next_Click()
{
    if (sequenceRunning_) return;
    ResetCardStatus();
    // Reading goes on past the range's end, up to the last board a set holds.
    if (ReadMode != 0 && SubRangeLast == CurrentBoard && SubRangeLast < MaxBoardNumber) ++SubRangeLast;
    AdvanceBoardOrCopy();
    cmdDeal_Click();
}

void DealinProg::cmdClear_Click()
{
    if (sequenceRunning_) return;
    ResetCardStatus();
    // The answer clears the board that the question was about.
    const std::int16_t board = CurrentBoard;
    if (MsgBox(Messages[MsgConfirmClearBoard], MsgStyle::OkCancel | MsgStyle::Question, QStringLiteral("Clear Board")) !=
        MsgResult::Ok)
        return;
    ClearBoardRecord(board);
    DisplayHand(0);
}

void DealinProg::Disp_boards_Click()
{
    ShowBoards = !ShowBoards;
    ui->Disp_boards->setText(ShowBoards ? QStringLiteral("&Hide boards") : QStringLiteral("&Show boards"));
    ui->Disp_boards->repaint();
    DisplayHand(0);
}

void DealinProg::Subfrom_Change()
{
    ui->cmdDeal->setDefault(false);
    FilterPositiveNumberText(ui->Subfrom, subFromAccepted_, SubRangeLast);
    SubRangeFirst = static_cast<std::int16_t>(ui->Subfrom->text().toInt());
}

void DealinProg::Subfrom_LostFocus()
{
    if (ui->Subfrom->text().toInt() < FirstBoard) {
        subFromAccepted_ = QString::number(FirstBoard);
        ui->Subfrom->setText(subFromAccepted_);
    }
    // A run keeps its board; the range applies from the next one.
    if (CurrentBoard < SubRangeFirst && !sequenceRunning_) {
        MoveToBoard(SubRangeFirst);
        RefreshBoardButtons();
        ResetCardStatus();
        DisplayHand(0);
    }
    RefreshBoardButtons();
}

void DealinProg::Subto_Change()
{
    ui->cmdDeal->setDefault(false);
    FilterPositiveNumberText(ui->Subto, subToAccepted_, LastBoard);
    SubRangeLast = static_cast<std::int16_t>(ui->Subto->text().toInt());
}

void DealinProg::Subto_LostFocus()
{
    if (ui->Subto->text().toInt() < SubRangeFirst) {
        subToAccepted_ = QString::number(SubRangeFirst);
        ui->Subto->setText(subToAccepted_);
    }
    if (CurrentBoard > SubRangeLast && !sequenceRunning_) {
        MoveToBoard(SubRangeLast);
        RefreshBoardButtons();
        ResetCardStatus();
        DisplayHand(0);
    }
    RefreshBoardButtons();
}

void DealinProg::NumberCopies_Change()
{
    ui->cmdDeal->setDefault(false);
    FilterPositiveNumberText(ui->NumberCopies, copiesAccepted_, 99);
    NumberOfCopies = static_cast<std::int16_t>(std::max(1, ui->NumberCopies->text().toInt()));
    if (CurrentCopy > NumberOfCopies) CurrentCopy = NumberOfCopies;
    RefreshCopyButtons();
    RefreshClearButton();
    DisplayHand(0);
}

void DealinProg::NumberCopies_LostFocus()
{
    if (ui->NumberCopies->text().toInt() < 1) {
        copiesAccepted_ = QStringLiteral("1");
        ui->NumberCopies->setText(copiesAccepted_);
    }
    NumberOfCopies = static_cast<std::int16_t>(std::max(1, ui->NumberCopies->text().toInt()));
    if (CurrentCopy > NumberOfCopies) CurrentCopy = NumberOfCopies;
    RefreshCopyButtons();
}

bool DealinProg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == ui->Subfrom) Subfrom_LostFocus();
        if (watched == ui->Subto) Subto_LostFocus();
        if (watched == ui->NumberCopies) NumberCopies_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------ display

void DealinProg::ResetCardStatus()
{
    std::fill(CardStatus.begin() + 1, CardStatus.begin() + 53, CardStatusNotKnown);
}

void DealinProg::RefreshClearButton()
{
    ui->cmdClear->setEnabled(CurrentBoardRecord().Status != 0);
}

void DealinProg::DisplayState()
{
    QString text;
    switch (RunState) {
    case 1:
    case RunStateDown: text = QStringLiteral("Down"); break;
    case RunStateIdle: text = QStringLiteral("Idle"); break;
    case RunStateBusy: text = QStringLiteral("Busy"); break;
    case RunStateError: text = QStringLiteral("Error"); break;
    default: text = QStringLiteral("Illegal (%1)").arg(RunState); break;
    }
    ui->txtStatus->setText(text);
    ui->txtStatus->repaint();
}

// The board diagram, its high-card points and, unless the counts that the
// machine reported are kept, the card count of each hand.
void DealinProg::DisplayHand(std::uint8_t keepCounts)
{
    BoardDiagramInput input;
    input.board = CurrentBoard;
    input.showHands = ShowBoards;
    input.showCopy = ReadMode == 0 && ui->NumberCopies->isVisibleTo(this);
    input.copies = NumberOfCopies;
    input.copy = CurrentCopy;
    input.nationalSet = SelectedNationalSet();
    input.cardStatus = &CardStatus;
    ui->Picture1->setPixmap(DrawBoardDiagram(input));
    QLabel* points[] = {ui->lblHCP_0, ui->lblHCP_1, ui->lblHCP_2, ui->lblHCP_3};
    for (int hand = 1; hand <= 4; ++hand)
        points[hand - 1]->setText(ShowBoards ? QString::number(HandLayout[hand][0][0]) : QString());
    if (keepCounts != 0) return;
    // lblCnt: North, East, West, South.
    const int handOfBox[4] = {1, 2, 4, 3};
    const std::array<QLabel*, 4> boxes = CountBoxes();
    for (int box = 0; box < 4; ++box) {
        int count = 0;
        for (int suit = 1; suit <= 4; ++suit) count += HandLayout[handOfBox[box]][suit][0];
        boxes[static_cast<std::size_t>(box)]->setText(QString::number(count));
        PaintCount(boxes[static_cast<std::size_t>(box)], count, FullHand);
    }
}

// ------------------------------------------------------------ card options

void DealinProg::EnableOptionControls(bool enabled)
{
    SetEnabled({ui->Check_board, ui->Start_from_box, ui->Card_Index_j, ui->Card_Index_st, ui->Card_Index_sm,
                ui->National_1, ui->National_2, ui->National_3, ui->National_4, ui->National_5, ui->National_6,
                ui->National_7, ui->CardType_1, ui->CardType_2, ui->Threshold_1, ui->Threshold_2, ui->Threshold_3},
               enabled);
}

void DealinProg::ConnectOptionHandlers()
{
    const auto onSelect = [this](QRadioButton* button, void (DealinProg::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on) (this->*handler)();
        });
    };
    for (QRadioButton* national : {ui->National_1, ui->National_2, ui->National_3, ui->National_4, ui->National_5,
                                   ui->National_6, ui->National_7})
        onSelect(national, &DealinProg::National_Click);
    onSelect(ui->CardType_1, &DealinProg::SaveCardTypeSetting);
    onSelect(ui->CardType_2, &DealinProg::SaveCardTypeSetting);
    for (QRadioButton* font : {ui->Threshold_1, ui->Threshold_2, ui->Threshold_3})
        onSelect(font, &DealinProg::SaveThresholdSetting);
    onSelect(ui->Card_Index_st, &DealinProg::SaveCardIndexSetting);
    onSelect(ui->Card_Index_j, &DealinProg::Card_Index_j_Click);
    onSelect(ui->Card_Index_sm, &DealinProg::Card_Index_sm_Click);
    onSelect(ui->read_mode1, &DealinProg::read_mode_Click);
    onSelect(ui->read_mode2, &DealinProg::read_mode_Click);
    connect(ui->Check_board, &QCheckBox::toggled, this, [this] { Check_board_Click(); });
    connect(ui->Start_from_box, &QCheckBox::toggled, this, [this] { Start_from_box_Click(); });
    connect(ui->TestText, &QPlainTextEdit::selectionChanged, this, [this] { ui->TestText->setVisible(false); });
}

void DealinProg::SaveNationalSetting() { ::SaveNationalSetting(CardOptionButtonsOf(ui.get())); }

void DealinProg::SaveCardTypeSetting() { ::SaveCardTypeSetting(CardOptionButtonsOf(ui.get())); }

void DealinProg::SaveThresholdSetting() { ::SaveThresholdSetting(CardOptionButtonsOf(ui.get())); }

void DealinProg::SaveCardIndexSetting() { ::SaveCardIndexSetting(CardOptionButtonsOf(ui.get())); }

void DealinProg::SaveCheckBoardSetting()
{
    SaveInit(QStringLiteral("CheckBoard"), ui->Check_board->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void DealinProg::SelectStandardIndex() { ui->Card_Index_st->setChecked(true); }

void DealinProg::National_Click()
{
    SaveNationalSetting();
    DisplayHand(0);
}

void DealinProg::Card_Index_j_Click()
{
    if (StartupBusy == 1) return;
    if (const auto refusal = LargeIndexRefusal()) {
        SelectStandardIndex();
        ShowMessage(MessageWithFirmwareVersion(*refusal), MsgStyle::Critical, DealingErrorTitle);
    }
    SaveCardIndexSetting();
}

void DealinProg::Card_Index_sm_Click()
{
    if (const auto refusal = SmallIndexRefusal()) {
        SelectStandardIndex();
        ShowMessage(MessageWithFirmwareVersion(*refusal), MsgStyle::Critical, DealingErrorTitle);
    }
    SaveCardIndexSetting();
}

void DealinProg::Check_board_Click()
{
    if (StartupBusy == 1) return;
    const bool checked = ui->Check_board->isChecked();
    if ((HardwareId & HardwareBoardReader) == 0) {
        if (!checked) return;
        ui->Check_board->setChecked(false);
        ui->Check_board->repaint();
        ShowMessage(Messages[MsgNoBoardNumberReader], MsgStyle::Critical, DealingErrorTitle);
        return;
    }
    if (FirmwareAtLeast(BoardCheckFirmwareMinor)) {
        SaveCheckBoardSetting();
        return;
    }
    if (!checked) return;
    ui->Check_board->setChecked(false);
    ui->Check_board->repaint();
    ShowMessage(MessageWithFirmwareVersion(MsgBoardCheckNeedsFirmware), MsgStyle::Critical, DealingErrorTitle);
}

void DealinProg::read_mode_Click()
{
    SaveInit(QStringLiteral("Init_read_mode"), ui->read_mode1->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

void DealinProg::Start_from_box_Click()
{
    const bool checked = ui->Start_from_box->isChecked();
    SaveInit(QStringLiteral("Init_start_from_box"), checked ? QStringLiteral("1") : QStringLiteral("0"));
    AutoStartEnabled = checked;
}

void DealinProg::LoadCardSettings()
{
    ::LoadCardSettings(CardOptionButtonsOf(ui.get()));
    ui->Check_board->setChecked(Setting(InitSettingsSection, QStringLiteral("CheckBoard")) != QStringLiteral("0"));
}

// Withdraws, silently and stored, the options that this machine cannot serve.
void DealinProg::IdentificationRecheck()
{
    if ((HardwareId & HardwareBoardReader) == 0 || !FirmwareAtLeast(BoardCheckFirmwareMinor)) {
        ui->Check_board->setChecked(false);
        SaveCheckBoardSetting();
    }
    if (ui->Card_Index_j->isChecked() && LargeIndexRefusal()) {
        SelectStandardIndex();
        SaveCardIndexSetting();
    }
}
