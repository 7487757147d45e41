// The simulated machine, driven through the link layer alone.
#include "simulator/simulated_machine.h"

#include "core/board.h"
#include "link/machine_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>

namespace {

using Payload = std::array<std::uint8_t, 52>;

class SimulatedMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMachineApiForTesting(&machine);
        OpenMachineLink(DealingLinkTimeout);
        ASSERT_NE(UsbHandle, -1);
    }

    void TearDown() override
    {
        CloseMachineLink();
        SetMachineApiForTesting(nullptr);
    }

    // One exchange of a short command; the reply must come back good.
    static void Send(std::initializer_list<std::uint8_t> bytes)
    {
        TxCmd.fill(0);
        std::copy(bytes.begin(), bytes.end(), TxCmd.begin());
        SendCommandFrame();
        ReadReplyFrame();
        ASSERT_EQ(ReplyStatus, ReplyGood);
    }

    static void Poll(std::uint8_t flags = 0) { Send({MachineCommand::Status, flags, 0x11, 0x22, 0x33, 0x44, 0x55}); }

    // A set-up (dealing, reading: long with its payload) or sort frame.
    static void SendSetup(std::uint8_t code, std::uint8_t startOrContinue, const Payload& payload = {},
                          std::uint8_t sequence = 2)
    {
        TxCmd.fill(0);
        TxCmd[0] = code;
        TxCmd[1] = startOrContinue;
        TxCmd[2] = 0x36;
        TxCmd[3] = sequence;
        TxCmd[4] = SetupTableOne[sequence % 4];
        TxCmd[5] = SetupTableTwo[sequence % 4];
        TxCmd[6] = 6;
        std::copy(payload.begin(), payload.end(), TxCmd.begin() + 8);
        if (code & LongFrameBit)
            SendLongCommandFrame();
        else
            SendCommandFrame();
        ReadReplyFrame();
        ASSERT_EQ(ReplyStatus, ReplyGood);
    }

    // Polls until the machine no longer runs; returns the number of polls.
    static int PollUntilStopped()
    {
        for (int polls = 1; polls <= 200; ++polls) {
            Poll();
            if (RxReply[1] <= MachineLastErrorCode) return polls;
        }
        ADD_FAILURE() << "the machine never stopped";
        return 0;
    }

    static std::array<int, 5> StatusCounts()
    {
        return {0, RxReply[2] & 0x3F, RxReply[3] & 0x3F, RxReply[4] & 0x3F, RxReply[5] & 0x3F};
    }

    SimulatedMachine machine;
};

// A shuffled complete deal in the board record's coding.
BoardRecord ShuffledBoard(unsigned seed)
{
    std::array<int, 52> cards{};
    for (int i = 0; i < 52; ++i) cards[i] = i + 1;
    std::mt19937 random(seed);
    std::shuffle(cards.begin(), cards.end(), random);
    BoardRecord board;
    for (int i = 0; i < 52; ++i) board.Holder[cards[i]] = static_cast<std::uint8_t>(i / 13 + 1);
    return board;
}

Payload DealingPayload(const BoardRecord& board)
{
    Payload payload{};
    for (int card = 1; card <= 52; ++card) {
        const int suit = (card - 1) / 13 + 1;
        const int rank = (card - 1) % 13 + 1;
        payload[static_cast<std::size_t>(MachineCardIndex(suit, rank) - 1)] = HandToMachine[board.Holder[card]];
    }
    return payload;
}

TEST_F(SimulatedMachineTest, DealsEachCardIntoThePocketTheSetUpAskedFor)
{
    const BoardRecord board = ShuffledBoard(7);
    const Payload payload = DealingPayload(board);
    SendSetup(MachineCommand::DealSetup, SetupStart, payload);
    EXPECT_EQ(RxReply[0], MachineReply::Busy);
    EXPECT_TRUE(machine.Running());

    EXPECT_GT(PollUntilStopped(), 1);
    EXPECT_EQ(RxReply[0], MachineReply::Status);
    EXPECT_EQ(RxReply[1], MachineDone);
    EXPECT_EQ(StatusCounts(), (std::array<int, 5>{0, 13, 13, 13, 13}));
    for (int pocket = 1; pocket <= 4; ++pocket) {
        ASSERT_EQ(machine.PocketCards(pocket).size(), 13u);
        for (std::uint8_t card : machine.PocketCards(pocket)) EXPECT_EQ(payload[card - 1u], pocket) << int(card);
    }
    // Every card is reported as handled, and the dealt board is counted.
    Send({MachineCommand::CardStatus, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(RxReply[0], MachineReply::CardStatus);
    for (int i = 1; i <= 52; ++i) EXPECT_EQ(RxReply[7 + i], 0) << i;
    Send({MachineCommand::Counters, 0, 0, 1, 2, 3, 4});
    EXPECT_EQ(RxReply[0], MachineReply::Counters);
    EXPECT_EQ(RxReply[11], 1);
    EXPECT_EQ(machine.Options(), 0x36);
}

TEST_F(SimulatedMachineTest, ReadsAFedDeckBackPocketByPocket)
{
    std::vector<std::uint8_t> deck;
    for (int card = 52; card >= 1; --card) deck.push_back(static_cast<std::uint8_t>((card * 11) % 52 + 1));
    machine.FeedCards(deck);
    // One card to each pocket in turn, North first.
    Payload payload{};
    const std::array<std::uint8_t, 4> order{Pocket::North, Pocket::West, Pocket::South, Pocket::East};
    for (int i = 0; i < 52; ++i) payload[i] = order[i % 4];

    SendSetup(MachineCommand::ReadSetup, SetupStart, payload);
    EXPECT_EQ(RxReply[0], MachineReply::LongStatus);
    EXPECT_EQ(RxReply[1], MachineRunning);
    PollUntilStopped();
    EXPECT_EQ(RxReply[1], MachineDone);

    Send({MachineCommand::BoardCards, 0, 1, 2, 3, 4, 5});
    ASSERT_EQ(RxReply[0], MachineReply::BoardCards);
    for (int position = 0; position < 52; ++position)
        EXPECT_EQ(RxReply[7 + deck[position]], order[position % 4]) << "card " << int(deck[position]);
}

TEST_F(SimulatedMachineTest, SortsFourDecksBySuit)
{
    SendSetup(MachineCommand::Sort, SetupStart);
    EXPECT_EQ(RxReply[0], MachineReply::Status);
    EXPECT_EQ(RxReply[1], MachineRunning);
    PollUntilStopped();
    EXPECT_EQ(RxReply[1], MachineDone);
    EXPECT_EQ(StatusCounts(), (std::array<int, 5>{0, 52, 52, 52, 52}));
    const std::array<int, 5> suitOfPocket{0, 3, 4, 2, 1};  // South diamonds, West clubs, East hearts, North spades
    for (int pocket = 1; pocket <= 4; ++pocket)
        for (std::uint8_t card : machine.PocketCards(pocket)) EXPECT_EQ(SuitOfMachineCard(card), suitOfPocket[pocket]);
}

TEST_F(SimulatedMachineTest, MachineErrorStopsTheRunAndContinueResumesIt)
{
    machine.config.machineErrors = {{20, 17}};
    const Payload payload = DealingPayload(ShuffledBoard(3));
    SendSetup(MachineCommand::DealSetup, SetupStart, payload);
    PollUntilStopped();
    EXPECT_EQ(RxReply[1], 17);
    const std::array<int, 5> counts = StatusCounts();
    EXPECT_EQ(counts[1] + counts[2] + counts[3] + counts[4], 19);
    Send({MachineCommand::CardStatus, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(std::count(RxReply.begin() + 8, RxReply.begin() + 60, 0), 19);
    EXPECT_EQ(std::count(RxReply.begin() + 8, RxReply.begin() + 60, 1), 33);

    SendSetup(MachineCommand::DealSetup, SetupContinue, payload);
    EXPECT_EQ(RxReply[0], MachineReply::Busy);
    PollUntilStopped();
    EXPECT_EQ(RxReply[1], MachineDone);
    EXPECT_EQ(StatusCounts(), (std::array<int, 5>{0, 13, 13, 13, 13}));
}

TEST_F(SimulatedMachineTest, BreakStopsARunAndAnInformationRequestAbandonsIt)
{
    SendSetup(MachineCommand::DealSetup, SetupStart, DealingPayload(ShuffledBoard(5)));
    Poll();
    EXPECT_EQ(RxReply[1], MachineRunning);
    Poll(PollFlag::Break);
    EXPECT_EQ(RxReply[1], 57);
    Poll();
    EXPECT_EQ(RxReply[1], 57);
    Send({MachineCommand::Version, 0, 1, 2, 3, 4, 5});
    Poll();
    EXPECT_EQ(RxReply[1], MachineDone);
    EXPECT_FALSE(machine.Running());
}

TEST_F(SimulatedMachineTest, CommandsThatNeedAStoppedMachineGetTheBusyReply)
{
    SendSetup(MachineCommand::DealSetup, SetupStart, DealingPayload(ShuffledBoard(9)));
    for (std::uint8_t command : {MachineCommand::CardStatus, MachineCommand::BoardCards, MachineCommand::BoardNumber,
                                 MachineCommand::Identity}) {
        Send({command, 4, 0, 1, 2, 3, 4});
        EXPECT_EQ(RxReply[0], MachineReply::Busy) << int(command);
    }
    Send({MachineCommand::Version, 0, 0, 1, 2, 3, 4});
    EXPECT_EQ(RxReply[0], MachineReply::Version);
    EXPECT_TRUE(machine.Running());
}

TEST_F(SimulatedMachineTest, RefusesASetUpThatItsFirmwareDoesNotAccept)
{
    const Payload good = DealingPayload(ShuffledBoard(1));
    Payload noHolder = good;
    noHolder[30] = 0;
    const struct {
        const char* name;
        std::uint8_t tableOne;
        Payload payload;
    } cases[] = {{"wrong constant", static_cast<std::uint8_t>(SetupTableOne[2] ^ 1), good},
                 {"card without a pocket", SetupTableOne[2], noHolder}};
    for (const auto& c : cases) {
        TxCmd.fill(0);
        TxCmd[0] = MachineCommand::DealSetup;
        TxCmd[3] = 2;
        TxCmd[4] = c.tableOne;
        TxCmd[5] = SetupTableTwo[2];
        std::copy(c.payload.begin(), c.payload.end(), TxCmd.begin() + 8);
        SendLongCommandFrame();
        ReadReplyFrame();
        ASSERT_EQ(ReplyStatus, ReplyGood) << c.name;
        EXPECT_EQ(RxReply[0], MachineReply::Status) << c.name;
        EXPECT_GE(RxReply[1], 1) << c.name;
        EXPECT_LE(RxReply[1], MachineLastErrorCode) << c.name;
        EXPECT_FALSE(machine.Running()) << c.name;
    }
}

TEST_F(SimulatedMachineTest, BoardNumberReaderReportsTheInsertedBoard)
{
    const auto read = [](std::uint8_t page = BoardNumberPage) {
        Send({MachineCommand::BoardNumber, page, 0, 9, 9, 9, 9});
        EXPECT_EQ(RxReply[0], MachineReply::BoardNumber);
        EXPECT_EQ(RxReply[1], page);
        return RxReply[2];
    };
    EXPECT_EQ(read(), 0) << "no board";
    machine.InsertBoard(13);
    EXPECT_EQ(read(), BoardReaderCode(13));
    EXPECT_EQ(read(3), 0) << "other page";
    machine.InsertBoard(0);
    EXPECT_EQ(read(), 0) << "unreadable label";
    machine.InsertBoard(75);
    EXPECT_EQ(read(), 0) << "beyond the labels";
    machine.InsertBoard(7);
    machine.config.unreadableBoardReads = 2;
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(read(), BoardReaderCode(7));
}

TEST_F(SimulatedMachineTest, StartButtonAndBoardSensorShowInTheStatusFlags)
{
    Poll();
    EXPECT_EQ(RxReply[6], 0);
    machine.InsertBoard(1);
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::BoardSensed | StatusFlag::SettleRestart);
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::BoardSensed);

    // The button stays pressed until a poll echoes it.
    machine.PressStartButton();
    Poll(PollFlag::BoardSensedEcho);
    EXPECT_EQ(RxReply[6], StatusFlag::BoardSensed | StatusFlag::StartSignal);
    Poll(PollFlag::StartEcho | PollFlag::BoardSensedEcho);
    EXPECT_EQ(RxReply[6], StatusFlag::BoardSensed);

    // A board that has been dealt no longer asks to be dealt.
    SendSetup(MachineCommand::DealSetup, SetupStart, DealingPayload(ShuffledBoard(2)));
    PollUntilStopped();
    EXPECT_EQ(RxReply[6], 0);
    machine.RemoveBoard();
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::SettleRestart);
}

TEST_F(SimulatedMachineTest, AnswersIdentityVersionAndCounterRequests)
{
    machine.config.serialNumber = 0x1234;
    machine.config.hardwareId = 0x0104;
    machine.config.firmwareMajor = 2;
    machine.config.firmwareMinor = 0x69;
    machine.config.boardsDealt = 0x01020304;

    Send({MachineCommand::Identity, 1, 9, 9, 9, 9, 9});
    EXPECT_EQ((std::array<std::uint8_t, 6>{RxReply[0], RxReply[1], RxReply[2], RxReply[3], RxReply[4], RxReply[5]}),
              (std::array<std::uint8_t, 6>{0x12, 1, 0x12, 0x34, 0x01, 0x04}));
    Send({MachineCommand::Identity, 2, 9, 9, 9, 9, 9});
    EXPECT_EQ(RxReply[1], 2);

    Send({MachineCommand::Version, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(RxReply[1], 2);
    EXPECT_EQ(RxReply[2], 0x69);
    EXPECT_EQ(RxReply[5], machine.config.flashId);

    Send({MachineCommand::Counters, 0, 0, 9, 9, 9, 9});
    EXPECT_EQ(RxReply[2], 0);
    EXPECT_EQ((std::array<std::uint8_t, 4>{RxReply[8], RxReply[9], RxReply[10], RxReply[11]}),
              (std::array<std::uint8_t, 4>{1, 2, 3, 4}));

    Send({MachineCommand::Test, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(RxReply[0], MachineReply::TestData);
}

TEST_F(SimulatedMachineTest, UnknownCommandsAndDamagedFramesGetNoReply)
{
    TxCmd.fill(0);
    TxCmd[0] = 0x7F;
    SendCommandFrame();
    ReadReplyFrame();
    EXPECT_EQ(ReplyStatus, ReplyShort);
    EXPECT_EQ(machine.ReceivedFrames().back().code(), 0x7F);

    std::array<std::uint8_t, 8> damaged{0x19, 0, 0, 0, 0, 0, 0, 0x00};
    std::uint32_t written = 0;
    machine.SI_Write(UsbHandle, damaged.data(), 8, written);
    EXPECT_EQ(machine.RejectedFrameCount(), 1);
    EXPECT_EQ(machine.PendingReplyBytes(), 0u);
}

}  // namespace
