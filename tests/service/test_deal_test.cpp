// The test deal of a flashed deck against the simulated machine: the set-up
// and poll frames, a deck dealt through, stops on a card that name the card
// the deck had there, the error dialog's Continue and Cancel, the window's
// Cancel, and a lost link.
#include "service/test_deal_form.h"

#include "service_fixture.h"
#include "support/error_dialog_script.h"
#include "support/operator_press.h"

#include "core/messages.h"
#include "generator/log_lines.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "machine_screens/deal_sequence.h"
#include "maintenance_common/test_deal.h"
#include "platform/settings.h"
#include "protocol/machine_protocol.h"

#include <QProgressBar>

namespace {

class TestDealTest : public ServiceLinkTest {
protected:
    void Run()
    {
        TestDealStarted = 0;
        window.show();
        window.Form_Activate();
    }

    // A case's own machine, its link open as the maintenance screen leaves
    // it, and an empty log.
    static void OpenLinkTo(SimulatedMachine& caseMachine)
    {
        CloseMachineLink();
        SetMachineApiForTesting(&caseMachine);
        OpenMachineLink(MaintenanceLinkTimeout);
        QFile::remove(LogFilePath);
    }

    TestDealForm window;
};

TEST(FlashedDeck, PlaceGivesTheCard)
{
    const std::pair<int, const char*> cases[] = {{1, "2S"},  {8, "9S"},  {9, "TS"},  {13, "AS"}, {14, "2H"},
                                                 {18, "6H"}, {36, "JD"}, {52, "AC"}, {53, "C"}};
    for (const auto& [place, card] : cases) EXPECT_EQ(FlashedDeckCard(place), QString::fromLatin1(card)) << place;
}

TEST(TestDealSetup, CardOptionsGoIntoBytes2And6)
{
    const struct {
        CardOptions options;
        int byte2;
        int byte6;
        const char* logged;
    } cases[] = {
        {{0, 0, 0, 0}, 0x00, 0, "0,0,0,0"}, {{2, 1, 2, 1}, 0x2D, 0, "2,1,2,1"}, {{6, 0, 1, 2}, 0x66, 5, "6,0,1,2"},
        {{1, 1, 2, 2}, 0x17, 6, "1,1,2,2"}, {{0, 0, 0, 2}, 0x06, 4, "0,0,0,2"},
    };
    for (const auto& c : cases) {
        BuildTestDealSetup(c.options, false, 3);
        EXPECT_EQ(TxCmd[2], c.byte2) << c.logged;
        EXPECT_EQ(TxCmd[6], c.byte6) << c.logged;
        EXPECT_EQ(CardOptionsCodes(c.options), QString::fromLatin1(c.logged));
    }
    // A resume frame takes the guard pair of the deal sequence.
    BuildTestDealSetup({}, true, 2);
    EXPECT_EQ((std::array<int, 6>{TxCmd[0], TxCmd[1], TxCmd[3], TxCmd[4], TxCmd[5], TxCmd[8]}),
              (std::array<int, 6>{MachineCommand::DealSetup, 1, 2, SetupTableOne[2], SetupTableTwo[2], 4}));
}

TEST_F(TestDealTest, ADeckDealtThroughPassesWithTheOptionsHandedOver)
{
    ToolCardOptions = {2, 1, 2, 1};
    LoadExpectedOrder();
    machine.FeedCards(FlashedDeck());
    // Each status the window reads moves the bar: the polls go 50 ms apart.
    std::vector<std::int64_t> pollTimes;
    QObject::connect(window.findChild<QProgressBar*>(QStringLiteral("TestDealProgress")), &QProgressBar::valueChanged,
                     &window, [&] { pollTimes.push_back(clock.MonotonicMs()); });
    Run();

    const auto setups = FramesOf(MachineCommand::DealSetup);
    ASSERT_EQ(setups.size(), 1u);
    const auto& b = setups[0].bytes;
    EXPECT_EQ(setups[0].length, LongFrameLength);
    EXPECT_EQ((std::array<int, 7>{b[0], b[1], b[2], b[3], b[4], b[5], b[6]}),
              (std::array<int, 7>{MachineCommand::DealSetup, 0, 0x2D, 0, SetupTableOne[0], SetupTableTwo[0], 0}));
    for (std::size_t card = 8; card < 60; ++card) EXPECT_EQ(b[card], 4);
    for (const ReceivedFrame& poll : FramesOf(MachineCommand::Status)) EXPECT_EQ(poll.bytes[1], 0);
    EXPECT_EQ(machine.PocketCards(Pocket::North), FlashedDeck());
    EXPECT_EQ(TestDealStarted, 1);
    EXPECT_EQ(TestDealMismatch, 0);
    EXPECT_TRUE(TestDealCardText.isEmpty());
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("   Test Deal 2,1,2,1 OK")});
    EXPECT_EQ(window.findChild<QProgressBar*>(QStringLiteral("TestDealProgress"))->value(), 100);
    ASSERT_GE(pollTimes.size(), 2u);
    for (std::size_t poll = 1; poll < pollTimes.size(); ++poll)
        EXPECT_GE(pollTimes[poll] - pollTimes[poll - 1], 50) << poll;
    EXPECT_EQ(NextStepAfterTestDeal(), AfterTestDeal::OfferAnotherDeal);
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_FALSE(window.isVisible());

    // A second activation of the same showing does nothing.
    const int frames = machine.ReceivedFrameCount();
    window.Form_Activate();
    EXPECT_EQ(machine.ReceivedFrameCount(), frames);
}

// The machine stops at card N (a recognition error planned there, or a card
// out of the flashed order): the card named is the N-th of the flashed deck.
TEST_F(TestDealTest, AStopOnACardNamesTheCardTheDeckHadThere)
{
    const struct {
        int card;
        std::uint8_t code;  // 0: a card out of order at that place
        const char* expected;
        const char* logged;
    } cases[] = {
        {18, 30, "6H", "   Test Deal 0,0,0,0 30 expected: 6H"}, {1, 62, "2S", "   Test Deal 0,0,0,0 62 expected: 2S"},
        {27, 54, "2D", "   Test Deal 0,0,0,0 54 expected: 2D"}, {40, 0, "2C", "   Test Deal 0,0,0,0 62 expected: 2C"},
        {52, 0, "AC", "   Test Deal 0,0,0,0 54 expected: AC"},  // the last card a second 2S
    };
    for (const auto& c : cases) {
        SimulatedMachine fresh;
        OpenLinkTo(fresh);
        std::vector<std::uint8_t> deck = FlashedDeck();
        if (c.code != 0)
            fresh.config.machineErrors.push_back({c.card, c.code});
        else if (c.card < 52)
            std::swap(deck[static_cast<std::size_t>(c.card - 1)], deck[51]);
        else
            deck[51] = deck[0];
        fresh.FeedCards(deck);
        LoadExpectedOrder();
        TestDealForm dialog;
        TestDealStarted = 0;
        dialog.Form_Activate();

        EXPECT_EQ(dialog.TestDealCardCount, c.card - 1) << c.expected;
        EXPECT_EQ(TestDealCardText, QString::fromLatin1(c.expected));
        EXPECT_EQ(TestDealMismatch, 1);
        EXPECT_EQ(LogLines(), QStringList{QString::fromLatin1(c.logged)});
        EXPECT_TRUE(prompts.boxes().empty());
        // The maintenance screen asks for the stopped card and offers a service file.
        EXPECT_EQ(NextStepAfterTestDeal(), AfterTestDeal::AskStoppedCard);
        CloseMachineLink();
    }
    SetMachineApiForTesting(&machine);
}

// An end the machine never proves: its card status misses a card (the
// machine's counts), or a busy answer stands before every card status (only
// the link). The operator is told which, nothing says OK, and the
// maintenance screen offers no other deal.
TEST_F(TestDealTest, AnEndNeverProvenTellsTheOperatorAndPassesNothing)
{
    const struct {
        const char* name;
        int unreportedCard;
        int busyCardStatuses;
        const char* told;
    } cases[] = {
        {"a card the card status misses", 5, 0, "did not confirm that the whole deck went to pocket 4"},
        {"every card status answered busy", 0, 8, "the link failed to bring back its proof"},
    };
    for (const auto& c : cases) {
        SimulatedMachine fresh;
        OpenLinkTo(fresh);
        fresh.config.unreportedCard = c.unreportedCard;
        for (int frame = 1; frame <= c.busyCardStatuses; ++frame)
            fresh.config.replyFaults.push_back({.frame = frame,
                                                .kind = ReplyFaultKind::Earlier,
                                                .command = MachineCommand::CardStatus,
                                                .earlier = {MachineReply::Busy, 0, 0, 0, 0, 0, 0}});
        fresh.FeedCards(FlashedDeck());
        LoadExpectedOrder();
        const std::size_t boxesBefore = prompts.boxes().size();
        TestDealForm dialog;
        TestDealStarted = 0;
        dialog.Form_Activate();

        EXPECT_EQ(fresh.PocketCards(Pocket::North), FlashedDeck()) << c.name;
        EXPECT_EQ(prompts.boxes().size(), boxesBefore + 1) << c.name;
        const QString told = prompts.boxes().size() > boxesBefore ? prompts.boxes().back().text : QString();
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.told))) << c.name;
        EXPECT_EQ(LogLines(), QStringList{QStringLiteral("   Test Deal 0,0,0,0")}) << c.name;
        EXPECT_EQ(TestDealMismatch, 0) << c.name;
        EXPECT_EQ(NextStepAfterTestDeal(), AfterTestDeal::End) << c.name;
        CloseMachineLink();
    }
    SetMachineApiForTesting(&machine);
}

TEST(TestDealStop, TheOfferNamesTheErrorOrBothCards)
{
    TestDealCardText = QStringLiteral("JS");
    const QString wrongCard = TestDealStopMessage(0x3E, QStringLiteral("QS"));
    EXPECT_TRUE(wrongCard.contains(QStringLiteral("The QS was recognised but JS was expected.")));
    EXPECT_TRUE(wrongCard.contains(QStringLiteral("Click OK to generate Service File.")));
    const QString error = TestDealStopMessage(30, QStringLiteral("QS"));
    EXPECT_TRUE(error.contains(QStringLiteral("Error 30 was encountered during Test Deal.")));
    EXPECT_TRUE(error.contains(QStringLiteral("Click OK to generate Service File.")));
}

TEST_F(TestDealTest, ContinueAfterAMachineErrorResumesTheDeal)
{
    DealSequence = 2;
    machine.config.machineErrors.push_back({20, 58});  // board not fitted
    ErrorDialogScript errorDialogs;
    errorDialogs.Answer(ErrorDialogScript::Press::Continue);
    Run();

    EXPECT_EQ(errorDialogs.Codes(), QStringList{QStringLiteral("Error Code: 58")});
    EXPECT_TRUE(errorDialogs.AllAnswered());
    const auto setups = FramesOf(MachineCommand::DealSetup);
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ((std::array<int, 4>{setups[1].bytes[1], setups[1].bytes[3], setups[1].bytes[4], setups[1].bytes[5]}),
              (std::array<int, 4>{1, 2, SetupTableOne[2], SetupTableTwo[2]}));
    EXPECT_EQ(machine.PocketCards(Pocket::North).size(), 52u);
    EXPECT_EQ(TestDealMismatch, 0);
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("   Test Deal 0,0,0,0 58 OK")});
}

TEST_F(TestDealTest, CancelAsksTheMachineToStopAndTheErrorDialogEndsTheTest)
{
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("TestDealProgress"));
    QObject::connect(bar, &QProgressBar::valueChanged, &window, [this](int value) {
        if (value > 0) PressButton(window, "TestDealCancel");
    });
    ErrorDialogScript errorDialogs;
    errorDialogs.Answer(ErrorDialogScript::Press::Cancel);
    Run();

    const auto polls = FramesOf(MachineCommand::Status);
    ASSERT_GE(polls.size(), 2u);
    EXPECT_EQ(polls[0].bytes[1], 0);
    EXPECT_EQ(polls[1].bytes[1], 1);
    EXPECT_EQ(errorDialogs.Codes(), QStringList{QStringLiteral("Error Code: 57")});
    EXPECT_TRUE(errorDialogs.AllAnswered());
    EXPECT_EQ(TestDealMismatch, 0);
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("   Test Deal 0,0,0,0 57 Cancel")});
    EXPECT_EQ(NextStepAfterTestDeal(), AfterTestDeal::End);
    EXPECT_EQ(FramesOf(MachineCommand::DealSetup).size(), 1u);
}

TEST_F(TestDealTest, ALostLinkWhilePollingShowsOneBoxAndCountsAsAMismatch)
{
    machine.config.replyFaults.push_back({2, ReplyFaultKind::Drop, MachineCommand::Status});
    machine.config.replyFaults.push_back({3, ReplyFaultKind::Drop, MachineCommand::Status});
    Run();

    EXPECT_EQ(FramesOf(MachineCommand::Status).size(), 3u);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLostCommunicationMaintenance]);
    EXPECT_EQ(CommunicationLost, 1);
    EXPECT_EQ(TestDealMismatch, 1);
    // The box is logged too, then the test's line without a result word.
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("   Test Deal 0,0,0,0"));
    EXPECT_FALSE(window.isVisible());
    // The maintenance screen stops there instead of asking the machine again.
    EXPECT_EQ(NextStepAfterTestDeal(), AfterTestDeal::LinkLost);
}

}  // namespace
