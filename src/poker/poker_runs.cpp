// The poker screen's machine runs: the four runs of a deal and the read of a
// deck, each set up, followed to the end the machine confirms, and turned
// into the next stack, the deal read or the state before the first run.
#include "poker/poker.h"

#include "core/messages.h"
#include "core/widget_state.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/error_disp.h"
#include "machine_screens/run_watch.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "poker/poker_exchange.h"
#include "poker/poker_parts.h"
#include "protocol/machine_protocol.h"
#include "ui_poker.h"

#include <span>

using namespace PokerScreen;

bool Poker::RunExchange(const std::function<void()>& build, bool longFrame)
{
    lastRunReply_ = Exchange(build, longFrame);
    CheckCommFailure();
    return CommunicationLost != 1;
}

// The poker screen offers the card index alone; the other options stay standard.
CardOptions Poker::SelectedCardOptions() const
{
    return {.cardIndex = LargeIndexSelected() ? LargeIndex : StandardIndex};
}

void Poker::RunPokerSequence(std::int16_t cardCount, RunKind kind)
{
    sequenceRunning_ = true;
    LockCommands();
    CommunicationLost = 0;
    FlushLink();
    // An abandoned run leaves the tables as they were: a read-back fetched at
    // a stop is not the run's.
    const PokerCardTable readBackBefore = ReadBackPosition;
    const RunOutcome outcome = RunOnMachine(cardCount);
    UnlockCommands();
    sequenceRunning_ = false;
    lastRunEnd_ = outcome.kind == RunOutcome::Kind::Ended ? RunEnd::EndedClean : RunEnd::Abandoned;
    if (lastRunEnd_ == RunEnd::EndedClean) return;
    ReadBackPosition = readBackBefore;
    // After a lost link the window is already closing.
    if (CommunicationLost == 1) return;
    if (outcome.kind == RunOutcome::Kind::Failed) ShowRunFailure(outcome.failure, kind);
    ShowReadyForFirstRun();
    ui->CancelDeal->setEnabled(false);
    PokerTimer1->start(PollIntervalMs);
}

// The run's set-up, then the machine's work followed to the end it confirms
// (machine_screens/run_watch.h): the end proven by a read-back of this run's
// cards, each stop proven before its dialog.
RunOutcome Poker::RunOnMachine(std::int16_t cardCount)
{
    if (!RunExchange([&] { BuildExpectedOrderCommand(cardCount, *this); }, true)) return {RunOutcome::Kind::LinkLost};
    // A machine that answers the order busy may still run an earlier job:
    // its polls would follow that job to its end as if it were this run. A
    // busy answer may as well be a late reply: the machine's own status says
    // which, and a machine found free takes the order again.
    if (lastRunReply_.good && lastRunReply_.code == MachineReply::Busy) {
        const std::optional<bool> running = MachineRunsAJob(Replies(), BuildPokerPollCommand);
        if (!running) return {RunOutcome::Kind::LinkLost};
        const bool ordered = !*running && RunExchange([&] { BuildExpectedOrderCommand(cardCount, *this); }, true);
        if (CommunicationLost == 1) return {RunOutcome::Kind::LinkLost};
        if (!ordered || (lastRunReply_.good && lastRunReply_.code == MachineReply::Busy)) {
            MsgBox(Messages[MsgMachineStillBusy], MsgStyle::Exclamation, DealingErrorTitle);
            return {RunOutcome::Kind::Cancelled};
        }
    }
    const CardOptions options = SelectedCardOptions();
    const auto setup = [this, options](bool resume) {
        return [this, options, resume] { BuildDealSetupCommand(resume, options, *this); };
    };
    if (!RunExchange(setup(false), true)) return {RunOutcome::Kind::LinkLost};
    const RunCards cards = PokerRunCards(*this, cardCount);
    const RunExchanges exchanges{
        .expected = PocketCountsOf(std::span(PocketOfCard).subspan(1, DeckCards)),
        .endFetches = {BuildReadBackCommand, BuildBoardDataCommand},
        .stopFetches = {BuildReadBackCommand},
        .replies = Replies(),
        .cardsPlaced =
            [this, &cards] {
                return CardStatusCountsRun(std::span<const std::uint8_t, 53>(ReadBackPosition.data(), 53), cards);
            },
        .answerStop =
            [this](std::uint8_t code) {
                // Escape and the close box answer Cancel: they abandon the run
                // at every error, not only at the first one of a run.
                const ErrorAnswer answer = AskErrorDialog(this, ErrorQuestion::MachineError(code));
                CurrentClock().PumpEvents();
                if (answer == ErrorAnswer::ContinueOrTryAgain) RunState = RunStateBusy;
                return answer;
            },
        .continueFrame = setup(true),
        .longContinue = true,
    };
    const RunOutcome outcome = FollowRunToItsEnd(exchanges);
    if (outcome.kind == RunOutcome::Kind::Cancelled) {
        RedrawDeal();
        // The version query tells the machine to give up the stopped run.
        RunExchange([] { BuildCommand(MachineCommand::Version, {0}); });
        RunState = RunStateIdle;
    }
    return outcome;
}

ScreenReplies Poker::Replies()
{
    return {.read = [this]() -> const std::uint8_t* {
                return ReadPokerReply(*this).good ? LastPokerReply().data() : nullptr;
            },
            .linkLost =
                [this] {
                    CheckCommFailure();
                    return CommunicationLost == 1;
                }};
}

namespace {

// What a run that failed tells the operator: what was seen (the machine's
// counts, or only the link), in the words of a deal's runs or of a read.
const QString RunNotConfirmed = QStringLiteral(
    "   Quorvel did not confirm that every card of the run went to its pocket. "
    "Please gather the whole deck and start again with the first run.    ");
const QString RunLinkFailed = QStringLiteral(
    "   Quorvel reported the run done, but the link failed to bring back its proof. "
    "Please gather the whole deck and start again with the first run.    ");
const QString ReadNotConfirmed = QStringLiteral(
    "   Quorvel did not confirm where it read each card. The deal was not stored. "
    "Please feed the whole deck again and read the deal again.    ");
const QString ReadLinkFailed = QStringLiteral(
    "   Quorvel reported the deck read, but the link failed to bring back where it read each card. "
    "The deal was not stored. Please feed the whole deck again and read the deal again.    ");

}  // namespace

void Poker::ShowRunFailure(RunFailure failure, RunKind kind)
{
    const bool link = failure == RunFailure::Link;
    const QString& text = kind == RunKind::Reading ? (link ? ReadLinkFailed : ReadNotConfirmed)
                                                   : (link ? RunLinkFailed : RunNotConfirmed);
    MsgBox(text, MsgStyle::Exclamation, DealingErrorTitle);
}

void Poker::LockCommands()
{
    pollWasActive_ = PokerTimer1->isActive();
    PokerTimer1->stop();
    lockedControls_.clear();
    for (QWidget* control : {static_cast<QWidget*>(ui->Generate),
                             static_cast<QWidget*>(ui->Read),
                             static_cast<QWidget*>(ui->ReadNext),
                             static_cast<QWidget*>(ui->NextDeal),
                             static_cast<QWidget*>(ui->FirstDeal),
                             static_cast<QWidget*>(ui->SecondDeal),
                             static_cast<QWidget*>(ui->ThirdDeal),
                             static_cast<QWidget*>(ui->FourthDeal),
                             static_cast<QWidget*>(ui->CancelDeal),
                             static_cast<QWidget*>(ui->First),
                             static_cast<QWidget*>(ui->Prevoius),
                             static_cast<QWidget*>(ui->Nextd),
                             static_cast<QWidget*>(ui->Last),
                             static_cast<QWidget*>(ui->Poker_Load),
                             static_cast<QWidget*>(ui->Poker_Save),
                             static_cast<QWidget*>(ui->Poker_Print),
                             static_cast<QWidget*>(ui->Poker_print_setup),
                             static_cast<QWidget*>(ui->Test),
                             static_cast<QWidget*>(ui->Random),
                             static_cast<QWidget*>(ui->Empty_set),
                             static_cast<QWidget*>(ui->Number_deals),
                             static_cast<QWidget*>(ui->Card_Index_st),
                             static_cast<QWidget*>(ui->Card_Index_j)}) {
        lockedControls_.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
}

void Poker::UnlockCommands()
{
    for (const auto& [control, enabled] : lockedControls_) control->setEnabled(enabled);
    lockedControls_.clear();
    if (pollWasActive_) PokerTimer1->start(PollIntervalMs);
}

// ------------------------------------------------------------ runs

// Run 1 of the current deal: the deck is fed whole and the deal's cards go to
// East, West and South by their slots, the rest to North.
void Poker::FirstDeal_Click()
{
    if (const int slot = FirstEmptySlot(Current())) {
        MsgBox(QStringLiteral("   Deal %1 has no card in slot %2. It cannot be dealt.    ").arg(CurrentDeal).arg(slot),
               MsgStyle::Critical, PokerTitle);
        ui->NextDeal->setEnabled(false);
        UpdateNavButtons();
        return;
    }
    ui->Label1->setText(QStringLiteral(" First Run running..."));
    ui->Label3->clear();
    // Loading another order would leave the cards in the pockets without a deal to follow.
    SetEnabled({ui->Generate, ui->Read, ui->NextDeal, ui->FirstDeal, ui->CancelDeal, ui->Poker_Load}, false);
    DisableNavButtons();
    PokerTimer1->stop();
    PrepareFirstRun(*this);
    if (!DealRun(WholeDeckCards)) return;
    CollectPocketLists(*this, PokerCardValues);
    BuildNextStackAfterFirstRun(*this);
    ShowPokerDeal(DealtSlots);
    SetEnabled({ui->Generate, ui->Read, ui->NextDeal, ui->FirstDeal, ui->ThirdDeal, ui->FourthDeal}, false);
    SetEnabled({ui->SecondDeal, ui->CancelDeal}, true);
    ui->SecondDeal->setFocus();
    ui->Label1->setText(QStringLiteral(" First Run done. Put cards from EWS back to the feeder."));
    ui->Label3->setText(QStringLiteral(" E on the top , S on the bottom.  Start second run"));
    PokerTimer1->start(PollIntervalMs);
}

// One run of a deal, `cards` cards: true when it ended clean. An abandoned
// run leaves the screen waiting for the operator again (unless the link is
// lost, where the screen is closing).
bool Poker::DealRun(std::int16_t cards)
{
    RunPokerSequence(cards);
    if (lastRunEnd_ == RunEnd::EndedClean) return true;
    if (CommunicationLost == 1) return false;
    PokerTimer1->start(PollIntervalMs);
    UpdateNavButtons();
    return false;
}

// Runs 2 to 4 of the current deal: the piles that the operator put back on
// the feeder are sorted on the next digit of their slots; run 4 stacks them
// all on the North pile.
void Poker::SecondDeal_Click() { LaterRun(2); }
void Poker::ThirdDeal_Click() { LaterRun(3); }
void Poker::FourthDeal_Click() { LaterRun(4); }

void Poker::LaterRun(int run)
{
    static const QString running[] = {{},
                                      {},
                                      QStringLiteral(" Second Run running..."),
                                      QStringLiteral(" Third Run running..."),
                                      QStringLiteral(" Fourth run running...")};
    QPushButton* const runButtons[] = {nullptr, ui->FirstDeal, ui->SecondDeal, ui->ThirdDeal, ui->FourthDeal};
    ui->Label1->setText(running[run]);
    ui->Label3->clear();
    SetEnabled({ui->Generate, ui->Read, runButtons[run], ui->CancelDeal}, false);
    PokerTimer1->stop();
    const std::int16_t cards = PrepareLaterRun(*this, run);
    if (!DealRun(cards)) return;
    CollectPocketLists(*this, cards);
    if (run < 4) {
        static const QString done[] = {{},
                                       {},
                                       QStringLiteral(" Second run done. Put cards from EWS back to the feeder."),
                                       QStringLiteral(" Run Deal done. Put cards from EWS back to the feeder.")};
        static const QString next[] = {{},
                                       {},
                                       QStringLiteral(" E on the top , S on the bottom.  Start third run"),
                                       QStringLiteral(" E on the top , S on the bottom.  Start fourth run")};
        BuildNextStackAfterLaterRun(*this);
        ShowPokerDeal(run == 2 ? DealtSlots : AllSlots);
        SetEnabled({ui->Generate, ui->Read, ui->NextDeal, ui->FirstDeal, ui->SecondDeal, ui->ThirdDeal, ui->FourthDeal},
                   false);
        SetEnabled({runButtons[run + 1], ui->CancelDeal}, true);
        runButtons[run + 1]->setFocus();
        ui->Label1->setText(done[run]);
        ui->Label3->setText(next[run]);
        PokerTimer1->start(PollIntervalMs);
        return;
    }
    ShowPokerDeal(AllSlots);
    SetEnabled({ui->Generate, ui->FirstDeal, ui->Poker_Load}, true);
    SetEnabled({ui->Read, ui->SecondDeal, ui->ThirdDeal, ui->FourthDeal, ui->CancelDeal}, false);
    UpdateNavButtons();
    OfferNextDeal(ui->NextDeal, QStringLiteral(" Done... Ready for next deal"),
                  QStringLiteral(" Done... All deals dealt"),
                  QStringLiteral("   All Deals was successfully dealt    "));
    PokerTimer1->start(PollIntervalMs);
    UpdateNavButtons();
}

// A deal dealt or read to its end: `next` (Next Deal, Read Next) goes on to
// the next deal; after the order's last deal the operator is told that all
// are done and the screen is back at deal 1.
void Poker::OfferNextDeal(QPushButton* next, const QString& readyText, const QString& allDoneText,
                          const QString& allDoneBox)
{
    ui->Label3->clear();
    if (CurrentDeal < DealCount) {
        next->setEnabled(true);
        next->setFocus();
        ui->Label1->setText(readyText);
        return;
    }
    next->setEnabled(false);
    ui->Label1->setText(allDoneText);
    MsgBox(allDoneBox, MsgStyle::OkCancel, PokerTitle);
    BackToFirstDeal();
}

// After the last deal of the order: deal 1, whole, ready for run 1.
void Poker::BackToFirstDeal()
{
    CurrentDeal = 1;
    UpdateNavButtons();
    ShowPokerDeal(AllSlots);
    ui->Label1->setText(QStringLiteral("Ready for first run"));
    ui->Label3->clear();
}

// Reading a shuffled deck into the current, empty deal: the machine deals the
// whole deck into North and reports where it read each card.
void Poker::Read_Click()
{
    if (DealFilled(*this, CurrentDeal)) {
        MsgBox(QStringLiteral("   Current deal is not empty. Cannot Read    "), MsgStyle::OkCancel, PokerTitle);
        return;
    }
    ui->picReq->clear();
    ui->picReq1->clear();
    ui->Label1->setText(QStringLiteral(" Reading order..."));
    ui->Label3->clear();
    PrepareRead(*this);
    // The run locks the other commands and the poll for its length.
    RunPokerSequence(WholeDeckCards, RunKind::Reading);
    if (lastRunEnd_ == RunEnd::Abandoned) {
        if (CommunicationLost == 1) return;
        ui->picReq->clear();
        ui->picReq1->clear();
        SetEnabled({ui->Generate, ui->Read}, true);
        ui->Generate->setFocus();
        SetEnabled(
            {ui->ReadNext, ui->NextDeal, ui->FirstDeal, ui->SecondDeal, ui->ThirdDeal, ui->FourthDeal, ui->CancelDeal},
            false);
        ui->Label1->clear();
        ui->Label3->clear();
        UpdateNavButtons();
        return;
    }
    PokerSetPresent = 1;
    orderUnsaved_ = true;
    TakeReadOrder(*this);
    ShowPokerDeal(DealtSlots);
    ui->Generate->setEnabled(true);
    ui->Read->setEnabled(false);
    OfferNextDeal(ui->ReadNext, QStringLiteral(" Ready for next read"), QStringLiteral(" Done... All deals read"),
                  QStringLiteral("   All Deals was successfully read    "));
    SetEnabled({ui->NextDeal, ui->SecondDeal, ui->ThirdDeal, ui->FourthDeal, ui->CancelDeal}, false);
    ui->FirstDeal->setEnabled(true);
    PokerTimer1->start(PollIntervalMs);
    SetEnabled({ui->Poker_Save, ui->Poker_Print}, true);
    UpdateNavButtons();
}

void Poker::ReadNext_Click()
{
    if (CurrentDeal >= DealCount) return;
    ++CurrentDeal;
    UpdateNavButtons();
    ShowPokerDeal(AllSlots);
    Read_Click();
}

// The controls of the state before run 1 of the current deal.
void Poker::ShowReadyForFirstRun()
{
    ShowPokerDeal(DealtSlots);
    SetEnabled({ui->Generate, ui->Read, ui->FirstDeal, ui->Poker_Load}, true);
    SetEnabled({ui->NextDeal, ui->SecondDeal, ui->ThirdDeal, ui->FourthDeal}, false);
    ui->FirstDeal->setFocus();
    ui->Label1->setText(ReadyForFirstRun);
    ui->Label3->clear();
}

void Poker::CancelDeal_Click()
{
    ShowReadyForFirstRun();
    UpdateNavButtons();
    // The next poll clears the machine's start button: a start meant for the
    // abandoned deal's next run must not begin a first run on the piles put
    // back for it, and the machine learns that the runs are over.
    StartSignal = 2;
    PokerTimer1->start(PollIntervalMs);
}
