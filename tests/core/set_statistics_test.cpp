// The statistics of the board set that the main window's panel shows.
#include "core/board.h"
#include "core/board_set.h"
#include "core/set_statistics.h"
#include "deal_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Fills a board so that each hand has the given suit lengths (spades, hearts,
// diamonds, clubs), taking the highest free cards of each suit in hand order.
BoardRecord BoardWithLengths(const int lengths[4][4])
{
    // Holder is indexed from 1, thirteen cards to a suit with the ace first, and 0 marks a free
    // card. With Flat, hand 1 takes spades 1 to 4 and hand 2 takes 5 to 7. The lengths of one suit
    // must add up to 13 over the four hands for a complete board; a demand beyond the free cards
    // is dropped silently.
    BoardRecord board;
    for (int hand = 1; hand <= 4; ++hand)
        for (int suit = 1; suit <= 4; ++suit)
            for (int rank = 1, left = lengths[hand - 1][suit - 1]; rank <= 13 && left > 0; ++rank)
                if (board.Holder[(suit - 1) * 13 + rank] == 0) {
                    board.Holder[(suit - 1) * 13 + rank] = std::uint8_t(hand);
                    --left;
                }
    // The statistics are derived from Holder, so this has to follow the dealing.
    ComputeBoardStats(board);
    return board;
}

// Rows are hands and columns are suits; both add up to 13, so the board is complete and every hand
// is a 4333.
const int Flat[4][4] = {{4, 3, 3, 3}, {3, 4, 3, 3}, {3, 3, 4, 3}, {3, 3, 3, 4}};

// The set lives in globals that outlast a test, so each test that needs a set fills the range and
// its boards anew. All boards made here are equal except for their numbers.
void MakeSet(int first, int last, const BoardRecord& board)
{
    FirstBoard = std::int16_t(first);
    LastBoard = std::int16_t(last);
    for (int n = first; n <= last; ++n) {
        BoardSet[n] = board;
        BoardSet[n].BoardNumber = std::int16_t(n);
    }
}

TEST(SetStatistics, NoSetLeavesThePanelEmpty)
{
    ShowStatistics = 1;
    // A leftover count from an earlier computation; it must be back at 0 even though there is no
    // set to count.
    ShapeCounts[3] = 9;
    const SetStatisticsView view = ComputeSetStatistics();
    EXPECT_TRUE(view.firstBoard.isEmpty());
    EXPECT_TRUE(view.completed.isEmpty());
    EXPECT_TRUE(view.innerSimilarity.isEmpty());
    EXPECT_TRUE(view.shapeRows.empty());
    EXPECT_TRUE(view.handRows.empty());
    EXPECT_EQ(CompletedBoards, 0);
    EXPECT_EQ(ShapeCounts[3], 0);
}

TEST(SetStatistics, IncompleteBoardsShowOnlyTheNumbers)
{
    ShowStatistics = 1;
    BoardRecord partial;
    // One card, the ace of spades, goes to North. Boards 3 to 7 are thus incomplete but equal, and
    // any two share that one card; of these ties the pair 4 and 3 is reported.
    partial.Holder[1] = 1;
    ComputeBoardStats(partial);
    MakeSet(3, 7, partial);
    const SetStatisticsView view = ComputeSetStatistics();
    EXPECT_EQ(view.firstBoard, QStringLiteral("3"));
    EXPECT_EQ(view.lastBoard, QStringLiteral("7"));
    EXPECT_EQ(view.count, QStringLiteral("5"));
    EXPECT_EQ(view.completed, QStringLiteral("0"));
    EXPECT_TRUE(view.shapeRows.empty());
    ASSERT_EQ(view.handRows.size(), 5u);
    // Each row keeps its label but has no value columns, since there is no complete board to
    // average.
    for (const QStringList& row : view.handRows) EXPECT_EQ(row.size(), 1);
    EXPECT_EQ(view.handRows[4][0], QStringLiteral("Long suits (7+):"));
    EXPECT_TRUE(view.minFrequency.isEmpty());
    EXPECT_TRUE(view.maxFrequency.isEmpty());
    // The partial boards still take part in the similarity search.
    EXPECT_EQ(view.innerSimilarity, QStringLiteral("1, 4N:3N"));
}

TEST(SetStatistics, OneBoardHasNoSimilarPair)
{
    ShowStatistics = 1;
    MakeSet(1, 1, BoardWithLengths(Flat));
    EXPECT_EQ(ComputeSetStatistics().innerSimilarity, QStringLiteral("0, 0"));
}

TEST(SetStatistics, ThirtyTwoFlatBoards)
{
    ShowStatistics = 1;
    // 32 boards give 128 hands. A 4432 is expected in about 21.55% of them, 27.6 or 28 hands, so
    // none found gives -28; a 4333 in about 10.54%, 13.5 rounded down to 13, so 128 found gives
    // +115.
    MakeSet(1, 32, BoardWithLengths(Flat));
    const SetStatisticsView view = ComputeSetStatistics();
    EXPECT_EQ(view.completed, QStringLiteral("32"));

    // Every hand is 4333; the list goes on while the expectation rounds to 1 or
    // more: to 7411 (0.5016 x 1) and not to 7420 (0.463).
    ASSERT_EQ(view.shapeRows.size(), 18u);
    EXPECT_EQ(view.shapeRows[0], (QStringList{"4432", "   0", "  28", "-28"}));
    EXPECT_EQ(view.shapeRows[4], (QStringList{"4333", " 128", "  13", "+115"}));
    EXPECT_EQ(view.shapeRows[17], (QStringList{"7411", "   0", "   1", " -1"}));
    // ShapeCounts starts at 1 while shapeRows starts at 0, so the 4333 in row 4 has count 5.
    EXPECT_EQ(ShapeCounts[5], 128);

    ASSERT_EQ(view.handRows.size(), 5u);
    const BoardRecord& board = BoardSet[1];
    auto twoDecimals = [](double v) { return QString::number(v, 'f', 2); };
    // The columns run N, S, E, W, N+S, E+W, while Hcp is indexed N, E, S, W; hence 3 comes before
    // 2. All boards being equal, the average is the value of one board.
    EXPECT_EQ(view.handRows[0],
              (QStringList{"Average HCP:", twoDecimals(board.Hcp[1]), twoDecimals(board.Hcp[3]),
                           twoDecimals(board.Hcp[2]), twoDecimals(board.Hcp[4]),
                           twoDecimals(board.Hcp[1] + board.Hcp[3]), twoDecimals(board.Hcp[2] + board.Hcp[4])}));
    EXPECT_EQ(view.handRows[1], (QStringList{"Balanced Hands:", "  32", "  32", "  32", "  32", "  64", "  64"}));
    EXPECT_EQ(view.handRows[2], (QStringList{"Voids:", "   0", "   0", "   0", "   0", "   0", "   0"}));
    EXPECT_FLOAT_EQ(StatAverageHcp[1], board.Hcp[1]);

    // North always holds the ace of spades; the ten of spades is East's.
    EXPECT_EQ(view.innerSimilarity, QStringLiteral("13, 2N:1N"));
    // Four spades share 100% for North and the first, card 1, is named. Card 5 is the first that
    // North does not hold, so it stands for 0%.
    EXPECT_EQ(view.maxFrequency, QStringLiteral("100% ") + CardName(1) + QStringLiteral(" N"));
    EXPECT_EQ(view.minFrequency, QStringLiteral("0% ") + CardName(5) + QStringLiteral(" N"));
}

// Different boards, one of them incomplete: the averages and counts are
// taken over the complete boards only, each hand on its own.
TEST(SetStatistics, VariedBoardsAreAveragedOverTheCompleteOnes)
{
    ShowStatistics = 1;
    const BoardRecord flat = BoardWithLengths(Flat);
    // North gets the four top spades and three top cards in each other suit: 10 + 9 + 9 + 9 = 37.
    // East gets the three remaining jacks.
    ASSERT_EQ(flat.Hcp, (std::array<std::uint8_t, 5>{0, 37, 3, 0, 0}));
    const int sevenSix[4][4] = {{7, 6, 0, 0}, {6, 7, 0, 0}, {0, 0, 7, 6}, {0, 0, 6, 7}};
    const BoardRecord twoSuited = BoardWithLengths(sevenSix);
    ASSERT_EQ(twoSuited.Hcp, (std::array<std::uint8_t, 5>{0, 20, 0, 20, 0}));
    BoardRecord partial;
    // North has a full hand here, but the other 39 cards are missing, so the whole board is left
    // out. If it counted, North's average would be 67 / 5 = 13.40 and not 57 / 4 = 14.25.
    for (int card = 1; card <= 13; ++card) partial.Holder[card] = 1;
    ComputeBoardStats(partial);
    SetBoards(3, {flat, Rotated(flat, 1), partial, Rotated(flat, 2), twoSuited});

    const SetStatisticsView view = ComputeSetStatistics();
    EXPECT_EQ(view.count, QStringLiteral("5"));
    EXPECT_EQ(view.completed, QStringLiteral("4"));
    ASSERT_EQ(view.handRows.size(), 5u);
    // N 37, 0, 0, 20; S 0, 3, 37, 20; E 3, 37, 0, 0; W 0, 0, 3, 0.
    EXPECT_EQ(view.handRows[0], (QStringList{"Average HCP:", "14.25", "15.00", "10.00", "0.75", "29.25", "10.75"}));
    EXPECT_EQ(view.handRows[1], (QStringList{"Balanced Hands:", "   3", "   3", "   3", "   3", "   6", "   6"}));
    // The voids come from the two-suited board alone, where each hand has two.
    EXPECT_EQ(view.handRows[2], (QStringList{"Voids:", "   2", "   2", "   2", "   2", "   4", "   4"}));
    EXPECT_FLOAT_EQ(StatAverageHcp[4], 0.75f);
    EXPECT_EQ(ShapeCounts[5], 12);  // 4333: three flat boards of four hands
}

TEST(SetStatistics, HiddenPanelStillComputesTheResults)
{
    ShowStatistics = 0;
    MakeSet(1, 4, BoardWithLengths(Flat));
    const SetStatisticsView view = ComputeSetStatistics();
    EXPECT_EQ(view.completed, QStringLiteral("4"));
    EXPECT_TRUE(view.shapeRows.empty());
    EXPECT_TRUE(view.handRows.empty());
    EXPECT_TRUE(view.maxFrequency.isEmpty());
    // The flag blanks the rows and frequencies of the view, but East's four balanced hands are
    // still counted in the global.
    EXPECT_EQ(StatBalanced[2], 4);
}

TEST(SetStatistics, VoidsSingletonsAndLongSuitsFollowThePattern)
{
    const int sevenSix[4][4] = {{7, 6, 0, 0}, {6, 7, 0, 0}, {0, 0, 7, 6}, {0, 0, 6, 7}};
    const int tenOnes[4][4] = {{10, 1, 1, 1}, {3, 4, 3, 3}, {0, 4, 5, 4}, {0, 4, 4, 5}};
    const int sixSix[4][4] = {{6, 6, 1, 0}, {7, 0, 6, 0}, {0, 7, 0, 6}, {0, 0, 6, 7}};
    FirstBoard = 1;
    LastBoard = 3;
    BoardSet[1] = BoardWithLengths(sevenSix);
    BoardSet[2] = BoardWithLengths(tenOnes);
    BoardSet[3] = BoardWithLengths(sixSix);
    // The expected sums below rest on North's patterns 7600, 10-1-1-1 and 6610, so their indices
    // are checked first.
    ASSERT_EQ(BoardSet[1].ShapeIndex[1], 30);
    ASSERT_EQ(BoardSet[2].ShapeIndex[1], 34);
    ASSERT_EQ(BoardSet[3].ShapeIndex[1], 25);
    ComputeSetStatistics();
    // The terms follow boards 1 to 3. A suit of six is not long: 7600 and 10-1-1-1 add one each to
    // the long suits, 6610 adds none.
    EXPECT_EQ(StatVoids[1], 2 + 0 + 1);
    EXPECT_EQ(StatSingletons[1], 0 + 3 + 1);
    EXPECT_EQ(StatLongSuits[1], 1 + 1 + 0);
    EXPECT_EQ(StatBalanced[1], 0);
}

TEST(SetStatistics, RoundingAndPadding)
{
    // A half goes to the even neighbour: 2.5 becomes 2, but 3.5 becomes 4.
    EXPECT_EQ(RoundExpected(2.5f), 2);
    EXPECT_EQ(RoundExpected(3.5f), 4);
    EXPECT_EQ(RoundExpected(0.5016f), 1);
    EXPECT_EQ(RoundExpected(0.463f), 0);
    EXPECT_EQ(PadNumber4(7), QStringLiteral("   7"));
    EXPECT_EQ(PadNumber4(42), QStringLiteral("  42"));
    EXPECT_EQ(PadNumber4(640), QStringLiteral(" 640"));
    // A leading blank remains even when the number fills four digits, so the text grows to five
    // characters.
    EXPECT_EQ(PadNumber4(1234), QStringLiteral(" 1234"));
}

}  // namespace
