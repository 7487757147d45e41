// Test deals of the flashed deck one after the other, as the maintenance
// screen offers them, under one fault aimed at each write: a reply dropped,
// doubled, damaged, answered busy, late or played again, and bursts of
// replies played again. Judged by what the machine did: pocket 4's pile card
// by card, the machine's own stops against the dialogs shown, the log line
// and what the window leaves for the maintenance screen.
#include "service/test_deal_form.h"

#include "service_fixture.h"
#include "support/error_dialog_script.h"
#include "support/reply_fault_sweep.h"

#include "generator/log_lines.h"
#include "link/machine_link.h"
#include "maintenance_common/test_deal.h"
#include "protocol/machine_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Press = ErrorDialogScript::Press;

// A stop the operator continues (board not fitted): 25 to 54 are card stops.
constexpr std::uint8_t PlannedStop = 58;
constexpr int PlannedStopCard = 19;
constexpr std::uint8_t CardStop = 30;
constexpr int CardStopCard = 40;

// One deal of the flashed deck: the machine's errors planned in it, and how
// its log line ends.
struct Deck {
    std::vector<MachineErrorPlan> errors;
    const char* logged;
};

struct Session {
    const char* name;
    std::vector<Deck> decks;
};

const Deck DealtThrough{{}, " OK"};
const Deck StopContinued{{{PlannedStopCard, PlannedStop}}, " 58 OK"};
const Deck StopThenCardStop{{{PlannedStopCard, PlannedStop}, {CardStopCard, CardStop}}, " 58 30 expected: 2C"};

const Session Sessions[] = {
    {"two decks dealt through", {DealtThrough, DealtThrough}},
    {"two decks, a stop continued in each", {StopContinued, StopContinued}},
    {"a deck dealt through, then a stop continued and a card stop", {DealtThrough, StopThenCardStop}},
};

class TestDealFaultsTest : public ServiceLinkTest {
protected:
    // Runs the session's decks under `fault` aimed at write `write` from the
    // first deck's expected order; `writes` gets the number of writes taken.
    CaseOutcome SessionUnder(const Session& session, const AimedFault& fault, int write, int* writes = nullptr)
    {
        CloseMachineLink();
        machine = SimulatedMachine();
        OpenMachineLink(MaintenanceLinkTimeout);
        CommunicationLost = 0;
        QFile::remove(LogFilePath);
        ScriptedPrompts boxes;
        boxes.unscriptedAnswer = MsgResult::Ok;
        ErrorDialogScript dialogs;
        dialogs.whenUnscripted = Press::ContinueWhereOffered;
        writes_.Begin(machine);
        machine.config.replyFaults = writes_.Aim(fault, write);

        CaseOutcome outcome;
        int nonCardStops = 0;
        for (const Deck& deck : session.decks) {
            nonCardStops += static_cast<int>(std::count_if(
                deck.errors.begin(), deck.errors.end(), [](const MachineErrorPlan& e) { return !IsCardStop(e.code); }));
            if (!DealOneDeck(deck, outcome)) break;
        }
        if (writes) *writes = writes_.Count(machine);

        const auto& log = machine.config.errorLog;
        for (std::size_t code = 0; code < log.size(); ++code)
            if (log[code] != 0 && code != PlannedStop && code != CardStop)
                outcome.Wrong("the machine stopped with error " + std::to_string(code));
        const int shown = static_cast<int>(dialogs.Codes().size());
        if (CommunicationLost == 0 && shown > static_cast<int>(log[PlannedStop])) outcome.Wrong("a stop shown twice");
        if (CommunicationLost == 0 && shown < static_cast<int>(log[PlannedStop])) outcome.Wrong("a stop never shown");
        if (CommunicationLost == 0 && static_cast<int>(log[PlannedStop]) != nonCardStops)
            outcome.Wrong("the planned stops did not all happen");
        for (const ShownBox& box : boxes.boxes())
            if (box.text != Messages[MsgLostCommunicationMaintenance])
                outcome.Wrong("a box: " + box.text.simplified().toStdString());
        return outcome;
    }

    // One deal in the window, judged by the machine. False when the session
    // cannot go on: the link lost, or the maintenance screen would not offer
    // another deal.
    bool DealOneDeck(const Deck& deck, CaseOutcome& outcome)
    {
        // As the maintenance screen sets up each deal.
        TestDealMismatch = 0;
        LoadExpectedOrder();
        machine.FeedCards(FlashedDeck());
        machine.config.machineErrors = deck.errors;
        const qsizetype linesBefore = LogLines().size();
        {
            TestDealForm window;
            TestDealStarted = 0;
            window.show();
            window.Form_Activate();
        }
        if (CommunicationLost != 0) {
            outcome.Note("the link lost");
            return false;
        }
        if (machine.Running()) outcome.Wrong("the window closed while the machine deals on");
        const QStringList lines = LogLines().mid(linesBefore);
        const QString expected = QStringLiteral("   Test Deal 0,0,0,0") + QString::fromLatin1(deck.logged);
        if (lines != QStringList{expected}) outcome.Wrong("logged: " + lines.join(QLatin1Char('|')).toStdString());
        const std::vector<std::uint8_t>& north = machine.PocketCards(Pocket::North);
        const bool ok = !lines.isEmpty() && lines.last().endsWith(QStringLiteral(" OK"));
        if (ok) {
            if (north != FlashedDeck()) outcome.Wrong("logged OK, pocket 4 does not hold the flashed deck");
            if (TestDealMismatch != 0 || NextStepAfterTestDeal() != AfterTestDeal::OfferAnotherDeal)
                outcome.Wrong("logged OK, not offered again");
        }
        if (!TestDealCardText.isEmpty()) {
            // The card named is the one after pocket 4's pile, where the machine stopped.
            std::vector<std::uint8_t> dealt = FlashedDeck();
            dealt.resize(std::min(dealt.size(), north.size()));
            if (north != dealt || !IsCardStop(machine.StatusCode()) ||
                TestDealCardText != FlashedDeckCard(static_cast<int>(north.size()) + 1))
                outcome.Wrong("a card named where the machine did not stop");
            if (TestDealMismatch != 1) outcome.Wrong("a card stop not left for the maintenance screen");
        }
        return ok;
    }

    SweepTally Sweep(const Session& session, const std::vector<AimedFault>& faults, SweepSample sample)
    {
        return SweepEveryWrite(session.name, faults, sample, [&](const AimedFault& fault, int write, int* writes) {
            return SessionUnder(session, fault, write, writes);
        });
    }

    SessionWrites writes_;
};

// At a card stop, a late report of an earlier deal's stop on the same code
// (at another card) comes in place of the poll that closes the stop's
// fetch: the card named is the one where the machine stopped this time.
TEST_F(TestDealFaultsTest, AnEarlierStopOnTheSameCodeNamesNoCardFromItsCount)
{
    const Session cardStop{"a card stop", {{{{CardStopCard, CardStop}}, " 30 expected: 2C"}}};
    ASSERT_TRUE(SessionUnder(cardStop, {}, 0).wrongs.empty());
    const int closing = writes_.FirstWhere(machine, [](const ReceivedFrame& frame) {
        return frame.code() == MachineCommand::CardStatus;
    }) + 1;
    constexpr std::uint8_t earlierCount = 17;
    const AimedFault earlierStop{"an earlier stop's report",
                                 {{.frame = 0,
                                   .kind = ReplyFaultKind::Earlier,
                                   .earlier = {MachineReply::Status, CardStop, 0, 0, 0, earlierCount, 0}}}};
    const CaseOutcome outcome = SessionUnder(cardStop, earlierStop, closing);
    EXPECT_TRUE(outcome.wrongs.empty()) << outcome.wrongs.front();
    EXPECT_TRUE(outcome.notes.empty()) << outcome.notes.front();
    EXPECT_EQ(TestDealCardText, QStringLiteral("2C"));
}

// A seeded sample of the sweep, every write aimed at: every deck logged OK
// lies whole and in order in pocket 4, the card named at a card stop is the
// one after pocket 4's pile, one dialog for each of the machine's stops, no
// window closed while the machine deals on.
TEST_F(TestDealFaultsTest, ASeededSweepOfSingleFaultsAtEveryWrite)
{
    for (const Session& session : Sessions) {
        const SweepTally tally = Sweep(session, SingleReplyFaults(), {.perWrite = 2, .seed = 69});
        EXPECT_EQ(tally.Wrong(), 0) << session.name << ": " << tally.Report();
    }
}

TEST_F(TestDealFaultsTest, ASeededSweepOfReplayedBurstsAtEveryWrite)
{
    for (const Session& session : Sessions) {
        const SweepTally tally = Sweep(session, ReplayedBursts(), {.perWrite = 2, .seed = 69});
        EXPECT_EQ(tally.Wrong(), 0) << session.name << ": " << tally.Report();
    }
}

// The whole sweep, for the figures: every fault at every write of each
// session (run by hand with --gtest_also_run_disabled_tests).
TEST_F(TestDealFaultsTest, DISABLED_TheWholeSweepForItsFigures)
{
    PrintWholeSweeps("test deal", Sessions,
                     [this](const Session& session, const std::vector<AimedFault>& faults, SweepSample sample) {
                         return Sweep(session, faults, sample);
                     });
}

}  // namespace
