// The dealing screen: the deal, read and sort runs, from the board-number
// check and the set-up frame to the end the machine confirms.
#include "dealing/dealin_prog.h"

#include "core/board_set.h"
#include "core/log.h"
#include "core/main_window_view.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/startup.h"
#include "dealing/dealin_prog_parts.h"
#include "dealing/run_procedures.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/card_options.h"
#include "machine_screens/deal_sequence.h"
#include "machine_screens/error_disp.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "protocol/machine_protocol.h"
#include "ui_dealin_prog.h"

using namespace DealingScreen;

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

CardOptions DealinProg::SelectedCardOptions() const { return ::SelectedCardOptions(CardOptionButtonsOf(ui.get())); }

// The national card sets that this firmware cannot deal.
bool DealinProg::RefusedByFirmware()
{
    const int national = SelectedCardOptions().national;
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
    ExchangeWithResend(
        build, [this] { ParseMachineReply(); }, longFrame);
    CheckCommFailure();
    if (CommunicationLost == 1) return false;
    DisplayState();
    return true;
}

bool DealinProg::LinkInStep()
{
    if (CommErrorCount != 1) return true;
    SettleLink();
    return SequenceExchange([] { BuildCommand(MachineCommand::Status, {0}); });
}

std::optional<DealinProg::MachineFree> DealinProg::MachineFreeForSetup()
{
    const std::optional<bool> running =
        MachineRunsAJob(Replies(), [] { BuildCommand(MachineCommand::Status, {PollEchoFlags()}); });
    if (!running) return std::nullopt;
    return *running ? MachineFree::Busy : MachineFree::Idle;
}

ScreenReplies DealinProg::Replies()
{
    return {.read = [this]() -> const std::uint8_t* {
                ParseMachineReply();
                return ReplyStatus == ReplyGood ? RxReply.data() : nullptr;
            },
            .linkLost =
                [this] {
                    CheckCommFailure();
                    if (CommunicationLost == 1) return true;
                    DisplayState();
                    return false;
                }};
}

void DealinProg::ShowMachineStillBusy()
{
    const MessageSlot slot = SortMode == 1   ? MsgMachineStillBusySorting
                             : ReadMode != 0 ? MsgMachineStillBusyReading
                                             : MsgMachineStillBusy;
    ShowMessage(Messages[slot], MsgStyle::Exclamation, DealingErrorTitle);
}

void DealinProg::ShowRunFailure(RunFailure failure)
{
    if (failure == RunFailure::None) return;
    const bool link = failure == RunFailure::Link;
    MessageSlot slot = link ? MsgRunLinkFailed : MsgRunNotConfirmed;
    if (SortMode == 1)
        slot = link ? MsgSortLinkFailed : MsgSortNotConfirmed;
    else if (ReadMode != 0)
        slot = link ? MsgReadLinkFailed : MsgReadNotConfirmed;
    ShowMessage(Messages[slot], MsgStyle::Exclamation, DealingErrorTitle);
}

// The machine still runs an earlier job: this board is not started.
void DealinProg::RefuseWhileMachineBusy(const ButtonStates& before, const QString& logLine)
{
    ShowMachineStillBusy();
    UnlockRunButtons(before);
    ShowCopyButtonsOfCurrentCopy();
    AbortRun(logLine, true);
}

// Cancelled at the board-number check or the link lost: the board keeps the
// codes it has, the counter stays, the buttons are left as they are.
void DealinProg::AbortRun(const QString& codes, bool writeLogLine)
{
    runTimed_ = false;
    PollBusy = 0;
    if (writeLogLine) WriteLogLine(codes);
    if (CommunicationLost == 0) Timer1->start(PollIntervalMs);
}

std::array<QWidget*, DealinProg::RunLockedCount> DealinProg::RunLockedButtons() const
{
    return {ui->cmdPrev, ui->cmdNext,   ui->cmdFirst, ui->cmdLast,  ui->cmdDeal,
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

std::array<QLabel*, 4> DealinProg::CountBoxes() const
{
    return {ui->lblCnt_0, ui->lblCnt_1, ui->lblCnt_2, ui->lblCnt_3};
}

void DealinProg::DealHand()
{
    if (RefusedByFirmware()) return;
    RunningSequence running(*this);
    // The board-number check below lets events through: nothing may start,
    // move or close meanwhile.
    const ButtonStates buttonsBefore = LockRunButtons();
    Timer1->stop();
    QString codes =
        QStringLiteral("%1,%2 ").arg(ui->Start_from_box->isChecked() ? 1 : 0).arg(ui->Check_board->isChecked() ? 1 : 0);
    const auto logLine = [&codes] { return BoardLogLine(CurrentBoard, codes); };
    if (!LinkInStep()) return AbortRun(logLine(), true);

    // A reply read since this board began shows no run in progress: only
    // then is a busy answer to the set-up this board's start.
    bool machineIdle = idleShownByStart_;
    idleShownByStart_ = false;
    BoardGate gate = BoardGate::Open;
    if (ui->Check_board->isChecked()) gate = CheckBoardNumber(codes, machineIdle);
    if (gate == BoardGate::Open && !machineIdle) gate = GateOfMachineFree();
    if (gate != BoardGate::Open) return RefuseBoard(gate, buttonsBefore, logLine());

    BeginBoardRun();
    const SetBeforeRun before{CurrentBoardRecord(), LastBoard, BoardSetModified};
    RunFailure failure = RunFailure::None;
    if (!RunBoardOnMachine(before.board, codes, failure)) return AbortRun(logLine(), true);
    const bool finished = TakeBoardResult(before, failure, codes);
    WriteLogLine(logLine());
    ShowRunFailure(failure);
    if (finished) OfferNextBoard();
    SetReadyButtons();
    EndRun(true);
}

// The board number is read until a query tied to its answer reads the
// current board or the tries run out, and the operator answers a failed check.
DealinProg::BoardGate DealinProg::CheckBoardNumber(QString& codes, bool& machineIdle)
{
    for (;;) {
        bool agreed = false;
        const BoardGate gate = QueryBoardNumber(machineIdle, agreed);
        if (gate != BoardGate::Open) return gate;
        if (agreed) return BoardGate::Open;
        const ErrorQuestion question = ErrorQuestion::BoardCheck(BoardNumberRead, CurrentBoard);
        const ErrorAnswer answer = AskErrorDialog(this, question);
        codes += QStringLiteral("%1,%2,%3 ")
                     .arg(static_cast<int>(question.mode))
                     .arg(BoardNumberRead)
                     .arg(static_cast<int>(answer));
        CurrentClock().PumpEvents();
        if (answer == ErrorAnswer::ContinueOrTryAgain) continue;
        if (answer == ErrorAnswer::Cancel) return BoardGate::Cancelled;
        return BoardGate::Open;
    }
}

// The board passes on an answer that reads it and is tied to its query: a
// late or replayed answer naming the board never passes, however often it
// comes. An answer not tied counts as not read. `agreed` says whether the
// board passed before the tries ran out; `machineIdle` whether a tied answer
// showed the machine free (a running machine answers the query busy).
DealinProg::BoardGate DealinProg::QueryBoardNumber(bool& machineIdle, bool& agreed)
{
    for (int tries = 0; tries <= 5; ++tries) {
        if (tries > 0) WaitMs(100);
        // A reply that never came must not leave an earlier board's number to match.
        const auto query = [] {
            BoardNumberRead = 0;
            BuildCommand(MachineCommand::BoardNumber, {BoardNumberPage, 0});
        };
        if (!SequenceExchange(query)) return BoardGate::LinkLost;
        if (ReplyIsBusy()) {
            // A late busy answer of the run before is not this machine's state.
            const BoardGate gate = GateOfMachineFree();
            if (gate != BoardGate::Open) return gate;
            continue;
        }
        const bool tied = BoardAnswerTiedToQuery();
        if (CommunicationLost == 1) return BoardGate::LinkLost;
        if (!tied) {
            BoardNumberRead = 0;
            continue;
        }
        machineIdle = true;
        if (BoardNumberRead == CurrentBoard) {
            agreed = true;
            return BoardGate::Open;
        }
    }
    agreed = false;
    return BoardGate::Open;
}

// A status poll right behind the answer, with what the device holds kept:
// only the poll's own status shows that nothing stood behind the answer. An
// answer that was an earlier reply has the query's own reply behind it, which
// the poll reads and fails as out of step. That reply ties the board to the
// query too when it names the same board: a reader slower than the read
// time-out answers the query sent again behind its answer to the first. A
// poll that failed is sent again, as after any failed reply, so that the link
// is in step for the next query.
bool DealinProg::BoardAnswerTiedToQuery()
{
    const std::uint8_t boardRead = BoardNumberRead;
    const auto poll = [] { BuildCommand(MachineCommand::Status, {0}); };
    poll();
    SendCommandFrameBehindReply();
    ParseMachineReply();
    // A frame read out of step stays in RxReply.
    const bool sameBoardBehind = ReplyStatus == ReplyOutOfStep && RxReply[0] == MachineReply::BoardNumber &&
                                 (RxReply[1] & CountBits) == BoardNumberPage && BoardCodeTable[RxReply[2]] == boardRead;
    CheckCommFailure();
    if (CommunicationLost == 1) return false;
    DisplayState();
    if (ReplyStatus == ReplyGood) return true;
    SettleLink();
    SequenceExchange(poll);
    return sameBoardBehind && CommunicationLost == 0;
}

DealinProg::BoardGate DealinProg::GateOfMachineFree()
{
    const auto free = MachineFreeForSetup();
    if (!free) return BoardGate::LinkLost;
    return *free == MachineFree::Busy ? BoardGate::MachineBusy : BoardGate::Open;
}

void DealinProg::RefuseBoard(BoardGate gate, const ButtonStates& before, const QString& logLine)
{
    switch (gate) {
    case BoardGate::Open: return;
    case BoardGate::LinkLost: return AbortRun(logLine, true);
    case BoardGate::MachineBusy: return RefuseWhileMachineBusy(before, logLine);
    case BoardGate::Cancelled:
        UnlockRunButtons(before);
        ShowCopyButtonsOfCurrentCopy();
        return AbortRun(logLine, true);
    }
}

// The screen as a run begins: the clock, the buttons, empty red counts.
void DealinProg::BeginBoardRun()
{
    DealStartTime = MillisecondsSinceMidnight() / 1000.0;
    runTimed_ = true;
    PollBusy = 1;
    SetRunningButtons();
    CurrentClock().PumpEvents();
    MachineErrorCode = 0;
    for (QLabel* box : CountBoxes()) {
        box->setText(QString());
        Paint(box, 255, 0, 0);
        box->repaint();
    }
    PocketCount.fill(0);
}

// The set-up frame of `board` (a deal) or of the current board (a read) and
// the machine's work after it; the card options go into `codes`. False when
// the link is lost.
bool DealinProg::RunBoardOnMachine(const BoardRecord& board, QString& codes, RunFailure& failure)
{
    if (ReadMode == 0)
        BuildDealPayload(board);
    else
        BuildReadPayload(CurrentBoard, ui->read_mode1->isChecked());
    runPayload_ = SetupPayload();
    const std::uint8_t setupCode = ReadMode == 0 ? MachineCommand::DealSetup : MachineCommand::ReadSetup;
    codes += CardOptionsCodes(SelectedCardOptions());
    const auto setupFrame = [this, setupCode](std::uint8_t phase) {
        return [this, setupCode, phase] { BuildSetupBytes(setupCode, phase, SelectedCardOptions()); };
    };
    if (!SequenceExchange(setupFrame(SetupStart), true)) return false;
    return FollowRun(codes, setupFrame(SetupContinue), true, PocketCountsOf(runPayload_), WholeDeckRun(DeckCardsRead),
                     failure);
}

// A read goes into the set only when proven the run's own; one not proven
// leaves the set as it was before the run (`before`: the board, LastBoard and
// the changed flag). True when the board is done; its codes then end with " OK".
bool DealinProg::TakeBoardResult(const SetBeforeRun& before, RunFailure& failure, QString& codes)
{
    // The end was taken only with the cards read proven the run's own.
    if (ReadMode != 0 && MachineErrorCode == 0 && failure == RunFailure::None)
        ApplyBoardCardsReply(boardCardsReply_.data(), CurrentBoard);
    if (ReadMode != 0 && failure != RunFailure::None) {
        CurrentBoardRecord() = before.board;
        LastBoard = before.lastBoard;
        BoardSetModified = before.modified;
    }
    const bool finished = MachineErrorCode == 0 && failure == RunFailure::None;
    if (finished) {
        codes += QStringLiteral(" OK");
        if (ReadMode != 0) codes += QStringLiteral("  ") + BoardToText(CurrentBoardRecord(), 0);
    }
    return finished;
}

// A board done: its statistics, then Deal next, or the question at the end of the range.
void DealinProg::OfferNextBoard()
{
    ComputeBoardStats(CurrentBoardRecord());
    if (CurrentBoard < SubRangeLast || CurrentCopy < CopiesToDeal()) {
        ui->Deal_next->setEnabled(true);
        ui->Deal_next->setFocus();
    } else {
        RunEndOfRangeQuestion();
    }
}

bool DealinProg::FollowRun(QString& codes, const std::function<void()>& continueFrame, bool longFrame,
                           const PocketCounts& expected, const RunCards& cards, RunFailure& failure)
{
    // Reading fetches the cards that went to each pocket, kept aside until
    // the run proves them its own, then the card status.
    std::vector<std::function<void()>> fetches;
    if (ReadMode != 0)
        fetches.push_back([this] {
            boardCardsFetched_ = false;
            BuildCommand(MachineCommand::BoardCards, {0});
        });
    fetches.push_back([] { BuildCommand(MachineCommand::CardStatus, {0}); });
    const RunExchanges exchanges{
        .expected = expected,
        .endFetches = fetches,
        .stopFetches = fetches,
        .replies = Replies(),
        .cardsPlaced =
            [this, &cards] {
                return CardStatusCountsRun(std::span<const std::uint8_t, 53>(CardStatus.data(), 53), cards) &&
                       (ReadMode == 0 || BoardReadProven());
            },
        .answerStop = [this, &codes](std::uint8_t code) { return AnswerMachineError(codes, code); },
        .continueFrame = continueFrame,
        .longContinue = longFrame,
    };
    const RunOutcome outcome = FollowRunToItsEnd(exchanges);
    failure = outcome.failure;
    // A stop not continued: the version query tells the machine to give the run up.
    if (outcome.kind == RunOutcome::Kind::Cancelled) RequestMachineInfo();
    return outcome.kind != RunOutcome::Kind::LinkLost;
}

// A machine error stopped the run (its stop proven): the dialog. Continue
// sets the machine busy again for the continue frame.
ErrorAnswer DealinProg::AnswerMachineError(QString& codes, std::uint8_t code)
{
    // Reading: the board keeps the cards read before the stop, when they are this run's.
    if (ReadMode != 0 && BoardReadProven()) ApplyBoardCardsReply(boardCardsReply_.data(), CurrentBoard);
    codes += QLatin1Char(' ') + QString::number(code);
    DisplayHand(1);
    const ErrorAnswer answer = AskErrorDialog(this, ErrorQuestion::MachineError(code));
    WaitMs(300);
    CurrentClock().PumpEvents();
    if (answer == ErrorAnswer::ContinueOrTryAgain) {
        RunState = RunStateBusy;
        DisplayState();
    }
    return answer;
}

bool DealinProg::BoardReadProven() const
{
    return boardCardsFetched_ && BoardCardsAgree(boardCardsReply_.data(), CardStatus, runPayload_);
}

// The ready state after a board or sort that reached its set-up frame.
void DealinProg::EndRun(bool redrawBoard)
{
    runTimed_ = false;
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
        const int answer =
            MsgBox(Messages[MsgLastBoardDealtSave], MsgStyle::YesNo | MsgStyle::Information, QStringLiteral("Reading"));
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
    if (MainWindowView* window = CurrentMainWindow()) window->menuSave_Click();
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
    runTimed_ = true;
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
    const auto abort = [this] {
        runTimed_ = false;
        PollBusy = 0;
    };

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
    if (!LinkInStep()) return abort();
    const auto free = idleShown ? std::optional(MachineFree::Idle) : MachineFreeForSetup();
    if (!free) return abort();
    if (*free == MachineFree::Busy) {
        ShowMachineStillBusy();
        SetSortReadyButtons();
        abort();
        Timer1->start(PollIntervalMs);
        return;
    }
    RunFailure failure = RunFailure::None;
    if (!SequenceExchange(sortFrame(SetupStart))) return abort();
    if (!FollowRun(codes, sortFrame(SetupContinue), false, SortPocketCounts, WholeDeckRun(SortCardsRead), failure))
        return abort();
    if (MachineErrorCode == 0 && failure == RunFailure::None) codes += QStringLiteral(" OK");
    WriteLogLine(QStringLiteral("  Sort: ") + codes);
    ShowRunFailure(failure);
    SetSortReadyButtons();
    EndRun(false);
}

void DealinProg::SetSortReadyButtons()
{
    ui->cmdSortBreak->setEnabled(false);
    ui->cmdSort->setEnabled(true);
    ui->cmdExit->setEnabled(true);
}
