// The dealing screen: the machine's replies, the start-up identification,
// the status poll with its start rule, Break and Test.
#include "dealing/dealin_prog.h"

#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/startup.h"
#include "dealing/dealin_prog_parts.h"
#include "dealing/run_procedures.h"
#include "link/machine_exchange.h"
#include "link/machine_identification.h"
#include "link/machine_link.h"
#include "machine_screens/run_watch.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "protocol/machine_protocol.h"
#include "ui_dealin_prog.h"

using namespace DealingScreen;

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
        if (RunState == RunStateBusy && runTimed_) {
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
        if (RxReply[2] == 0) BoardsDealtCount = BigEndian32(&RxReply[8]);
        break;
    case MachineReply::CardStatus:
        for (int i = 1; i <= 55; ++i)
            CardStatus[static_cast<std::size_t>(i)] = RxReply[static_cast<std::size_t>(7 + i)];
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
    IdentityAnswers answers;
    {
        // The identification may wait for an earlier job with events let
        // through: the screen takes no command and does not close meanwhile.
        RunningSequence identifying(*this);
        FlushLink();
        RequestMachineInfo();
        DisplayState();
        DisplayHand(0);
        DisplayState();
        answers = IdentifyMachine();
    }
    if (RefusedAtStartup()) return Unload();
    EnableStartupControls();
    // Options are withdrawn only for what the machine said of itself.
    if (answers.identityRead) IdentificationRecheck();
    StartupBusy = 0;
    Timer1->start(PollIntervalMs);
}

// The commands and options that wait for the machine's first answer.
void DealinProg::EnableStartupControls()
{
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
}

// The version, then identity and counters, logged.
IdentityAnswers DealinProg::IdentifyMachine()
{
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
    return answers;
}

// A machine that did not answer, or whose firmware cannot read or sort: the
// operator is told; the screen then closes.
bool DealinProg::RefusedAtStartup()
{
    if (VersionReceived == 0) {
        ShowMessage(Messages[MsgMachineNotAnswering], MsgStyle::Critical, QStringLiteral("Communication Error"));
        return true;
    }
    if (ReadMode != 0 && !FirmwareAtLeast(ReadFirmwareMinor)) {
        ShowMessage(MessageWithFirmwareVersion(MsgReadNeedsFirmware), MsgStyle::Critical,
                    QStringLiteral("Reading Error"));
        return true;
    }
    if (SortMode == 1 && !FirmwareAtLeast(SortFirmwareMinor)) {
        ShowMessage(MessageWithFirmwareVersion(MsgSortNeedsFirmware), MsgStyle::Critical, QStringLiteral("Sort Error"));
        return true;
    }
    return false;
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
        // With the board check on too: the check proves the board, not that
        // the start is the operator's (a copy goes into the same board).
        const bool byStartSignal = StartSignal == 1;
        const StartCheck check =
            ConfirmStart(Replies(), [byStartSignal] { return byStartSignal ? StartSignal == 1 : BoardSensed == 1; });
        if (check == StartCheck::LinkLost || check == StartCheck::NotConfirmed) {
            PollBusy = 0;
            return;
        }
        idleShownByStart_ = check == StartCheck::Confirmed;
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
