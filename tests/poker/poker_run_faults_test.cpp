// A poker deal's four runs, and two decks read one after the other, under one
// fault aimed at each write, with the simulated operator putting the piles
// back between the runs: a reply dropped, doubled, damaged, answered busy,
// late or played again, and bursts of replies played again. Judged by what
// the machine did: North's pile slot by slot, the machine's own stops and the
// dialogs that showed them.
#include "poker_fixture.h"

#include "core/messages.h"
#include "link/machine_link.h"
#include "support/error_dialog_script.h"
#include "support/reply_fault_sweep.h"
#include "support/scripted_prompts.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Press = ErrorDialogScript::Press;

const QString AllDealt = QStringLiteral("   All Deals was successfully dealt    ");
const QString AllRead = QStringLiteral("   All Deals was successfully read    ");
constexpr std::uint8_t PlannedStop = 40;
constexpr int PlannedStopCard = 19;

struct Session {
    const char* name;
    // Two decks read into an empty order of two deals, else deal 1 of a
    // one-deal order dealt in its four runs.
    bool reading = false;
    // Error 40 at card 19 of every run, answered Continue.
    bool stopInEveryRun = false;
};

class PokerRunFaultsTest : public PokerScreenTest {
protected:
    // Runs the session under `fault` aimed at write `write` from its first
    // run's first write; `writes` gets the number of writes it took.
    CaseOutcome SessionUnder(const Session& session, const AimedFault& fault, int write, int* writes = nullptr)
    {
        screen.reset();
        CloseMachineLink();
        machine = SimulatedMachine();
        machine.config.simulatedOperator = true;
        ScriptedPrompts boxes;
        boxes.unscriptedAnswer = MsgResult::Ok;
        ErrorDialogScript dialogs;
        dialogs.whenUnscripted = Press::ContinueWhereOffered;
        OpenAndIdentify();
        Generate(session.reading ? 2 : 1, session.reading);
        writes_.Begin(machine);
        machine.config.replyFaults = writes_.Aim(fault, write);

        CaseOutcome outcome;
        const auto planStop = [&] {
            if (session.stopInEveryRun) machine.config.machineErrors = {{.card = PlannedStopCard, .code = PlannedStop}};
        };
        // Between two commands of the screen nothing of a run goes on.
        const auto letGo = [&] {
            if (UsbHandle != -1 && machine.Running()) outcome.Wrong("a run let go while the machine deals on");
        };
        if (session.reading)
            ReadTwoDecks(planStop, letGo, outcome);
        else
            DealFourRuns(planStop, letGo, outcome, boxes);
        if (writes) *writes = writes_.Count(machine);

        const auto& log = machine.config.errorLog;
        const int stops = static_cast<int>(std::accumulate(log.begin(), log.end(), 0u));
        for (std::size_t code = 0; code < log.size(); ++code)
            if (log[code] != 0 && code != PlannedStop)
                outcome.Wrong("the machine stopped with error " + std::to_string(code));
        const int shown = static_cast<int>(dialogs.Codes().size());
        if (UsbHandle != -1 && shown > stops) outcome.Wrong("a stop shown twice");
        if (UsbHandle != -1 && shown < stops) outcome.Wrong("a stop never shown");
        const QString done = session.reading ? AllRead : AllDealt;
        if (std::none_of(boxes.boxes().begin(), boxes.boxes().end(),
                         [&done](const ShownBox& box) { return box.text == done; }))
            NotDone(outcome, boxes);
        return outcome;
    }

    // Why a session did not end with its final box.
    void NotDone(CaseOutcome& outcome, const ScriptedPrompts& boxes) const
    {
        if (UsbHandle == -1) return outcome.Note("the link lost");
        const QString last = boxes.boxes().empty() ? QString() : boxes.boxes().back().text;
        if (last == Messages[MsgMachineStillBusy]) return outcome.Note("refused: the machine said twice it ran");
        outcome.Wrong("not done: " +
                      (last.isEmpty() ? Control<QLabel>("Label1")->text() : last).simplified().toStdString());
    }

    // FirstDeal, then the polls through which the operator starts runs 2 to 4.
    void DealFourRuns(const std::function<void()>& planStop, const std::function<void()>& letGo, CaseOutcome& outcome,
                      const ScriptedPrompts& boxes)
    {
        const auto dealt = [&boxes] {
            return std::any_of(boxes.boxes().begin(), boxes.boxes().end(),
                               [](const ShownBox& box) { return box.text == AllDealt; });
        };
        planStop();
        PressButton(*screen, "FirstDeal");
        letGo();
        for (int tick = 0; tick < 120 && UsbHandle != -1 && screen->PokerTimer1->isActive() && !dealt(); ++tick) {
            if (machine.config.machineErrors.empty()) planStop();
            screen->PokerTimer1_Timer();
            letGo();
        }
        if (dealt() && !(DealOnNorth(1) && machine.PocketCards(Pocket::North).size() == 52u))
            outcome.Wrong("the deal told dealt, North does not hold it");
    }

    // Read, then Read Next: each deal read is the deck as the machine read it.
    void ReadTwoDecks(const std::function<void()>& planStop, const std::function<void()>& letGo, CaseOutcome& outcome)
    {
        for (int deal = 1; deal <= 2; ++deal) {
            const char* button = deal == 1 ? "Read" : "ReadNext";
            if (UsbHandle == -1 || !On(button)) return;
            planStop();
            PressButton(*screen, button);
            letGo();
            const bool filled = screen->PokerOrder[static_cast<std::size_t>(deal)][1] != 0;
            if (filled && !(DealOnNorth(deal) && machine.PocketCards(Pocket::North).size() == 52u))
                outcome.Wrong("a deal told read, not the deck read");
        }
    }

    SweepTally Sweep(const Session& session, const std::vector<AimedFault>& faults, SweepSample sample)
    {
        return SweepEveryWrite(session.name, faults, sample, [&](const AimedFault& fault, int write, int* writes) {
            return SessionUnder(session, fault, write, writes);
        });
    }

    SessionWrites writes_;
};

const Session Sessions[] = {
    {"a deal's four runs"},
    {"a deal's four runs, a stop in every run", false, true},
    {"two decks read", true},
    {"two decks read, a stop in each", true, true},
};

// A stop already answered comes again: the replies that showed it (its last
// status alone, with the fetch before it, with both statuses that reported
// it) played again 3 to 6 exchanges after Continue, and the resume answered
// by an earlier done with the run's own counts. One dialog for the one stop
// of each run, and no run taken as ended while the machine deals on.
TEST_F(PokerRunFaultsTest, AStopAlreadyAnsweredOpensNoSecondDialogAndAContinueAnsweredDoneIsNoEnd)
{
    const Session& session = Sessions[1];
    ASSERT_TRUE(SessionUnder(session, {}, 0).wrongs.empty());
    const int resume = writes_.FirstWhere(machine, [](const ReceivedFrame& frame) {
        return frame.code() == MachineCommand::DealSetup && frame.bytes[1] == SetupContinue;
    });
    ASSERT_GT(resume, 4);
    std::vector<std::pair<AimedFault, int>> cases;
    for (int replies = 1; replies <= 4; ++replies)
        for (int late = 3; late <= 6; ++late) {
            AimedFault burst{
                std::to_string(replies) + " replies before the resume played again " + std::to_string(late) + " later",
                {}};
            for (int reply = 0; reply < replies; ++reply)
                burst.faults.push_back({.frame = reply, .kind = ReplyFaultKind::Replay, .releaseAfter = late});
            cases.emplace_back(burst, resume - replies);
        }
    // Run 1 puts 9, 9, 10 and 24 cards in South, West, East and North.
    cases.push_back({{"the resume answered by an earlier done",
                      {{.frame = 0,
                        .kind = ReplyFaultKind::Earlier,
                        .earlier = {MachineReply::Status, MachineDone, 9, 9, 10, 24, 0}}}},
                     resume});
    for (const auto& [fault, write] : cases) {
        const CaseOutcome outcome = SessionUnder(session, fault, write);
        EXPECT_TRUE(outcome.wrongs.empty()) << fault.name << ": " << outcome.wrongs.front();
        EXPECT_TRUE(outcome.notes.empty()) << fault.name << ": " << outcome.notes.front();
    }
}

// A seeded sample of the sweep, every write aimed at: no run taken as ended
// while the machine deals on or before its cards are where the screen says,
// one dialog for each stop, no stop of the machine's own on a stack built
// wrong, every deal dealt or read to its end unless the link was lost.
TEST_F(PokerRunFaultsTest, ASeededSweepOfSingleFaultsAtEveryWrite)
{
    for (const Session& session : Sessions) {
        const SweepTally tally = Sweep(session, SingleReplyFaults(), {.perWrite = 2, .seed = 69});
        EXPECT_EQ(tally.Wrong(), 0) << session.name << ": " << tally.Report();
    }
}

TEST_F(PokerRunFaultsTest, ASeededSweepOfReplayedBurstsAtEveryWrite)
{
    for (const Session& session : Sessions) {
        const SweepTally tally = Sweep(session, ReplayedBursts(), {.perWrite = 2, .seed = 69});
        EXPECT_EQ(tally.Wrong(), 0) << session.name << ": " << tally.Report();
    }
}

// The whole sweep, for the figures: every fault at every write of each
// session (run by hand with --gtest_also_run_disabled_tests; it takes minutes).
TEST_F(PokerRunFaultsTest, DISABLED_TheWholeSweepForItsFigures)
{
    PrintWholeSweeps("poker", Sessions,
                     [this](const Session& session, const std::vector<AimedFault>& faults, SweepSample sample) {
                         return Sweep(session, faults, sample);
                     });
}

}  // namespace
