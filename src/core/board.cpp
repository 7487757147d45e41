/*
 * Fills the tables for cards, hands and shapes and does the small computations on one board.
 * InitBoardTables has to run first: card names, points, shape lookups and hand layouts all read
 * what it stores. ComputeBoardStats goes once through the holders of the cards, turns the suit
 * lengths of a full hand into a pattern text and looks that up with FindShape. BuildHandLayout
 * works from the shared BoardSet instead and leaves its result in the global HandLayout, so each
 * call replaces the layout before it.
 */
#include "core/board.h"

#include "core/board_set.h"

#include <algorithm>
#include <cstring>

QString RankLetters;
QString SuitGlyphs;
QString SuitSymbols;
std::array<std::uint8_t, 53> CardRankChar{};
std::array<std::uint8_t, 53> CardSuit{};
std::array<std::uint8_t, 53> CardHcp{};
std::array<QString, 5> HandNames;
std::array<QString, 5> VulNames;
std::array<QString, 5> VulLongNames;
std::array<std::uint8_t, 5> HandToMachine{};
std::array<std::uint8_t, 5> MachineToHand{};
std::array<QString, ShapeTableCapacity + 1> ShapeNames;
std::array<float, ShapeTableCapacity + 1> ShapeFrequency{};
std::int16_t ShapePatternCount = 0;
std::uint8_t HandLayout[5][5][14];

namespace {

// One character for each length, so that a pattern has four characters even with ten cards or more
// in a suit: 10-2-1-0 is "A210".
const char LengthDigits[] = "0123456789ABCD";

struct ShapeRow {
    const char* pattern;
    float frequency;
};

// The order of the rows fixes the shape numbers, since AddShape counts up from 1: "4432" is 1 and
// "D000" is 39. Moving a row changes what a ShapeIndex means. Frequencies are fractions of 1, so
// 0.215512 is about 21.6 percent.
constexpr ShapeRow ShapeTable[] = {
    {"4432", 0.215512f},     {"5332", 0.155168f},     {"5431", 0.129307f},       {"5422", 0.105797f},
    {"4333", 0.105361f},     {"6322", 0.0564249f},    {"6421", 0.0470207f},      {"6331", 0.0344819f},
    {"5521", 0.031739f},     {"4441", 0.0299322f},    {"7321", 0.0188083f},      {"6430", 0.0132623f},
    {"5440", 0.0124334f},    {"5530", 0.00895203f},   {"6511", 0.00705311f},     {"6520", 0.00651056f},
    {"7222", 0.00512954f},   {"7411", 0.0039184f},    {"7420", 0.00361698f},     {"7330", 0.00265245f},
    {"8221", 0.00192358f},   {"8311", 0.00117552f},   {"7510", 0.00108509f},     {"8320", 0.00108509f},
    {"6610", 0.000723396f},  {"8410", 0.000452123f},  {"9211", 0.000178109f},    {"9310", 0.000100472f},
    {"9220", 0.0000822041f}, {"7600", 0.0000556459f}, {"8500", 0.000031f},       {"A210", 0.000011f},
    {"9400", 0.00001f},      {"A111", 0.000004f},     {"A300", 0.0000015f},      {"B110", 0.0000002f},
    {"B200", 0.0000001f},    {"C100", 0.000000003f},  {"D000", 0.000000000006f},
};

// Suit lengths as a pattern text, longest first.
QString PatternOfLengths(std::array<int, 4> lengths)
{
    // The table's patterns run from long to short, so lengths 2, 5, 3, 3 must become "5332" to be
    // found.
    std::sort(lengths.begin(), lengths.end(), std::greater<>());
    QString pattern;
    for (int n : lengths) pattern += QLatin1Char(LengthDigits[std::clamp(n, 0, 13)]);
    return pattern;
}

}  // namespace

void AddShape(const QString& pattern, float frequency)
{
    // A shape past the capacity is dropped without notice. The count goes up before the entry is
    // stored, which keeps entry 0 free as the "not found" answer of FindShape.
    if (ShapePatternCount >= ShapeTableCapacity) return;
    ++ShapePatternCount;
    ShapeNames[ShapePatternCount] = pattern;
    ShapeFrequency[ShapePatternCount] = frequency;
}

void InitBoardTables()
{
    RankLetters = QStringLiteral("AKQJT98765432");
    SuitGlyphs = QString::fromLatin1("\x06\x03\x04\x05");
    SuitSymbols = QString::fromLatin1("\xAA\xA9\xA8\xA7");

    // Each table undoes the other, so they must change together: hand 2 goes to pocket 3, and
    // pocket 3 gives hand 2 again.
    HandToMachine = {0, 4, 3, 1, 2};
    MachineToHand = {0, 3, 4, 2, 1};

    for (int suit = 1; suit <= 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            int card = (suit - 1) * 13 + rank;
            CardRankChar[card] = static_cast<std::uint8_t>(RankLetters[rank - 1].toLatin1());
            CardSuit[card] = static_cast<std::uint8_t>(suit);
            // Rank index 1 is the ace, so 5 - rank gives 4, 3, 2 and 1 for ace, king, queen and
            // jack.
            CardHcp[card] = rank <= 4 ? static_cast<std::uint8_t>(5 - rank) : 0;
        }
    }

    // Built afresh on every call, so a second call cannot overrun the table.
    ShapePatternCount = 0;
    for (const ShapeRow& row : ShapeTable) AddShape(QString::fromLatin1(row.pattern), row.frequency);

    HandNames = {QString(), QStringLiteral("North"), QStringLiteral("East"), QStringLiteral("South"),
                 QStringLiteral("West")};
    VulNames = {QString(), QStringLiteral("None"), QStringLiteral("NS"), QStringLiteral("EW"), QStringLiteral("All")};
    VulLongNames = {QString(), QStringLiteral("None"), QStringLiteral("N-S"), QStringLiteral("E-W"),
                    QStringLiteral("Both")};
}

std::int16_t FindShape(const QString& pattern)
{
    // Searched from the end, so the later of two equal patterns wins; entry 0 is not compared.
    for (std::int16_t i = ShapePatternCount; i >= 1; --i)
        if (ShapeNames[i] == pattern) return i;
    return 0;
}

QString CardName(int card)
{
    // A number outside the pack gives an empty name. Card 14 gives "A" and the heart code 3.
    if (card < 1 || card > 52) return {};
    return QString(QLatin1Char(static_cast<char>(CardRankChar[card]))) + SuitGlyphs[CardSuit[card] - 1];
}

QChar ScreenSuitSymbol(int suit)
{
    // The suit is not checked here: callers must pass 1 to 4.
    static const QString symbols = QStringLiteral("\u2660\u2665\u2666\u2663");
    return symbols[suit - 1];
}

QString SuitGlyphsAsSymbols(QString text)
{
    // The symbols put in are none of the codes 3 to 6, so a later round cannot replace them again.
    for (int suit = 1; suit <= 4; ++suit) text.replace(SuitGlyphs[suit - 1], ScreenSuitSymbol(suit));
    return text;
}

// The deal goes round every four boards: 1 is North, 4 West, 5 North again. The mask also works
// below 1, so board 0 gets West, like board 16.
std::uint8_t DefaultDealer(std::int16_t boardNumber) { return static_cast<std::uint8_t>(((boardNumber - 1) & 3) + 1); }

std::uint8_t DefaultVulnerability(std::int16_t boardNumber)
{
    int x = (boardNumber - 1) & 15;
    // The pattern repeats after 16 boards and moves on by one with each group of four, which is
    // what x / 4 adds. Board 7 has x = 6, so (6 + 1) & 3 = 3 and the result is 4, All.
    return static_cast<std::uint8_t>(((x + x / 4) & 3) + 1);
}

std::uint8_t EffectiveDealer(const BoardRecord& board, std::int16_t boardNumber)
{
    return board.Dealer != 0 ? board.Dealer : DefaultDealer(boardNumber);
}

std::uint8_t EffectiveVulnerability(const BoardRecord& board, std::int16_t boardNumber)
{
    return board.Vulnerability != 0 ? board.Vulnerability : DefaultVulnerability(boardNumber);
}

// Derived fields, double-dummy tricks and the deal id play no part here, unlike in operator==.
std::uint8_t BoardsEqual(const BoardRecord& a, const BoardRecord& b)
{
    if (!std::equal(a.Holder.begin() + 1, a.Holder.end(), b.Holder.begin() + 1)) return 0;
    if (a.BoardNumber != b.BoardNumber || a.Dealer != b.Dealer || a.Vulnerability != b.Vulnerability) return 1;
    return 2;
}

std::uint8_t ComputeBoardStats(BoardRecord& board)
{
    std::array<int, 5> count{};
    std::array<int, 5> points{};
    std::array<std::array<int, 4>, 5> lengths{};

    for (int card = 1; card <= 52; ++card) {
        int hand = board.Holder[card];
        if (hand > 4) continue;  // outside the model: counted nowhere
        ++count[hand];
        // Cards without a hand are counted only to recognise an empty board below.
        if (hand == 0) continue;
        ++lengths[hand][(card - 1) / 13];
        points[hand] += CardHcp[card];
    }

    std::uint8_t completeHands = 0;
    for (int hand = 1; hand <= 4; ++hand) {
        board.Hcp[hand] = static_cast<std::uint8_t>(points[hand]);
        board.CardCount[hand] = static_cast<std::uint8_t>(count[hand]);
        // Cleared before the test for 13 cards, so a hand that has lost a card does not keep its
        // former shape and distribution points. Points and card count are kept for incomplete
        // hands too.
        board.DistPoints[hand] = 0;
        board.ShapeIndex[hand] = 0;
        if (count[hand] != 13) continue;
        ++completeHands;
        // A doubleton counts 1, a singleton 2 and a void 3, so 6-5-2-0 makes 4.
        for (int n : lengths[hand])
            if (n < 3) board.DistPoints[hand] += static_cast<std::uint8_t>(3 - n);
        board.ShapeIndex[hand] = static_cast<std::uint8_t>(FindShape(PatternOfLengths(lengths[hand])));
    }

    // A holder above 4 is in no count, so a board with one is neither complete nor empty and gets
    // status 1.
    if (completeHands == 4)
        board.Status = 2;
    else if (count[0] == 52)
        board.Status = 0;
    else
        board.Status = 1;
    return completeHands;
}

// Also works on a hand that is not full: three spades and two hearts give "3200".
QString GetHandShape(const BoardRecord& board, int hand)
{
    std::array<int, 4> lengths{};
    for (int card = 1; card <= 52; ++card)
        if (board.Holder[card] == hand) ++lengths[(card - 1) / 13];
    return PatternOfLengths(lengths);
}

void BuildHandLayout(std::int16_t boardNumber)
{
    // Only the counts are cleared; card entries beyond a count may be left from an earlier board,
    // so readers must stop at the count. This comes before the range check so that a number out of
    // range leaves an empty layout.
    for (int hand = 1; hand <= 4; ++hand)
        for (int suit = 0; suit <= 4; ++suit) HandLayout[hand][suit][0] = 0;
    if (boardNumber < 0 || boardNumber > MaxBoardNumber) return;

    const BoardRecord board = BoardSet[boardNumber];
    for (int card = 1; card <= 52; ++card) {
        int hand = board.Holder[card];
        if (hand < 1 || hand > 4) continue;
        // Suit 0 is no real suit, so its first entry is free to hold the points.
        HandLayout[hand][0][0] = static_cast<std::uint8_t>(HandLayout[hand][0][0] + CardHcp[card]);
        int suit = CardSuit[card];
        std::uint8_t& n = HandLayout[hand][suit][0];
        // Raised before the card is stored, because entry 0 is the count itself. Cards come in
        // rising order, so each list is sorted without further work, and 13 cards just fill
        // entries 1 to 13.
        ++n;
        HandLayout[hand][suit][n] = static_cast<std::uint8_t>(card);
    }
}
