// Three boards dealt, read or sorted one after the other under one fault aimed
// at each write: a reply dropped, doubled, damaged, answered busy, late or
// played again, and bursts of replies played again. Judged by what the
// machine did: the pockets of every board logged OK, the machine's own stops
// and the dialogs that showed them.
#include "dealing_runs_fixture.h"

#include "link/machine_link.h"
#include "machine_screens/run_watch.h"
#include "support/reply_fault_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Press = ErrorDialogScript::Press;

constexpr std::uint8_t PlannedStop = 40;
constexpr int PlannedStopCard = 19;
constexpr int RunsOfASession = 3;

struct Session {
    const char* name;
    std::int16_t readMode = 0;
    std::uint8_t sortMode = 0;
    // Error 40 at card 19 of every run, answered Continue.
    bool stopInEveryRun = false;
};

class RunFaultsTest : public DealingRunsTest {
protected:
    // Runs three boards (or sorts) under `fault` aimed at write `write` from
    // the first run's start and returns what went wrong; `writes` gets the
    // number of writes the session took.
    CaseOutcome SessionUnder(const Session& session, const AimedFault& fault, int write, int* writes = nullptr)
    {
        screen.reset();
        CloseMachineLink();
        DealSequence = 0;
        machine = SimulatedMachine();
        if (session.readMode)
            for (int board = 1; board <= 4; ++board) BoardSet[board] = BoardRecord{};
        ScriptedPrompts boxes;
        boxes.unscriptedAnswer = MsgResult::No;
        // The fixture's script answers every dialog.
        errorDialogs.whenUnscripted = Press::ContinueWhereOffered;
        const qsizetype dialogsBefore = errorDialogs.Codes().size();
        OpenAndIdentify(session.readMode, session.sortMode);
        writes_.Begin(machine);
        machine.config.replyFaults = writes_.Aim(fault, write);

        CaseOutcome outcome;
        static const QRegularExpression runLine(QStringLiteral("^  (\\d{3} : |Sort: )"));
        int done = 0;
        for (int press = 0; press < 2 * RunsOfASession && done < RunsOfASession && ScreenOpen(); ++press) {
            if (!session.sortMode) {
                machine.RemoveBoard();
                machine.InsertBoard(Button("Deal_next")->isEnabled() ? CurrentBoard + 1 : CurrentBoard);
            }
            if (session.stopInEveryRun) machine.config.machineErrors = {{.card = PlannedStopCard, .code = PlannedStop}};
            machine.PressStartButton();
            bool logged = false;
            for (int tick = 0; tick < 20 && !logged && ScreenOpen(); ++tick) {
                const qsizetype before = LogLines().size();
                screen->Timer1_Timer();
                if (ScreenOpen() && machine.Running()) outcome.Wrong("a run let go while the machine deals on");
                for (const QString& line : LogLines().mid(before)) {
                    if (!runLine.match(line).hasMatch()) continue;
                    logged = true;
                    if (!LoggedOkLiesWhole(line)) outcome.Wrong("logged OK, the pockets do not hold it");
                    if (line.contains(QStringLiteral(" OK"))) ++done;
                }
            }
        }
        if (writes) *writes = writes_.Count(machine);

        const auto& log = machine.config.errorLog;
        const int stops = static_cast<int>(std::accumulate(log.begin(), log.end(), 0u));
        for (std::size_t code = 0; code < log.size(); ++code)
            if (log[code] != 0 && code != PlannedStop)
                outcome.Wrong("the machine stopped with error " + std::to_string(code));
        const int shown = static_cast<int>(errorDialogs.Codes().size() - dialogsBefore);
        if (ScreenOpen() && shown > stops) outcome.Wrong("a stop shown twice");
        if (ScreenOpen() && shown < stops) outcome.Wrong("a stop never shown");
        if (done < RunsOfASession) NotAllDone(outcome, boxes);
        return outcome;
    }

    // Why a session did not run its boards or sorts to their end.
    void NotAllDone(CaseOutcome& outcome, const ScriptedPrompts& boxes) const
    {
        if (!ScreenOpen()) return outcome.Note("the link lost");
        const QString last = boxes.boxes().empty() ? QString() : boxes.boxes().back().text;
        if (last.contains(QStringLiteral("still busy with an earlier job")))
            return outcome.Note("refused: the machine said twice it ran");
        outcome.Wrong("not all done: " + last.simplified().toStdString());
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
    {"deal"},       {"deal, a stop on every board", 0, 0, true},
    {"read", 1},    {"read, a stop on every board", 1, 0, true},
    {"sort", 0, 1}, {"sort, a stop in every sort", 0, 1, true},
};

// The replies to the last three exchanges of the first board or sort (its
// fetches and the poll that ties them; the done before them when there is one
// fetch) played again six writes later, in place of the next one's first
// poll and fetches: the next board or sort ends only when the machine has
// dealt it, and its stop shows once.
TEST_F(RunFaultsTest, TheEndOfABoardPlayedAgainNeverEndsTheNext)
{
    AimedFault burst{"the end played again 6 later", {}};
    for (int reply = 0; reply < 3; ++reply)
        burst.faults.push_back({.frame = reply, .kind = ReplyFaultKind::Replay, .releaseAfter = 6});
    for (const Session& session : Sessions) {
        SCOPED_TRACE(session.name);
        ASSERT_TRUE(SessionUnder(session, {}, 0).wrongs.empty());
        // The card-status query and the poll right behind it close each run.
        const int closing = writes_.FirstWhere(machine, [](const ReceivedFrame& frame) {
            return frame.code() == MachineCommand::CardStatus;
        }) + 1;
        const CaseOutcome outcome = SessionUnder(session, burst, closing - 2);
        EXPECT_TRUE(outcome.wrongs.empty()) << outcome.wrongs.front();
        // Reading, the board-cards and card-status replies played again meet
        // two polls in a row out of step: the link is lost, and said so.
        if (!session.readMode) {
            EXPECT_TRUE(outcome.notes.empty()) << outcome.notes.front();
        }
    }
}

// A seeded sample of the sweep, every write aimed at: every board logged OK
// lies whole in the pockets, no run is taken as ended while the machine deals
// on, one dialog for each stop, and every board or sort is done unless the
// link was lost.
TEST_F(RunFaultsTest, ASeededSweepOfSingleFaultsAtEveryWrite)
{
    for (const Session& session : Sessions) {
        const SweepTally tally = Sweep(session, SingleReplyFaults(), {.perWrite = 1, .seed = 69});
        EXPECT_EQ(tally.Wrong(), 0) << session.name << ": " << tally.Report();
    }
}

TEST_F(RunFaultsTest, ASeededSweepOfReplayedBurstsAtEveryWrite)
{
    for (const Session& session : Sessions) {
        const SweepTally tally = Sweep(session, ReplayedBursts(), {.perWrite = 1, .seed = 69});
        EXPECT_EQ(tally.Wrong(), 0) << session.name << ": " << tally.Report();
    }
}

// What a card status must say of a run's cards for its end to be taken: a
// machine that reads two cards at one place, a card not at all or beyond the
// run's places, or a card the run did not hold, has not proven the run; the
// order it read them in is its own.
TEST(RunCardsCounted, EachCardOfTheRunReadOnceAmongItsPlaces)
{
    std::array<std::uint8_t, 53> whole{};
    for (std::size_t card = 1; card <= 52; ++card) whole[card] = static_cast<std::uint8_t>(53 - card);
    RunCards stack = WholeDeckRun(52);
    stack.inRun.fill(false);
    stack.cardsRead = 2;
    stack.inRun[7] = stack.inRun[9] = true;
    std::array<std::uint8_t, 53> stackRead{};
    stackRead[7] = 2;
    stackRead[9] = 1;
    const auto with = [](std::array<std::uint8_t, 53> positions, std::size_t card, std::uint8_t place) {
        positions[card] = place;
        return positions;
    };
    const struct {
        const char* name;
        std::array<std::uint8_t, 53> positions;
        RunCards cards;
        bool counted;
    } cases[] = {
        {"a whole deck", whole, WholeDeckRun(52), true},
        {"a card not read", with(whole, 5, 0), WholeDeckRun(52), false},
        {"two cards at one place", with(whole, 5, whole[6]), WholeDeckRun(52), false},
        {"a place beyond the run's", with(whole, 5, 53), WholeDeckRun(52), false},
        {"four decks, read last late in the feed", with(whole, 5, 200), WholeDeckRun(208), true},
        {"a stack in the order expected", stackRead, stack, true},
        {"a stack in another order", with(with(stackRead, 7, 1), 9, 2), stack, true},
        {"a card not in the run read", with(stackRead, 8, 3), stack, false},
    };
    for (const auto& c : cases) EXPECT_EQ(CardStatusCountsRun(c.positions, c.cards), c.counted) << c.name;
}

// The whole sweep, for the figures: every fault at every write of each
// session (run by hand with --gtest_also_run_disabled_tests; it takes minutes).
TEST_F(RunFaultsTest, DISABLED_TheWholeSweepForItsFigures)
{
    PrintWholeSweeps("dealing", Sessions,
                     [this](const Session& session, const std::vector<AimedFault>& faults, SweepSample sample) {
                         return Sweep(session, faults, sample);
                     });
}

}  // namespace
