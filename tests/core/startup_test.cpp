// The plain steps of start-up: the requested file, the version text and the board-code table.
#include "core/board_set.h"
#include "core/startup.h"

#include <gtest/gtest.h>

namespace {

// Runs the start-up helpers on sample input and compares their complete results. A path reaches
// the request either as quoted text in a command line or as the first argument after the program
// name, and its ending decides which of the two file fields is filled. The version and board-code
// tests go through globals, so they set or build these before reading the result.
TEST(CommandLineRequest, TextBetweenTheFirstTwoQuotes)
{
    struct Case {
        const char* commandLine;
        const char* boardFile;
        const char* firmwareFile;
    };
    // Both quotes are needed: an unclosed one yields no path at all. An .adc ending in either case
    // selects the firmware field, whereas "ad" without it is taken as a board file.
    const Case cases[] = {
        {"", "", ""},
        {"/home/op/set.pbn", "", ""},
        {"\"/home/op/set.pbn", "", ""},
        {"\"\"", "", ""},
        {"\"/home/op/My Sets/club night.pbn\"", "/home/op/My Sets/club night.pbn", ""},
        {"\"/fw/Quorvel_290.adc\"", "", "/fw/Quorvel_290.adc"},
        {"\"/fw/Quorvel_290.AdC\"", "", "/fw/Quorvel_290.AdC"},
        {"before \"x\" after", "x", ""},
        {"\"ad\"", "ad", ""},
    };
    for (const Case& c : cases) {
        const FileRequest request = RequestFromCommandLine(QString::fromLatin1(c.commandLine));
        EXPECT_EQ(request.boardFile, QString::fromLatin1(c.boardFile)) << c.commandLine;
        EXPECT_EQ(request.firmwareFile, QString::fromLatin1(c.firmwareFile)) << c.commandLine;
    }
}

TEST(CommandLineRequest, FirstArgumentIsThePath)
{
    EXPECT_EQ(CommandLineFromArguments({"quorvel"}), QString());
    EXPECT_EQ(CommandLineFromArguments({"quorvel", "/a b/set.PBN", "-x"}), QStringLiteral("\"/a b/set.PBN\" \"-x\""));
    struct Case {
        QStringList arguments;
        const char* boardFile;
        const char* firmwareFile;
    };
    // A relative path is joined to the start folder as it stands, so "../fw" stays in the result.
    // Arguments after the first path are ignored, and an empty first argument requests nothing.
    const Case cases[] = {
        {{"quorvel"}, "", ""},
        {{"quorvel", ""}, "", ""},
        {{"quorvel", "/a b/set.PBN", "/other.pbn"}, "/a b/set.PBN", ""},
        {{"quorvel", "set.pbn"}, "/start/set.pbn", ""},
        {{"quorvel", "../fw/Q_291.adc"}, "", "/start/../fw/Q_291.adc"},
    };
    for (const Case& c : cases) {
        const FileRequest request = RequestFromArguments(c.arguments, QStringLiteral("/start"));
        EXPECT_EQ(request.boardFile, QString::fromLatin1(c.boardFile)) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(request.firmwareFile, QString::fromLatin1(c.firmwareFile)) << c.arguments.join(u' ').toStdString();
    }
}

TEST(ProgramVersion, SwitchSuffixes)
{
    const struct {
        std::uint8_t serviceLevel, sortEnabled, pokerEnabled;
        const char* version;
    } cases[] = {
        {0, 0, 0, "4.54"},
        {1, 1, 1, "4.54 Service  with Sort 1.0  with Poker 1.5 "},
        {2, 0, 0, "4.54 Advance Service"},
    };
    for (const auto& c : cases) {
        // All three switches are assigned in each case, so no suffix carries over from the one
        // before.
        ServiceLevel = c.serviceLevel;
        SortEnabled = c.sortEnabled;
        PokerEnabled = c.pokerEnabled;
        EXPECT_EQ(BuildProgramVersion(4, 54), QString::fromLatin1(c.version));
    }
}

TEST(BoardCodeTable, ValuesWithFourBitsInAscendingOrder)
{
    BuildBoardCodeTable();
    // An entry is the rank of its index among the bytes with exactly four bits set, and 0 for
    // other bytes. The ranks start with 0x0F = 1, 0x17 = 2, 0x1B = 3, 0x1D = 4, 0x1E = 5 and end
    // with 0xF0 = 70.
    EXPECT_EQ(BoardCodeTable[0], 0);
    EXPECT_EQ(BoardCodeTable[7], 0);
    EXPECT_EQ(BoardCodeTable[15], 1);
    EXPECT_EQ(BoardCodeTable[0x17], 2);
    EXPECT_EQ(BoardCodeTable[0x1E], 5);
    EXPECT_EQ(BoardCodeTable[240], 70);
    EXPECT_EQ(BoardCodeTable[255], 0);
    // Four bits out of eight can be chosen in 70 ways, so this count rules out stray entries
    // between the sampled ones.
    EXPECT_EQ(std::count_if(BoardCodeTable.begin(), BoardCodeTable.end(), [](std::uint8_t v) { return v != 0; }), 70);
}

}  // namespace
