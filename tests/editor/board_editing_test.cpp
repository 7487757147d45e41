// The editor's operations on one board and on the board set, without a window.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/startup.h"
#include "editor/board_editing.h"
#include "editor/set_editing.h"

#include <gtest/gtest.h>

namespace {

int Card(int suit, char letter) { return (suit - 1) * 13 + int(RankLetters.indexOf(QLatin1Char(letter))) + 1; }

// A board whose hands hold the given numbers of cards, dealt from the ace of
// spades down: North first.
BoardRecord BoardWithCounts(std::array<int, 5> counts)
{
    BoardRecord board;
    int card = 1;
    for (int hand = 1; hand <= 4; ++hand)
        for (int i = 0; i < counts[hand]; ++i) board.Holder[card++] = std::uint8_t(hand);
    return board;
}

std::array<int, 5> Counts(const BoardRecord& board)
{
    std::array<int, 5> counts{};
    for (int card = 1; card <= 52; ++card) ++counts[board.Holder[card]];
    return counts;
}

TEST(SuitBoxTest, TypedTextSetsTheHolding)
{
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"qk", "KQ"},    // any case, any order, highest first
        {"t", "T"},      // the ten is the letter T
        {"10", ""},      // digits enter nothing
        {" a a ", "A"},  // blanks vanish, a repeat counts once
        {"xyz", ""},     // other letters vanish
        {"", ""},       {"2345678923456789TJQKA-TJQKA", "AKQJT98765432"},
    };
    for (const Case& c : cases) {
        BoardRecord board;
        board.Holder[Card(1, 'A')] = 1;  // replaced: the box's text is the whole holding
        SetHolding(board, 0, QString::fromLatin1(c.typed));
        EXPECT_EQ(HoldingText(board, 0), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(HoldingText(board, 1), QString()) << "hearts untouched by the spade box";
    }
}

TEST(SuitBoxTest, ACardTypedIntoOneHandLeavesTheOther)
{
    BoardRecord board;
    board.Holder[Card(1, 'K')] = 2;  // East holds the king of spades
    board.Holder[Card(1, '5')] = 2;
    SetHolding(board, 0, QStringLiteral("qk"));
    EXPECT_EQ(HoldingText(board, 0), QStringLiteral("KQ"));
    EXPECT_EQ(HoldingText(board, 4), QStringLiteral("5"));

    // Deleting the letter makes the card undistributed.
    SetHolding(board, 4, QString());
    EXPECT_EQ(SpareCardsText(board, 1), QStringLiteral("AJT98765432"));
    EXPECT_EQ(SpareCardsText(board, 2).size(), 13);
    // West's clubs: the box with the highest index.
    SetHolding(board, 15, QStringLiteral("a2"));
    EXPECT_EQ(board.Holder[Card(4, 'A')], 4);
    EXPECT_EQ(board.Holder[Card(4, '2')], 4);
}

TEST(RandomFillTest, FillsOnlyHandsBelowThirteen)
{
    std::array<std::uint8_t, 53> deck{};
    for (int i = 1; i <= 52; ++i) deck[i] = std::uint8_t(53 - i);  // clubs 2 first

    BoardRecord empty;
    FillUnheldCards(empty, deck);
    EXPECT_EQ(Counts(empty), (std::array<int, 5>{0, 13, 13, 13, 13}));
    // One card to each hand in turn, North first.
    EXPECT_EQ(empty.Holder[52], 1);
    EXPECT_EQ(empty.Holder[51], 2);
    EXPECT_EQ(empty.Holder[50], 3);
    EXPECT_EQ(empty.Holder[49], 4);

    BoardRecord partial = BoardWithCounts({0, 13, 13, 10, 0});
    const BoardRecord before = partial;
    FillUnheldCards(partial, deck);
    EXPECT_EQ(Counts(partial), (std::array<int, 5>{0, 13, 13, 13, 13}));
    for (int card = 1; card <= 36; ++card) EXPECT_EQ(partial.Holder[card], before.Holder[card]);

    // A hand that holds more than 13 receives nothing; cards may stay unheld.
    BoardRecord crowded = BoardWithCounts({0, 14, 13, 13, 0});
    FillUnheldCards(crowded, deck);
    EXPECT_EQ(Counts(crowded), (std::array<int, 5>{0, 14, 13, 13, 12}));
}

TEST(SwapTest, SwapButtonsMoveWholeHands)
{
    std::mt19937 random(15);
    const BoardRecord deal = RandomDeal(random, 1);
    // Where North's, East's, South's and West's cards go for each button.
    const std::array<std::array<int, 5>, 8> targets = {{
        {0, 4, 2, 3, 1},
        {0, 2, 1, 3, 4},
        {0, 1, 3, 2, 4},
        {0, 1, 2, 4, 3},
        {0, 3, 2, 1, 4},
        {0, 1, 4, 3, 2},
        {0, 2, 3, 4, 1},
        {0, 4, 1, 2, 3},
    }};
    for (int k = 0; k < 8; ++k) {
        BoardRecord board = deal;
        board.Holder[Card(1, 'A')] = 0;  // unheld cards stay unheld
        board.Dealer = 3;
        ApplySwapButton(board, k);
        for (int card = 1; card <= 52; ++card) {
            const int from = card == Card(1, 'A') ? 0 : deal.Holder[card];
            EXPECT_EQ(board.Holder[card], targets[k][from]) << "button " << k << " card " << card;
        }
        EXPECT_EQ(board.Dealer, 3);
    }

    BoardRecord twice = deal;
    ApplySwapButton(twice, 6);
    ApplySwapButton(twice, 6);
    BoardRecord swapped = deal;
    ApplySwapButton(swapped, 4);
    ApplySwapButton(swapped, 5);
    EXPECT_EQ(twice.Holder, swapped.Holder);
}

TEST(BoardEditingTest, ClipboardTextAndEnter)
{
    BoardRecord board;
    SetHolding(board, 0, QStringLiteral("AK"));
    SetHolding(board, 3, QStringLiteral("2"));
    SetHolding(board, 10, QStringLiteral("T"));
    EXPECT_EQ(ClipboardText(board), QStringLiteral("N: AK...2\r\nE: ...\r\nS: ..T.\r\nW: ...\r\n"));

    EXPECT_EQ(SuitBoxAfterEnter(0), 4);
    EXPECT_EQ(SuitBoxAfterEnter(6), 8);
    EXPECT_EQ(SuitBoxAfterEnter(13), 0);
    EXPECT_EQ(SuitBoxAfterEnter(15), 0);
}

// ------------------------------------------------------------- set commands

class SetEditingTest : public ::testing::Test {
protected:
    // Boards first..last, each with its own deal, a dealer and vulnerability
    // that differ from the rotation, and analysis results.
    void MakeSet(int first, int last, int current)
    {
        std::mt19937 random(first * 1000 + last);
        for (int n = first; n <= last; ++n) {
            BoardRecord board = RandomDeal(random, n);
            board.Dealer = 1;
            board.Vulnerability = 4;
            board.DdTricks[0] = std::uint8_t(n % 7 + 1);
            BoardSet[n] = board;
        }
        FirstBoard = std::int16_t(first);
        LastBoard = std::int16_t(last);
        CurrentBoard = std::int16_t(current);
        original = BoardSet;
    }

    // Board `n` holds the cards and analysis of the original board `from`,
    // with the number, dealer and vulnerability of its own place.
    void ExpectBoard(int n, int from)
    {
        EXPECT_EQ(BoardSet[n].Holder, original[from].Holder) << "board " << n;
        EXPECT_EQ(BoardSet[n].DdTricks, original[from].DdTricks) << "board " << n;
        ExpectNumbered(n);
    }
    void ExpectNumbered(int n)
    {
        EXPECT_EQ(BoardSet[n].BoardNumber, n);
        EXPECT_EQ(BoardSet[n].Dealer, DefaultDealer(std::int16_t(n)));
        EXPECT_EQ(BoardSet[n].Vulnerability, DefaultVulnerability(std::int16_t(n)));
    }

    std::array<BoardRecord, MaxBoardNumber + 1> original;
};

TEST_F(SetEditingTest, InsertAndDelete)
{
    MakeSet(1, 32, 5);
    ASSERT_TRUE(InsertBoard());
    RenumberBoards();
    EXPECT_EQ(SetCommandLogLine(QStringLiteral("   Insert: ")), QStringLiteral("   Insert: 1,33,5"));
    for (int n = 1; n <= 4; ++n) ExpectBoard(n, n);
    EXPECT_EQ(BoardSet[5].Holder, EmptyBoard.Holder);
    ExpectNumbered(5);
    for (int n = 6; n <= 33; ++n) ExpectBoard(n, n - 1);

    ASSERT_TRUE(DeleteBoard());
    RenumberBoards();
    EXPECT_EQ(SetCommandLogLine(QStringLiteral("   Delete: ")), QStringLiteral("   Delete: 1,32,5"));
    for (int n = 1; n <= 32; ++n) ExpectBoard(n, n);

    ASSERT_TRUE(DeleteBoard());
    RenumberBoards();
    EXPECT_EQ(LastBoard, 31);
    ExpectBoard(5, 6);

    // The last board: the editor moves to the new last board.
    CurrentBoard = LastBoard;
    ASSERT_TRUE(DeleteBoard());
    EXPECT_EQ(LastBoard, 30);
    EXPECT_EQ(CurrentBoard, 30);
}

TEST_F(SetEditingTest, CutCopyAndPaste)
{
    MakeSet(1, 10, 3);
    ClipartFull = 0;
    EXPECT_FALSE(PasteBoard());  // nothing to paste yet

    ASSERT_TRUE(CutBoard(BoardSet[3]));
    RenumberBoards();
    EXPECT_EQ(ClipartFull, 1);
    EXPECT_EQ(LastBoard, 9);
    CurrentBoard = 7;
    ASSERT_TRUE(PasteBoard());
    RenumberBoards();
    // Board 3 now stands at 7; 4..7 moved down to 3..6, 8..10 stay.
    ExpectBoard(7, 3);
    for (int n = 3; n <= 6; ++n) ExpectBoard(n, n + 1);
    for (int n = 8; n <= 10; ++n) ExpectBoard(n, n);

    // The clipboard stays filled: a second paste inserts a second copy.
    ASSERT_TRUE(PasteBoard());
    RenumberBoards();
    EXPECT_EQ(LastBoard, 11);
    ExpectBoard(7, 3);
    ExpectBoard(8, 3);

    // Copy changes nothing in the set.
    const auto before = BoardSet;
    CopyBoard(BoardSet[1]);
    EXPECT_EQ(BoardSet, before);
    EXPECT_EQ(ClipartBoard, BoardSet[1]);
}

TEST_F(SetEditingTest, ShiftsMoveTheWholeSet)
{
    MakeSet(1, 32, 5);
    ASSERT_TRUE(ShiftSetRight());
    RenumberBoards();
    EXPECT_EQ(SetCommandLogLine(QStringLiteral("   Shift_right: ")), QStringLiteral("   Shift_right: 2,33,6"));
    for (int n = 2; n <= 33; ++n) ExpectBoard(n, n - 1);

    ASSERT_TRUE(ShiftSetLeft());
    RenumberBoards();
    EXPECT_EQ(SetCommandLogLine(QStringLiteral("   Shift_left: ")), QStringLiteral("   Shift_left: 1,32,5"));
    for (int n = 1; n <= 32; ++n) ExpectBoard(n, n);
    EXPECT_FALSE(ShiftSetLeft());
}

TEST_F(SetEditingTest, NothingMovesPastTheEndsOfTheRange)
{
    ClipartFull = 1;
    MakeSet(1, 640, 640);
    EXPECT_TRUE(BoardSetFull());
    EXPECT_FALSE(AddBoard());
    EXPECT_FALSE(InsertBoard());
    EXPECT_FALSE(PasteBoard());
    EXPECT_FALSE(ShiftSetRight());
    EXPECT_FALSE(ShiftSetLeft());
    EXPECT_EQ(BoardSet, original);
    EXPECT_EQ(LastBoard, 640);

    MakeSet(2, 640, 2);
    ASSERT_TRUE(ShiftSetLeft());
    EXPECT_EQ(FirstBoard, 1);
    EXPECT_EQ(LastBoard, 639);
    EXPECT_EQ(CurrentBoard, 1);

    // Add at 639 takes the last number, and the record it takes in is emptied.
    ASSERT_TRUE(AddBoard());
    EXPECT_EQ(LastBoard, 640);
    EXPECT_EQ(BoardSet[640], EmptyBoard);

    // A set of one board keeps its board.
    MakeSet(1, 1, 1);
    EXPECT_FALSE(DeleteBoard());
    EXPECT_FALSE(CutBoard(BoardSet[1]));
    EXPECT_EQ(LastBoard, 1);
    EXPECT_EQ(CurrentBoard, 1);
}

}  // namespace
