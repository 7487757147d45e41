// Board record statistics, shape table, dealer and vulnerability rotation.
#include "core/board.h"
#include "core/board_set.h"

#include <gtest/gtest.h>

namespace {

// Builds small board records by hand and checks the values derived from them against figures
// worked out beforehand. The helpers below set only Holder, the hand number for each card, and
// ComputeBoardStats must then run before counts, points, shape or status mean anything.
// SuitPerHand does that itself, while BoardWithLengths leaves it to the test. Hands count from 1
// as North, East, South, West, and element 0 of the per-hand arrays is not a hand.
constexpr int Spades = 1, Hearts = 2, Diamonds = 3, Clubs = 4;

// Cards number 1 to 52 by suit, ace first and two last: Card(Hearts, 13) is 1 * 13 + 13 = 26, the
// two of hearts.
int Card(int suit, int rankIndex) { return (suit - 1) * 13 + rankIndex; }

// Gives hand `hand` the next `count` cards of `suit` that nobody holds yet.
void Give(BoardRecord& board, int hand, int suit, int count)
{
    // Goes down from the ace, so earlier hands get the higher cards. If the suit runs out first,
    // the hand silently ends up with fewer than `count`.
    for (int rank = 1; rank <= 13 && count > 0; ++rank) {
        int card = Card(suit, rank);
        if (board.Holder[card] == 0) {
            board.Holder[card] = std::uint8_t(hand);
            --count;
        }
    }
}

// A complete board whose hands have the given suit lengths (spades, hearts,
// diamonds, clubs); the lengths of each suit must add up to 13.
BoardRecord BoardWithLengths(const int lengths[4][4])
{
    BoardRecord board;
    for (int hand = 1; hand <= 4; ++hand)
        for (int suit = 1; suit <= 4; ++suit) Give(board, hand, suit, lengths[hand - 1][suit - 1]);
    return board;
}

// CardSuit doubles as the hand number here: North holds all the spades, East the hearts, South the
// diamonds and West the clubs.
BoardRecord SuitPerHand()
{
    BoardRecord board;
    for (int card = 1; card <= 52; ++card) board.Holder[card] = CardSuit[card];
    ComputeBoardStats(board);
    return board;
}

TEST(ComputeBoardStats, EmptyAndPartialBoards)
{
    BoardRecord empty;
    EXPECT_EQ(ComputeBoardStats(empty), 0);
    EXPECT_EQ(empty, EmptyBoard);

    BoardRecord one;
    one.Holder[Card(Spades, 1)] = 1;
    // The result counts hands of exactly thirteen cards, so a single placed card still gives 0,
    // though Status already leaves its empty value.
    EXPECT_EQ(ComputeBoardStats(one), 0);
    EXPECT_EQ(one.Status, 1);
    EXPECT_EQ(one.CardCount[1], 1);
    EXPECT_EQ(one.Hcp[1], 4);
    EXPECT_EQ(one.ShapeIndex[1], 0);
}

TEST(ComputeBoardStats, HandsOfTwelveAndFourteenCardsHaveNoShape)
{
    BoardRecord board = SuitPerHand();
    // North gets East's two of hearts: North 14 cards, East 12.
    board.Holder[Card(Hearts, 13)] = 1;
    // Only South and West still hold thirteen cards, hence 2.
    EXPECT_EQ(ComputeBoardStats(board), 2);
    EXPECT_EQ(board.Status, 1);
    EXPECT_EQ(board.CardCount[1], 14);
    EXPECT_EQ(board.CardCount[2], 12);
    EXPECT_EQ(board.ShapeIndex[1], 0);
    EXPECT_EQ(board.ShapeIndex[2], 0);
    EXPECT_EQ(board.DistPoints[1], 0);
    EXPECT_EQ(board.DistPoints[2], 0);
    // A full suit is worth 4 + 3 + 2 + 1 = 10, and the two that moved carries no points, so both
    // hands keep 10.
    EXPECT_EQ(board.Hcp[1], 10);
    EXPECT_EQ(board.Hcp[2], 10);
    EXPECT_EQ(board.ShapeIndex[3], 39);
}

TEST(ComputeBoardStats, ShapesAndDistributionPoints)
{
    // North 4-3-3-3, East 5-4-4-0, South 2-2-2-7, West 2-4-4-3.
    const int lengths[4][4] = {{4, 3, 3, 3}, {5, 4, 4, 0}, {2, 2, 2, 7}, {2, 4, 4, 3}};
    BoardRecord board = BoardWithLengths(lengths);
    EXPECT_EQ(ComputeBoardStats(board), 4);
    EXPECT_EQ(board.Status, 2);
    EXPECT_EQ(board.ShapeIndex[1], 5);  // 4333
    EXPECT_EQ(board.DistPoints[1], 0);
    EXPECT_EQ(board.ShapeIndex[2], 13);  // 5440
    // A void counts 3, a singleton 2 and a doubleton 1: East's void gives 3, and so do South's
    // three doubletons.
    EXPECT_EQ(board.DistPoints[2], 3);
    EXPECT_EQ(board.ShapeIndex[3], 17);  // 7222
    EXPECT_EQ(board.DistPoints[3], 3);
    EXPECT_EQ(board.ShapeIndex[4], 1);  // 4432
    EXPECT_EQ(board.DistPoints[4], 1);
    // Lengths are sorted longest first, so South's 2-2-2-7 reads 7222 whichever suit is long.
    EXPECT_EQ(GetHandShape(board, 3), QStringLiteral("7222"));

    const int sixFive[4][4] = {{6, 5, 1, 1}, {7, 2, 2, 2}, {0, 3, 5, 5}, {0, 3, 5, 5}};
    BoardRecord other = BoardWithLengths(sixFive);
    ComputeBoardStats(other);
    EXPECT_EQ(other.ShapeIndex[1], 15);  // 6511
    EXPECT_EQ(other.DistPoints[1], 4);
}

TEST(ComputeBoardStats, ThirteenSpades)
{
    BoardRecord board = SuitPerHand();
    EXPECT_EQ(board.Status, 2);
    EXPECT_EQ(board.ShapeIndex[1], 39);
    EXPECT_EQ(board.DistPoints[1], 9);
    // Each length takes one character, so thirteen is written as the hex digit D.
    EXPECT_EQ(GetHandShape(board, 1), QStringLiteral("D000"));
}

TEST(GetHandShape, TwelveCardHandShowsItsLengths)
{
    BoardRecord board;
    Give(board, 2, Spades, 4);
    Give(board, 2, Hearts, 4);
    Give(board, 2, Diamonds, 3);
    Give(board, 2, Clubs, 1);
    EXPECT_EQ(GetHandShape(board, 2), QStringLiteral("4431"));
    // 4 + 4 + 3 + 1 is only 12, so the text exists but the table has no such shape.
    EXPECT_EQ(FindShape(QStringLiteral("4431")), 0);
}

TEST(FindShape, LooksUpExactPatterns)
{
    // Patterns must already be sorted and untrimmed text does not match: 3442 and a trailing blank
    // both give 0.
    const std::pair<const char*, int> cases[] = {
        {"4432", 1}, {"D000", 39}, {"5440", 13}, {"3442", 0}, {"", 0}, {"4432 ", 0},
    };
    for (auto [pattern, index] : cases) EXPECT_EQ(FindShape(QString::fromLatin1(pattern)), index) << pattern;
    EXPECT_EQ(ShapePatternCount, 39);
}

TEST(DefaultDealerAndVulnerability, FollowTheSixteenBoardRotation)
{
    const char* dealers = "NESWNESWNESWNESW";
    // Each group of four starts one step later than the last: board 7 is third in the second
    // group, so 3 + 1 = 4.
    const int vul[16] = {1, 2, 3, 4, 2, 3, 4, 1, 3, 4, 1, 2, 4, 1, 2, 3};
    for (int board = 1; board <= 16; ++board) {
        EXPECT_EQ(HandNames[DefaultDealer(board)][0], QChar(dealers[board - 1])) << board;
        EXPECT_EQ(DefaultVulnerability(board), vul[board - 1]) << board;
        EXPECT_EQ(DefaultDealer(board + 16), DefaultDealer(board));
        EXPECT_EQ(DefaultVulnerability(board + 16), DefaultVulnerability(board));
    }
    // Board 0 acts like board 16, and so does 640, which is 40 * 16.
    EXPECT_EQ(DefaultDealer(0), 4);
    EXPECT_EQ(DefaultVulnerability(0), 3);
    EXPECT_EQ(DefaultDealer(640), 4);
    EXPECT_EQ(DefaultVulnerability(640), 3);

    BoardRecord record;
    // A record with no dealer or vulnerability of its own falls back to the board number's; values
    // set in it win.
    EXPECT_EQ(EffectiveDealer(record, 2), 2);
    EXPECT_EQ(EffectiveVulnerability(record, 2), 2);
    record.Dealer = 3;
    record.Vulnerability = 4;
    EXPECT_EQ(EffectiveDealer(record, 2), 3);
    EXPECT_EQ(EffectiveVulnerability(record, 2), 4);
}

TEST(BoardsEqual, ComparesHoldersThenNumberDealerVulnerability)
{
    const BoardRecord base = SuitPerHand();

    BoardRecord analysed = base;
    analysed.DdTricks[3] = 5;
    analysed.DealId[0] = 1;
    analysed.Hcp[1] = 0;
    // Tricks, deal id and points are ignored: 2 means the same cards, number, dealer and
    // vulnerability, 1 the same cards only.
    EXPECT_EQ(BoardsEqual(base, analysed), 2);

    BoardRecord otherDealer = base;
    otherDealer.Dealer = 2;
    EXPECT_EQ(BoardsEqual(base, otherDealer), 1);

    BoardRecord otherNumber = base;
    otherNumber.BoardNumber = 9;
    EXPECT_EQ(BoardsEqual(base, otherNumber), 1);

    // Starts from the copy with another dealer, so the 0 shows that a moved card outweighs the
    // other fields.
    BoardRecord moved = otherDealer;
    moved.Holder[Card(Clubs, 13)] = 1;
    EXPECT_EQ(BoardsEqual(base, moved), 0);
}

TEST(CardName, RankLetterAndSuitGlyph)
{
    EXPECT_EQ(CardName(1), QString(QChar('A')) + SuitGlyphs[0]);
    EXPECT_EQ(CardName(14), QString(QChar('A')) + QChar(3));
    EXPECT_EQ(CardName(52), QString(QChar('2')) + QChar(5));
    EXPECT_EQ(SuitGlyphsAsSymbols(CardName(14) + u' ' + CardName(40) + CardName(27) + CardName(52)),
              QStringLiteral("A\u2665 A\u2663A\u2666"
                             "2\u2663"));
}

TEST(BuildHandLayout, ListsCardsBySuitFromTheTop)
{
    BoardRecord& board = BoardSet[5];
    board = EmptyBoard;
    board.Holder[Card(Spades, 13)] = 2;
    board.Holder[Card(Spades, 1)] = 2;
    board.Holder[Card(Spades, 5)] = 2;
    board.Holder[Card(Hearts, 3)] = 2;
    BuildHandLayout(5);
    // Slot 0 of a suit holds its card count; the ranks follow from the ace down, whatever order
    // they were placed in.
    EXPECT_EQ(HandLayout[2][Spades][0], 3);
    EXPECT_EQ(HandLayout[2][Spades][1], 1);
    EXPECT_EQ(HandLayout[2][Spades][2], 5);
    EXPECT_EQ(HandLayout[2][Spades][3], 13);
    EXPECT_EQ(HandLayout[2][Hearts][0], 1);
    // Suit 0 holds the hand's points: 4 for the spade ace plus 2 for the heart queen.
    EXPECT_EQ(HandLayout[2][0][0], 6);
    EXPECT_EQ(HandLayout[1][Spades][0], 0);
}

TEST(InitBoardTables, PocketTranslationRoundTrips)
{
    // The round trip can hold only if no two hands share a machine pocket.
    for (int hand = 1; hand <= 4; ++hand) EXPECT_EQ(MachineToHand[HandToMachine[hand]], hand);
    EXPECT_EQ(HandToMachine[1], 4);
    EXPECT_EQ(HandToMachine[3], 1);
}

}  // namespace
