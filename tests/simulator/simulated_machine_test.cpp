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

// Each test drives its own simulated machine through the real link code: the fixture installs it
// as the machine API, and the helpers fill the global TxCmd, send it and read the answer into
// RxReply and ReplyStatus. Every exchange overwrites the previous reply, so a test must check
// RxReply before it sends again. The fatal assertions inside the helpers leave only the helper,
// not the test, which then goes on with whatever reply is there.
class SimulatedMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The machine has to be installed before the link opens, because opening already goes
        // through the installed API. If the handle check below fails, the test body is skipped but
        // TearDown still runs.
        SetMachineApiForTesting(&machine);
        OpenMachineLink(DealingLinkTimeout);
        ASSERT_NE(UsbHandle, -1);
    }

    void TearDown() override
    {
        // Close first, while the simulated machine is still the installed API; then drop the
        // pointer to it before the fixture, which owns the machine, is destroyed.
        CloseMachineLink();
        SetMachineApiForTesting(nullptr);
    }

    // One exchange of a short command; the reply must come back good.
    static void Send(std::initializer_list<std::uint8_t> bytes)
    {
        // Clearing the whole buffer keeps bytes of an earlier long frame out of this one. The
        // callers pass seven bytes, which leaves the eighth of the short frame free for the link.
        TxCmd.fill(0);
        std::copy(bytes.begin(), bytes.end(), TxCmd.begin());
        SendCommandFrame();
        ReadReplyFrame();
        ASSERT_EQ(ReplyStatus, ReplyGood);
    }

    // A poll does more than ask for the status: a run proceeds from poll to poll, and the flags
    // byte carries the break request and the echoes that clear a reported signal. The last five
    // bytes are mere filler.
    static void Poll(std::uint8_t flags = 0) { Send({MachineCommand::Status, flags, 0x11, 0x22, 0x33, 0x44, 0x55}); }

    // A set-up (dealing, reading: long with its payload) or sort frame.
    static void SendSetup(std::uint8_t code, std::uint8_t startOrContinue, const Payload& payload = {},
                          std::uint8_t sequence = 2)
    {
        TxCmd.fill(0);
        TxCmd[0] = code;
        TxCmd[1] = startOrContinue;
        // The options byte, which the machine gives back through Options().
        TxCmd[2] = 0x36;
        TxCmd[3] = sequence;
        // The two table bytes must belong to the sequence number, taken modulo 4: the default
        // sequence 2 uses entry 2 of both tables. The machine refuses a set-up whose byte 4 does
        // not match.
        TxCmd[4] = SetupTableOne[sequence % 4];
        TxCmd[5] = SetupTableTwo[sequence % 4];
        TxCmd[6] = 6;
        // The payload fills bytes 8 to 59, so entry n - 1 lands in byte 7 + n. For a sort it keeps
        // its default of all zeros.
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
        // The limit turns a run that never ends into a test failure instead of a hang.
        for (int polls = 1; polls <= 200; ++polls) {
            Poll();
            // Done and the error codes lie at or below MachineLastErrorCode, the running status
            // above it. Callers therefore still have to check which way the run ended.
            if (RxReply[1] <= MachineLastErrorCode) return polls;
        }
        ADD_FAILURE() << "the machine never stopped";
        return 0;
    }

    // Cards per pocket from the last status reply, indexed by pocket number 1 to 4 with a zero in
    // the unused place 0. Only meaningful right after a status reply, since other replies use
    // these bytes differently. The low six bits hold up to 63, enough for the 52 of a sorted suit.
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
    // Thirteen cards in a row go to each hand: places 0 to 12 give holder 1, 13 to 25 holder 2,
    // and 39 to 51 holder 4. The order std::shuffle yields for a seed can differ between standard
    // libraries, so tests may rely on 13 cards a hand but not on who holds which card.
    for (int i = 0; i < 52; ++i) board.Holder[cards[i]] = static_cast<std::uint8_t>(i / 13 + 1);
    return board;
}

// Translates a board into what a dealing set-up carries: one pocket code per card, placed by the
// machine's card number rather than the board's.
Payload DealingPayload(const BoardRecord& board)
{
    Payload payload{};
    for (int card = 1; card <= 52; ++card) {
        // Board cards run suit by suit in thirteens: card 13 is suit 1, rank 13, and card 14 is
        // suit 2, rank 1. The machine's index starts at 1, hence the - 1 when storing.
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
    // An accepted dealing set-up is answered with Busy, not with a status; a refused one gets a
    // status with an error code.
    EXPECT_EQ(RxReply[0], MachineReply::Busy);
    EXPECT_TRUE(machine.Running());

    EXPECT_GT(PollUntilStopped(), 1);
    EXPECT_EQ(RxReply[0], MachineReply::Status);
    EXPECT_EQ(RxReply[1], MachineDone);
    EXPECT_EQ(StatusCounts(), (std::array<int, 5>{0, 13, 13, 13, 13}));
    for (int pocket = 1; pocket <= 4; ++pocket) {
        ASSERT_EQ(machine.PocketCards(pocket).size(), 13u);
        // PocketCards gives machine card numbers from 1, the same numbering that orders the
        // payload, so the entry at card - 1 is the pocket asked for.
        for (std::uint8_t card : machine.PocketCards(pocket)) EXPECT_EQ(payload[card - 1u], pocket) << int(card);
    }
    // Every card is reported with the position it was read at, and the dealt board is counted.
    Send({MachineCommand::CardStatus, 0, 1, 2, 3, 4, 5});
    EXPECT_EQ(RxReply[0], MachineReply::CardStatus);
    // Bytes 8 to 59 hold one reading position per card. Sorted, they must be exactly 1 to 52,
    // which rules out both a missing card and a position used twice.
    std::vector<int> positions(RxReply.begin() + 8, RxReply.begin() + 60);
    std::sort(positions.begin(), positions.end());
    for (int i = 0; i < 52; ++i) EXPECT_EQ(positions[i], i + 1);
    Send({MachineCommand::Counters, 0, 0, 1, 2, 3, 4});
    EXPECT_EQ(RxReply[0], MachineReply::Counters);
    // Byte 11 is the low byte of the four-byte board counter, which is sent high byte first.
    EXPECT_EQ(RxReply[11], 1);
    EXPECT_EQ(machine.Options(), 0x36);
}

TEST_F(SimulatedMachineTest, ReadsAFedDeckBackPocketByPocket)
{
    std::vector<std::uint8_t> deck;
    // As 11 and 52 have no common factor, the formula gives each card exactly once. Card 52 gives
    // 572 % 52 + 1 = 1 and card 51 gives 561 % 52 + 1 = 42, so the deck starts 1, 42, 31.
    for (int card = 52; card >= 1; --card) deck.push_back(static_cast<std::uint8_t>((card * 11) % 52 + 1));
    machine.FeedCards(deck);
    // One card to each pocket in turn, North first.
    Payload payload{};
    // For reading, the payload goes by position in the deck, not by card as in dealing: entry 0 is
    // the pocket for whichever card comes first.
    const std::array<std::uint8_t, 4> order{Pocket::North, Pocket::West, Pocket::South, Pocket::East};
    for (int i = 0; i < 52; ++i) payload[i] = order[i % 4];

    SendSetup(MachineCommand::ReadSetup, SetupStart, payload);
    EXPECT_EQ(RxReply[0], MachineReply::LongStatus);
    EXPECT_EQ(RxReply[1], MachineRunning);
    PollUntilStopped();
    EXPECT_EQ(RxReply[1], MachineDone);

    Send({MachineCommand::BoardCards, 0, 1, 2, 3, 4, 5});
    ASSERT_EQ(RxReply[0], MachineReply::BoardCards);
    // The reply goes by card again, so the deck links the two. Position 1 holds card 42, whose
    // byte 7 + 42 = 49 must name West, the second pocket in the order.
    for (int position = 0; position < 52; ++position)
        EXPECT_EQ(RxReply[7 + deck[position]], order[position % 4]) << "card " << int(deck[position]);
}

TEST_F(SimulatedMachineTest, SortsFourDecksBySuit)
{
    // A sort needs no payload, and its set-up is answered at once with a running status rather
    // than Busy.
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

// A stop that offers Continue resumes on the continue frame; a card in the
// wrong pocket, a jam or an extra card (codes 1 to 24) does not, and the
// continue frame gets the stopped status back.
TEST_F(SimulatedMachineTest, MachineErrorStopsTheRunAndContinueResumesIt)
{
    // 24 and 25 are the two sides of the limit between stops that end the run and stops that can
    // be continued; the other codes lie further from it.
    for (std::uint8_t code :
         {std::uint8_t(40), std::uint8_t(25), std::uint8_t(17), std::uint8_t(1), std::uint8_t(24)}) {
        SCOPED_TRACE(int(code));
        const bool goesOn = code >= 25;
        // A fresh machine for each code. It is assigned into the same object, so the installed API
        // pointer stays valid, and the link is closed around the swap. The configuration must be
        // set afterwards, since the assignment replaces it.
        CloseMachineLink();
        machine = SimulatedMachine();
        OpenMachineLink(DealingLinkTimeout);
        // The error strikes at card 20, so 19 cards have reached a pocket by then.
        machine.config.machineErrors = {{20, code}};
        const Payload payload = DealingPayload(ShuffledBoard(3));
        SendSetup(MachineCommand::DealSetup, SetupStart, payload);
        PollUntilStopped();
        EXPECT_EQ(RxReply[1], code);
        const std::array<int, 5> counts = StatusCounts();
        EXPECT_EQ(counts[1] + counts[2] + counts[3] + counts[4], 19);
        Send({MachineCommand::CardStatus, 0, 1, 2, 3, 4, 5});
        // A card not yet read reports position 0: 52 - 19 = 33 of them, and the highest position
        // so far is 19.
        EXPECT_EQ(std::count(RxReply.begin() + 8, RxReply.begin() + 60, 0), 33) << "cards not read";
        EXPECT_EQ(*std::max_element(RxReply.begin() + 8, RxReply.begin() + 60), 19);

        SendSetup(MachineCommand::DealSetup, SetupContinue, payload);
        if (goesOn) {
            EXPECT_EQ(RxReply[0], MachineReply::Busy);
            PollUntilStopped();
            EXPECT_EQ(RxReply[1], MachineDone);
            // The 19 cards dealt before the stop count along with the 33 after it, so the resumed
            // run completes the deal instead of starting again.
            EXPECT_EQ(StatusCounts(), (std::array<int, 5>{0, 13, 13, 13, 13}));
        } else {
            EXPECT_EQ(RxReply[0], MachineReply::Status);
            EXPECT_EQ(RxReply[1], code);
            EXPECT_FALSE(machine.Running());
            // A fresh poll is needed here, both to show that the code persists and to fetch the
            // counts compared below.
            Poll();
            EXPECT_EQ(RxReply[1], code);
            EXPECT_EQ(StatusCounts(), counts) << "nothing more dealt";
        }
    }
}

TEST_F(SimulatedMachineTest, BreakStopsARunAndAnInformationRequestAbandonsIt)
{
    SendSetup(MachineCommand::DealSetup, SetupStart, DealingPayload(ShuffledBoard(5)));
    Poll();
    EXPECT_EQ(RxReply[1], MachineRunning);
    // The reply to the breaking poll itself already carries the stop code 57, and later polls
    // repeat it until something ends the stopped run.
    Poll(PollFlag::Break);
    EXPECT_EQ(RxReply[1], 57);
    Poll();
    EXPECT_EQ(RxReply[1], 57);
    // On a stopped run an information request gives up the rest of the deal, after which the
    // status reads done although the deck was not finished.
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
    // Version is answered even during a run and, unlike after a stop, leaves the run going.
    Send({MachineCommand::Version, 0, 0, 1, 2, 3, 4});
    EXPECT_EQ(RxReply[0], MachineReply::Version);
    EXPECT_TRUE(machine.Running());
}

TEST_F(SimulatedMachineTest, RefusesASetUpThatItsFirmwareDoesNotAccept)
{
    const Payload good = DealingPayload(ShuffledBoard(1));
    Payload noSuchPocket = good;
    // Pocket codes go from 0, which leaves the card out, to 4.
    noSuchPocket[30] = 5;
    const struct {
        const char* name;
        std::uint8_t tableOne;
        Payload payload;
    } cases[] = {{"wrong constant", static_cast<std::uint8_t>(SetupTableOne[2] ^ 1), good},
                 {"pocket code 5", SetupTableOne[2], noSuchPocket}};
    for (const auto& c : cases) {
        // Built by hand because SendSetup always sends the table byte that matches the sequence.
        // The refusal is a well-formed reply, so ReplyStatus is good and only the status code
        // tells of it.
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

// Pocket 0 leaves a card out of the run: the set-up is taken, the card lands
// in no pocket and the others go where they were sent.
TEST_F(SimulatedMachineTest, DealSetUpMayLeaveACardOut)
{
    Payload payload;
    payload.fill(Pocket::North);
    // Entry 0 belongs to card 1. The deck is fed in order from card 1, so the first card to reach
    // North must be 2, with 51 in all.
    payload[0] = 0;
    std::vector<std::uint8_t> deck;
    for (int card = 1; card <= 52; ++card) deck.push_back(static_cast<std::uint8_t>(card));
    machine.FeedCards(deck);
    SendSetup(MachineCommand::DealSetup, SetupStart, payload);
    EXPECT_EQ(RxReply[0], MachineReply::Busy);
    PollUntilStopped();
    EXPECT_EQ(RxReply[1], MachineDone);
    EXPECT_EQ(machine.PocketCards(Pocket::North).size(), 51u);
    EXPECT_EQ(machine.PocketCards(Pocket::North).front(), 2);
}

TEST_F(SimulatedMachineTest, BoardNumberReaderReportsTheInsertedBoard)
{
    // Returns the board code of one reader page, 0 when there is nothing to report. It needs no
    // capture since Send is static and the reply is global.
    const auto read = [](std::uint8_t page = BoardNumberPage) {
        Send({MachineCommand::BoardNumber, page, 0, 9, 9, 9, 9});
        EXPECT_EQ(RxReply[0], MachineReply::BoardNumber);
        // Bit 7 of pages 0 to 3 carries the flip-plate switch.
        EXPECT_EQ(RxReply[1] & 0x3F, page);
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
    // The next two reads fail and the third succeeds, so a caller that retries gets its board
    // number.
    machine.config.unreadableBoardReads = 2;
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(read(), BoardReaderCode(7));
}

TEST_F(SimulatedMachineTest, StartButtonAndBoardSensorShowInTheStatusFlags)
{
    // With two settling polls, the first poll after inserting a board reports SettleRestart, the
    // second nothing, and the third BoardSensed.
    machine.config.boardSettlePolls = 2;
    Poll();
    EXPECT_EQ(RxReply[6], 0);
    // A board settles first and is sensed after that, until a poll echoes it.
    machine.InsertBoard(1);
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::SettleRestart);
    Poll();
    EXPECT_EQ(RxReply[6], 0);
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::BoardSensed);
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::BoardSensed);
    // The reply to the echoing poll already has the flag cleared.
    Poll(PollFlag::BoardSensedEcho);
    EXPECT_EQ(RxReply[6], 0);

    // The button stays pressed until a poll echoes it.
    machine.PressStartButton();
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::StartSignal);
    Poll(PollFlag::StartEcho);
    EXPECT_EQ(RxReply[6], 0);

    // Taking a board out reports SettleRestart just as inserting one does.
    machine.RemoveBoard();
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::SettleRestart);

    // A dropped reply leaves its report to the next one; a dealt board no longer asks.
    machine.InsertBoard(2);
    // Faults are tied to the count of frames received, which starts at 1, so the next frame is the
    // current count plus one. Poll cannot be used for it, as it insists on a good reply.
    machine.config.replyFaults = {{.frame = machine.ReceivedFrameCount() + 1, .kind = ReplyFaultKind::Drop}};
    TxCmd[0] = MachineCommand::Status;
    TxCmd[1] = 0;
    SendCommandFrame();
    ReadReplyFrame();
    EXPECT_EQ(ReplyStatus, ReplyShort);
    Poll();
    EXPECT_EQ(RxReply[6], StatusFlag::SettleRestart);
    SendSetup(MachineCommand::DealSetup, SetupStart, DealingPayload(ShuffledBoard(2)));
    PollUntilStopped();
    EXPECT_EQ(RxReply[6], 0);
}

// The deck itself stops a run; Continue takes out the card at fault.
TEST_F(SimulatedMachineTest, ShortDuplicateOrDisorderedDeckStopsTheRun)
{
    std::vector<std::uint8_t> full;
    for (int card = 1; card <= 52; ++card) full.push_back(static_cast<std::uint8_t>(card));
    std::vector<std::uint8_t> shortDeck(full.begin(), full.begin() + 50);
    std::vector<std::uint8_t> duplicate = full;
    // The second 5 becomes the eleventh card, after 1 to 10, so the run stops with ten cards
    // dealt.
    duplicate.insert(duplicate.begin() + 10, 5);
    const struct {
        const char* name;
        std::vector<std::uint8_t> deck;
        bool expectedOrder;
        std::uint8_t code;
        int readBefore;
    } cases[] = {{"short", shortDeck, false, DeckError::CardFeeding, 50},
                 {"duplicate", duplicate, false, DeckError::DuplicateCard, 10},
                 {"out of order", {full.rbegin(), full.rend()}, true, DeckError::IncorrectOrder, 0}};
    const Payload payload = DealingPayload(ShuffledBoard(4));
    for (const auto& c : cases) {
        // The machine checks the order only once it has been told one: byte 1 is the number of
        // cards, and the card due at position n is in byte 7 + n. The reversed deck begins with 52
        // where 1 is due, so it stops before any card is dealt. This case comes last, so the other
        // two run without an expected order.
        if (c.expectedOrder) {
            TxCmd.fill(0);
            TxCmd[0] = MachineCommand::ExpectedOrder;
            TxCmd[1] = 52;
            for (int card = 1; card <= 52; ++card) TxCmd[7 + card] = static_cast<std::uint8_t>(card);
            SendLongCommandFrame();
            ReadReplyFrame();
            ASSERT_EQ(ReplyStatus, ReplyGood) << c.name;
            EXPECT_EQ(RxReply[0], MachineReply::ExpectedOrder) << c.name;
        }
        machine.FeedCards(c.deck);
        SendSetup(MachineCommand::DealSetup, SetupStart, payload);
        PollUntilStopped();
        EXPECT_EQ(RxReply[1], c.code) << c.name;
        const std::array<int, 5> counts = StatusCounts();
        EXPECT_EQ(counts[1] + counts[2] + counts[3] + counts[4], c.readBefore) << c.name;
        // Continue with the missing cards added (short deck) or the card at fault taken out.
        if (c.code == DeckError::CardFeeding) machine.FeedCards({51, 52});
        // Taking out one card would not put a reversed deck in order, so this run is abandoned
        // rather than continued.
        if (c.code == DeckError::IncorrectOrder) {
            Send({MachineCommand::Version, 0, 0, 0, 0, 0, 0});  // the operator cancels
            Poll();
            EXPECT_EQ(RxReply[1], MachineDone) << c.name;
            continue;
        }
        // Both remaining cases end with a full deal: 50 cards plus the two added, or 10 plus the
        // 42 left once the second 5 is out.
        SendSetup(MachineCommand::DealSetup, SetupContinue, payload);
        PollUntilStopped();
        EXPECT_EQ(RxReply[1], MachineDone) << c.name;
        EXPECT_EQ(StatusCounts(), (std::array<int, 5>{0, 13, 13, 13, 13})) << c.name;
    }
}

// Late, doubled, replayed and stray replies and any flipped bit reach the link as the
// faults they are.
TEST_F(SimulatedMachineTest, ReplyFaultsOfEveryKind)
{
    // Like Send, but without insisting on a good reply, since the faults are what is being looked
    // at.
    const auto exchange = [](std::uint8_t code) {
        TxCmd.fill(0);
        TxCmd[0] = code;
        SendCommandFrame();
        ReadReplyFrame();
    };
    // The frame numbers count the exchanges below from 1, so adding, removing or moving an
    // exchange shifts every later fault onto another command.
    machine.config.replyFaults = {{.frame = 1, .kind = ReplyFaultKind::Delay},
                                  {.frame = 3, .kind = ReplyFaultKind::Duplicate},
                                  {.frame = 5, .kind = ReplyFaultKind::Stray, .keepBytes = 3},
                                  {.frame = 6, .kind = ReplyFaultKind::FlipBit, .byteIndex = 4, .bit = 7},
                                  {.frame = 7, .kind = ReplyFaultKind::Replay, .releaseAfter = 2}};
    exchange(MachineCommand::Version);
    EXPECT_EQ(ReplyStatus, ReplyShort) << "late";
    // The late reply comes in before the next one, which waits behind it
    // until the link, seeing a reply to another command, flushes both.
    exchange(MachineCommand::Status);
    EXPECT_EQ(ReplyStatus, ReplyOutOfStep);
    EXPECT_EQ(RxReply[0], MachineReply::Version);
    EXPECT_EQ(machine.PendingReplyBytes(), 0u);
    exchange(MachineCommand::Status);
    EXPECT_EQ(RxReply[0], MachineReply::Status);
    EXPECT_EQ(machine.PendingReplyBytes(), 8u) << "doubled";
    // Without this, the second copy of the status reply would be read as the answer to the next
    // command.
    FlushLink();
    // Frame 4 has no fault; it brings the count up to the stray bytes set for frame 5.
    exchange(MachineCommand::Version);
    exchange(MachineCommand::Version);
    EXPECT_EQ(ReplyStatus, ReplyCheckError) << "stray bytes";
    exchange(MachineCommand::Version);
    EXPECT_EQ(ReplyStatus, ReplyCheckError) << "bit 7 flipped";
    // A replayed reply comes as it should, and again two commands on.
    exchange(MachineCommand::Version);
    EXPECT_EQ(ReplyStatus, ReplyGood);
    exchange(MachineCommand::Status);
    EXPECT_EQ(ReplyStatus, ReplyGood);
    exchange(MachineCommand::Status);
    EXPECT_EQ(ReplyStatus, ReplyOutOfStep) << "replayed";
    EXPECT_EQ(RxReply[0], MachineReply::Version);
}

TEST_F(SimulatedMachineTest, KeepsOnlyTheLastFramesReceived)
{
    // Ten frames more than are kept. The stored list stays at its limit while the count goes on to
    // include the frames dropped from it.
    for (std::size_t i = 0; i < SimulatedMachine::ReceivedFramesKept + 10; ++i) {
        TxCmd.fill(0);
        TxCmd[0] = 0x7F;  // unknown: no reply
        SendCommandFrame();
    }
    EXPECT_EQ(machine.ReceivedFrames().size(), SimulatedMachine::ReceivedFramesKept);
    EXPECT_EQ(machine.ReceivedFrameCount(), static_cast<int>(SimulatedMachine::ReceivedFramesKept) + 10);
}

TEST_F(SimulatedMachineTest, AnswersIdentityVersionAndCounterRequests)
{
    // Values with differing bytes show the order on the wire: 0x1234 must arrive as 0x12, 0x34,
    // and 0x01020304 as 1, 2, 3, 4.
    machine.config.serialNumber = 0x1234;
    machine.config.hardwareId = 0x0104;
    machine.config.firmwareMajor = 2;
    machine.config.firmwareMinor = 0x69;
    machine.config.boardsDealt = 0x01020304;

    Send({MachineCommand::Identity, 1, 9, 9, 9, 9, 9});
    // The extra parentheses keep the macro from splitting its arguments at the commas of the array
    // types.
    EXPECT_EQ((std::array<std::uint8_t, 6>{RxReply[0], RxReply[1], RxReply[2], RxReply[3], RxReply[4], RxReply[5]}),
              (std::array<std::uint8_t, 6>{MachineReply::Identity, 1, 0x12, 0x34, 0x01, 0x04}));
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

// A written page reads back as written; the flags page comes back as the
// parameter ID and one byte of switch bits; a sensitivity-only write of the
// video page changes the sensitivity alone; pages outside 1..14 are answered
// and kept nowhere.
TEST_F(SimulatedMachineTest, KeepsTheParameterPagesItIsSent)
{
    // Bytes 2 to 6 of the reply match bytes 2 to 6 of a write, so the result compares directly
    // with the five values sent.
    const auto read = [](std::uint8_t page) {
        Send({MachineCommand::ParameterPage, page, 9, 9, 9, 9, 9});
        return std::array<std::uint8_t, 5>{RxReply[2], RxReply[3], RxReply[4], RxReply[5], RxReply[6]};
    };
    // A copy, not a reference, so that later writes to the machine cannot change what is compared
    // at the end.
    const auto pagesBefore = machine.config.parameterPages;
    Send({MachineCommand::ParameterWrite, 6, 11, 12, 13, 14, 15});
    EXPECT_EQ(RxReply[0], MachineReply::ParameterWrite);
    EXPECT_EQ(RxReply[1], 6);
    EXPECT_EQ(read(6), (std::array<std::uint8_t, 5>{11, 12, 13, 14, 15}));

    const std::array<std::uint8_t, 5> flags = read(8);
    // The switches become bits, the first being bit 0: 1, 0, 1, 0 gives 1 + 4 = 5 in the third
    // byte. The other four bytes keep their earlier values and the 77 is not stored.
    Send({MachineCommand::ParameterWrite, 8, 1, 0, 1, 0, 77});
    EXPECT_EQ(read(8), (std::array<std::uint8_t, 5>{flags[0], flags[1], 5, flags[3], flags[4]}));

    Send({MachineCommand::ParameterWrite, VideoPage, 120, 60, 90, 0, 0});
    // The marker in the fourth value limits the write to the third, so 90 becomes 150 while the
    // zeros sent for the first two do not replace 120 and 60. The marker itself is not kept.
    Send({MachineCommand::ParameterWrite, VideoPage, 0, 0, 150, SensitivityOnly, 0});
    EXPECT_EQ(read(VideoPage), (std::array<std::uint8_t, 5>{120, 60, 150, 0, 0}));

    Send({MachineCommand::ParameterWrite, 0, 1, 2, 3, 4, 5});
    Send({MachineCommand::ParameterWrite, 200, 1, 2, 3, 4, 5});
    EXPECT_EQ(RxReply[1], 200);
    for (std::uint8_t page : {1, 2, 9, 13})
        EXPECT_EQ(machine.config.parameterPages[page], pagesBefore[page]) << int(page);
}

TEST_F(SimulatedMachineTest, UnknownCommandsAndDamagedFramesGetNoReply)
{
    TxCmd.fill(0);
    TxCmd[0] = 0x7F;
    SendCommandFrame();
    ReadReplyFrame();
    EXPECT_EQ(ReplyStatus, ReplyShort);
    // An unknown command is still recorded as a received frame; it only goes unanswered.
    EXPECT_EQ(machine.ReceivedFrames().back().code(), 0x7F);

    std::array<std::uint8_t, 8> damaged{MachineCommand::Status, 0, 0, 0, 0, 0, 0, 0x00};
    std::uint32_t written = 0;
    // Written straight to the API because the link would send a valid check byte. The count of 1
    // also shows that the unknown command before it was not counted as rejected.
    machine.SI_Write(UsbHandle, damaged.data(), 8, written);
    EXPECT_EQ(machine.RejectedFrameCount(), 1);
    EXPECT_EQ(machine.PendingReplyBytes(), 0u);
}

}  // namespace
