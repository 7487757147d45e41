// Rank letters of the national card sets, one suit's cards and the line
// width of the text hand records.
#include "printing/card_letters.h"
#include "printing/print_options.h"
#include "printing/printing_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Only these two fields are set, so the expectations below also rest on the defaults of the other
// options.
PrintOptions CardSet(int nationalSet, bool tenAsTen)
{
    PrintOptions options;
    options.nationalSet = nationalSet;
    options.tenAsTen = tenAsTen;
    return options;
}

TEST(NationalCardLetter, EverySetPrintsItsHonoursAndLeavesTheSpotCards)
{
    struct Case {
        int set;
        const char* honours[5];  // A K Q J T with the ten as "T"
    };
    const Case cases[] = {
        {0, {"A", "K", "Q", "J", "T"}},  {1, {"A", "R", "D", "V", "X"}}, {2, {"1", "R", "D", "V", "X"}},
        {3, {"A", "K", "D", "B", "Z"}},  {4, {"A", "H", "V", "B", "T"}}, {5, {"E", "K", "D", "B", "T"}},
        {6, {"E", "K", "D", "Kn", "T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        for (bool tenAsTen : {false, true}) {
            const PrintOptions options = CardSet(c.set, tenAsTen);
            for (int i = 0; i < 5; ++i) {
                // Index 4 is the ten: with tenAsTen, "10" replaces the set's own letter, so set 1
                // gives "10" instead of "X".
                const QString expected = i == 4 && tenAsTen ? QStringLiteral("10") : QString::fromLatin1(c.honours[i]);
                EXPECT_EQ(NationalCardLetter(options, QLatin1Char("AKQJT"[i])), expected);
            }
            // The view ends before the literal's terminating null, which a loop over the bare
            // literal would also pass on as a card.
            for (char spot : QByteArrayView("98765432"))
                EXPECT_EQ(NationalCardLetter(options, QLatin1Char(spot)), QString(QLatin1Char(spot)));
        }
    }
}

TEST(SuitCardsText, HighestFirstWithoutSeparatorsInTheChosenSet)
{
    // Hands are listed N, E, S, W and numbered from 1, their suits split by dots. BoardSet is
    // global, so the deals outlast this test.
    BoardSet[1] = DealOfHands({QStringLiteral("AKT5.Q32.KJ4.A98"), QStringLiteral("QJ9.AK54.32.QT76"),
                               QStringLiteral("8764.JT9.AQT9.K2"), QStringLiteral("32.876.8765.J543")});
    BoardSet[2] = DealOfHands({QStringLiteral("AKQJT98765432..."), QStringLiteral(".AKQJT98765432.."),
                               QStringLiteral("..AKQJT98765432."), QStringLiteral("...AKQJT98765432")});
    struct Case {
        int board, hand, suit, set;
        bool tenAsTen;
        const char* text;
    };
    // In the third case, hand 2 of board 1 holds QJ9 in suit 1; set 6 turns Q into "D" and J into
    // "Kn", giving "DKn9".
    const Case cases[] = {
        {1, 1, 1, 0, false, "AKT5"},
        {1, 1, 1, 0, true, "AK105"},
        {1, 2, 1, 6, false, "DKn9"},
        {1, 4, 4, 3, false, "B543"},
        {2, 1, 2, 0, false, ""},  // a void
        {2, 1, 1, 0, true, "AKQJ1098765432"},
        {2, 1, 1, 6, true, "EKDKn1098765432"},
        {2, 4, 4, 2, false, "1RDVX98765432"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Must come before SuitCardsText, which is told the hand and suit but not the board.
        BuildHandLayout(static_cast<std::int16_t>(c.board));
        EXPECT_EQ(SuitCardsText(CardSet(c.set, c.tenAsTen), c.hand, c.suit), QLatin1StringView(c.text));
    }
}

TEST(PadLine60, FillsToSixtyAndNeverCuts)
{
    // 59 needs one character of filling, 60 none, and 75 must stay 75.
    for (int length : {0, 1, 59, 60, 75}) {
        QString line(length, QLatin1Char('x'));
        PadLine60(line);
        EXPECT_EQ(line.size(), std::max(60, length));
        EXPECT_EQ(line.left(length), QString(length, QLatin1Char('x')));
        // From 60 up the remainder is empty; below that it may hold only white space.
        EXPECT_EQ(line.mid(length).trimmed(), QString());
    }
}

}  // namespace
