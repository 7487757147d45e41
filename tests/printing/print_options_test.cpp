// The print options' log line and the national card letters.
#include "printing/print_options.h"

#include <gtest/gtest.h>

namespace {

// The line has three groups set apart by two blanks: first the ten, the statistics place, the
// colour and, last, the HCP flag; then the boards-per-page code, pair numbers, boards, offset text
// and card set; then the from, to and copies texts.
TEST(PrintOptions, ParameterLineCodesEveryOption)
{
    PrintOptions defaults;
    defaults.fromText = QStringLiteral("1");
    defaults.toText = QStringLiteral("16");
    EXPECT_EQ(PrintParametersLine(defaults), QStringLiteral("  Print parameters: 0,0,1,1,1  0,0,1,1,0  1,16,1"));

    // Every option set here differs from its default, so a swapped place shows: 18 boards a page
    // give 3, AfterLastBoard gives 2, and the 1 between colour and HCP is an option left alone.
    PrintOptions other;
    other.tenAsTen = true;
    other.statistics = StatisticsPlace::AfterLastBoard;
    other.colour = false;
    other.hcp = false;
    other.boardsPerPage = 18;
    other.printNsPairs = true;
    other.printBoards = false;
    other.nsOffsetText = QStringLiteral("12");
    other.nationalSet = 6;
    other.fromText = QStringLiteral("3");
    other.toText = QString();  // texts as typed, an empty one included
    other.copiesText = QStringLiteral("2");
    EXPECT_EQ(PrintParametersLine(other), QStringLiteral("  Print parameters: 1,2,0,1,0  3,1,0,12,6  3,,2"));
    // The middle codes: BeforeFirstBoard is 1, and 15 boards a page are 2.
    other.statistics = StatisticsPlace::BeforeFirstBoard;
    other.boardsPerPage = 15;
    EXPECT_TRUE(PrintParametersLine(other).startsWith(QStringLiteral("  Print parameters: 1,1,0,1,0  2,")));
}

TEST(PrintOptions, NationalLettersAndTheTen)
{
    struct Case {
        int set;
        bool tenAsTen;
        const char* letters;  // A K Q J T 9 2, each followed by "|"
    };
    // The bars are needed because a rank can take two characters, "Kn" or "10". With tenAsTen the
    // "10" also replaces a set's own letter, as the Z of set 3.
    const Case cases[] = {
        {0, false, "A|K|Q|J|T|9|2|"},  {1, false, "A|R|D|V|X|9|2|"}, {2, false, "1|R|D|V|X|9|2|"},
        {3, false, "A|K|D|B|Z|9|2|"},  {4, false, "A|H|V|B|T|9|2|"}, {5, false, "E|K|D|B|T|9|2|"},
        {6, false, "E|K|D|Kn|T|9|2|"}, {0, true, "A|K|Q|J|10|9|2|"}, {3, true, "A|K|D|B|10|9|2|"},
        {6, true, "E|K|D|Kn|10|9|2|"},
    };
    for (const Case& c : cases) {
        PrintOptions options;
        options.nationalSet = c.set;
        options.tenAsTen = c.tenAsTen;
        QString letters;
        for (const char rank : {'A', 'K', 'Q', 'J', 'T', '9', '2'})
            letters += NationalCardLetter(options, QLatin1Char(rank)) + QLatin1Char('|');
        EXPECT_EQ(letters, QString::fromLatin1(c.letters)) << c.set << " " << c.tenAsTen;
    }
}

TEST(PrintOptions, NumberBoxValues)
{
    EXPECT_EQ(NumberBoxValue(QString()), 0);
    EXPECT_EQ(NumberBoxValue(QStringLiteral("640")), 640);
    // Reading stops at the first character that is no digit, and eleven nines come back as nine,
    // which still fits an int.
    EXPECT_EQ(NumberBoxValue(QStringLiteral("12x")), 12);
    EXPECT_EQ(NumberBoxValue(QStringLiteral("99999999999")), 999999999);
}

}  // namespace
