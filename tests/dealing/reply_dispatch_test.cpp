// The dealing screen's reply dispatcher, fed crafted replies.
#include "dealing_fixture.h"

#include "core/board.h"
#include "dealing/run_procedures.h"
#include "protocol/frame_codec.h"
#include "support/crafted_replies.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <deque>

namespace {

// Puts a queue of crafted replies in place of the machine, so that a test chooses every byte the
// screen parses and reads the outcome from the globals, the labels and the screen's own fields.
class ReplyDispatchTest : public DealingScreenTest {
protected:
    void SetUp() override
    {
        DealingScreenTest::SetUp();
        SetMachineApiForTesting(&device);
    }

    // Builds a long frame with the header at its start and the payload from ShortFrameLength on;
    // bytes not given stay 0. Neither copy checks bounds, so both parts must fit. The reply is
    // first received through a command and then parsed, as the parser works on the last reply
    // received.
    void Dispatch(std::initializer_list<std::uint8_t> header, std::vector<std::uint8_t> payload = {})
    {
        std::array<std::uint8_t, LongFrameLength> plain{};
        std::copy(header.begin(), header.end(), plain.begin());
        std::copy(payload.begin(), payload.end(), plain.begin() + ShortFrameLength);
        device.Queue(plain);
        device.SendCommandForNextReply();
        screen->ParseMachineReply();
        ASSERT_EQ(ReplyStatus, ReplyGood);
    }

    CraftedReplies device;
};

TEST_F(ReplyDispatchTest, StatusRepliesSetStateCountsAndFlags)
{
    Open();
    auto* south = Control<QLabel>("lblCnt_3");
    auto* north = Control<QLabel>("lblCnt_0");
    // Counts are taken over when a run ends, so the state must be busy before an idle status
    // arrives.
    RunState = RunStateBusy;
    SensePollCount = 7;
    Dispatch({MachineReply::Status, 0, 13, 13, 13, 0x4D, 0x18});
    EXPECT_EQ(south->text(), QStringLiteral("13"));
    // The count byte 0x4D is 77; without its two high bits, 0x0D or 13 remains.
    EXPECT_EQ(north->text(), QStringLiteral("13")) << "the two high bits are ignored";
    EXPECT_EQ(south->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(RunState, RunStateIdle);
    EXPECT_EQ(MachineErrorCode, 0);
    EXPECT_EQ(StartSignal, 1);
    EXPECT_EQ(BoardSensed, 1);
    EXPECT_EQ(SenseLatchedCount, 7);

    // Not busy before: the counts stay.
    Dispatch({MachineReply::Status, 0, 2, 2, 2, 2, 0x14});
    EXPECT_EQ(south->text(), QStringLiteral("13"));
    EXPECT_EQ(SenseLatchedCount, 7) << "latched before the settle bit resets the count";
    EXPECT_EQ(SensePollCount, 0);

    // 0xF1 in the state byte means the machine is running, whereas 0xF0, one below, is an error
    // code and is stored as such.
    Dispatch({MachineReply::Status, 0xF1, 0, 0, 0, 0, 0});
    EXPECT_EQ(RunState, RunStateBusy);
    EXPECT_TRUE(Control<QLineEdit>("txtDealTime")->text().isEmpty()) << "no run of this screen is timed";
    Dispatch({MachineReply::Status, 0xF0, 12, 0, 0, 0, 0});
    EXPECT_EQ(RunState, RunStateError);
    EXPECT_EQ(MachineErrorCode, 0xF0);
    // A run that ends in an error also hands over its counts, with the label turned red instead of
    // green.
    EXPECT_EQ(south->text(), QStringLiteral("12"));
    EXPECT_EQ(south->palette().color(QPalette::Window), QColor(255, 0, 0));
    Dispatch({MachineReply::Busy});
    EXPECT_EQ(RunState, RunStateBusy);
}

TEST_F(ReplyDispatchTest, InformationRepliesAndPagesOtherThanTheirOwn)
{
    Open();
    Dispatch({MachineReply::Version, 2, 0x45, 7, 8, 9});
    EXPECT_EQ(VersionReceived, 1);
    // The minor version is shown by its hex digits: 0x45 reads as 45, not as 69.
    EXPECT_EQ(FirmwareVersionText(), QStringLiteral("2.45"));
    EXPECT_EQ(FlashId, 9);
    Dispatch({MachineReply::Identity, 1, 0x10, 0x01, 0x00, 0x0C});
    // A second page filled with 0x99 would spoil both values if it were taken for the first.
    Dispatch({MachineReply::Identity, 2, 0x99, 0x99, 0x99, 0x99});
    EXPECT_EQ(HardwareId, 0x0C);
    EXPECT_EQ(screen->MachineSerialNumber, 0x1001u);
    Dispatch({MachineReply::BoardNumber, 0x44, BoardReaderCode(13)});
    EXPECT_EQ(BoardNumberRead, 13);
    // The byte before the reader code decides whether the reply counts: with 0x44 board 13 is
    // taken, with 3 board 20 is ignored.
    Dispatch({MachineReply::BoardNumber, 3, BoardReaderCode(20)});
    EXPECT_EQ(BoardNumberRead, 13);
    // The four payload bytes join with the highest first, so 0x80, 0, 0, 5 become 0x80000005. The
    // same reply marked page 1 leaves the count alone.
    Dispatch({MachineReply::Counters, 0, 0}, {0x80, 0, 0, 5});
    EXPECT_EQ(screen->BoardsDealtCount, 0x80000005u) << "counts of 2^31 and above stay unsigned";
    Dispatch({MachineReply::Counters, 0, 1}, {0, 0, 0, 9});
    EXPECT_EQ(screen->BoardsDealtCount, 0x80000005u);
    std::vector<std::uint8_t> positions(55);
    // CardStatus is counted from 1: the first payload byte lands in entry 1 and the last of the 55
    // in entry 55.
    for (int i = 0; i < 55; ++i) positions[i] = static_cast<std::uint8_t>(i + 1);
    Dispatch({MachineReply::CardStatus}, positions);
    EXPECT_EQ(screen->CardStatus[1], 1);
    EXPECT_EQ(screen->CardStatus[55], 55);
}

// The board-cards reply is kept by the screen until its run proves it; then
// it fills the board.
TEST_F(ReplyDispatchTest, BoardCardsFillTheCurrentBoard)
{
    Open(1);
    CurrentBoard = 2;
    // Set in advance to show that filling the board keeps its dealer.
    BoardSet[2].Dealer = 3;
    // The spades arrive from the two up to the ace, while Holder runs from the ace down: payload
    // index 0 goes to Holder[13], index 11 to Holder[2] and index 12 to Holder[1].
    std::vector<std::uint8_t> pockets(52, Pocket::North);
    pockets[0] = Pocket::South;  // the two of spades
    pockets[12] = 9;             // the ace of spades: no such pocket
    Dispatch({MachineReply::BoardCards}, pockets);
    EXPECT_EQ(BoardSet[2].Status, 0) << "not before the run proves it";
    // The test takes the step that follows a proven run itself, from the reply still in the
    // receive buffer.
    ApplyBoardCardsReply(RxReply.data(), CurrentBoard);
    const BoardRecord& board = BoardSet[2];
    EXPECT_EQ(board.Holder[13], 3) << "two of spades to South";
    EXPECT_EQ(board.Holder[1], 0) << "an unknown pocket code is no hand";
    EXPECT_EQ(board.Holder[2], 1);
    EXPECT_EQ(board.BoardNumber, 2);
    EXPECT_EQ(board.Dealer, 3);
    // Of the 52 cards one went to South and one has an unknown pocket, which leaves 50 for North.
    EXPECT_EQ(board.CardCount[1], 50);
    // The log names the card by its Holder index, 1, and not by its payload index, 12.
    EXPECT_EQ(LogLines().last(), QStringLiteral(" Board cards: pocket code 9 for card 1"));
}

}  // namespace
