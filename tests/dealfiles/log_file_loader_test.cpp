// A board set read back from the program's own log.
#include "dealfiles/log_file_loader.h"

#include "core/log.h"
#include "deal_file_testing.h"
#include "dealfiles/deal_file_common.h"
#include "dealfiles/deal_files.h"

#include <random>

namespace {

// The board lines that LogBoardRange writes for `boards` numbered from `first`.
QByteArray LoggedSet(int first, const std::vector<BoardRecord>& boards, std::uint8_t withDealId = 0)
{
    QByteArray text;
    // The number is zero-padded to three digits, so first = 5 and i = 7 give "   012 : ". With
    // three spaces before it and " : " after it, the board text starts at offset 9, which the
    // tests that patch single characters depend on.
    for (std::size_t i = 0; i < boards.size(); ++i)
        text += (QStringLiteral("   %1 : ").arg(first + int(i), 3, 10, QLatin1Char('0')) +
                 BoardToText(boards[i], withDealId))
                    .toLatin1() +
                "\r\n";
    return text;
}

class LogFileLoader : public ::testing::Test {
protected:
    // Writes the text to a fixture file, hands its path to ClearSetForLoad and only then loads.
    // That order matters because LoadLogFile receives no path, only "LOG".
    std::uint8_t Load(const QByteArray& text)
    {
        ClearSetForLoad(WriteFixture(QStringLiteral("Log_2026_12.txt"), text));
        return LoadLogFile(QStringLiteral("LOG"));
    }
    // The fixed seed gives the same deals on every run. GoogleTest builds a new fixture for each
    // test, so the sequence restarts each time, and within a test the order of the RandomDeals
    // calls decides the deals.
    std::mt19937 random{31};
    ScriptedPrompts prompts;
};

TEST_F(LogFileLoader, DeclinedSetIsSkippedAndTheAcceptedOneLoads)
{
    const std::vector<BoardRecord> first = RandomDeals(random, 3);
    std::vector<BoardRecord> second = RandomDeals(random, 8);
    for (BoardRecord& board : second) board.DealId.fill(0xAB);
    const QByteArray log = "  Load: a.pbn\r\n" + LoggedSet(1, first) + "   Ready\r\n" + LoggedSet(5, second, 1) +
                           "  File-New\r\n" + LoggedSet(1, first);
    prompts.AnswerBox(MsgResult::No);
    prompts.AnswerBox(MsgResult::Yes);
    ASSERT_EQ(Load(log), 1);
    // Two boxes for three sets: after the Yes the rest of the log is not offered. The assertion
    // also stops the test before boxes() is indexed out of range.
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[1].title, QStringLiteral("Read Log File"));
    EXPECT_EQ(prompts.boxes()[1].style, 3 + 64);
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("line: 2 ")));
    EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("line: 6 ")));
    EXPECT_EQ(FirstBoard, 5);
    EXPECT_EQ(LastBoard, 12);
    // BoardSet is indexed by board number but the source vector from 0, so board 12 is compared
    // with second[7]. DealId must equal the empty board's although 0xAB bytes were set before
    // logging, and dealer and vulnerability must follow from the board number.
    for (int b = 5; b <= 12; ++b) {
        EXPECT_EQ(BoardSet[b].Holder, second[b - 5].Holder);
        EXPECT_EQ(BoardSet[b].DealId, EmptyBoard.DealId);
        EXPECT_EQ(BoardSet[b].Dealer, DefaultDealer(std::int16_t(b)));
        EXPECT_EQ(BoardSet[b].Vulnerability, DefaultVulnerability(std::int16_t(b)));
        EXPECT_EQ(BoardSet[b].Status, 2);
    }
    EXPECT_EQ(BoardSet[1], EmptyBoard);
}

TEST_F(LogFileLoader, AnotherLogLineEndsTheTakenSet)
{
    const std::vector<BoardRecord> boards = RandomDeals(random, 4);
    // The numbers run on from 2 to 3 across the error entry, so only that entry can end the set at
    // board 2.
    QByteArray log =
        LoggedSet(1, {boards[0], boards[1]}) + "    Load Error: something\r\n" + LoggedSet(3, {boards[2], boards[3]});
    prompts.AnswerBox(MsgResult::Yes);
    ASSERT_EQ(Load(log), 1);
    EXPECT_EQ(LastBoard, 2);
    EXPECT_EQ(BoardSet[3], EmptyBoard);
    EXPECT_EQ(prompts.boxes().size(), 1u);
}

TEST_F(LogFileLoader, CancelOrNoSetTakenLoadsNothing)
{
    const QByteArray log = LoggedSet(1, RandomDeals(random, 2));
    prompts.AnswerBox(MsgResult::Cancel);
    EXPECT_EQ(Load(log), 0);
    prompts.AnswerBox(MsgResult::No);
    EXPECT_EQ(Load(log), 0);
    // The boxes add up over both loads: one offer each, and no error box after a refusal.
    EXPECT_EQ(prompts.boxes().size(), 2u);
    // A log without a board's line is refused in words.
    EXPECT_EQ(Load("  nothing logged\r\n"), 0);
    ASSERT_EQ(prompts.boxes().size(), 3u);
    EXPECT_EQ(prompts.boxes()[2].text, FirstLineNamingFile(NoBoardFoundText(), BoardSetFileName));
    EXPECT_EQ(prompts.boxes()[2].title, QStringLiteral("Load Log Error"));
}

TEST_F(LogFileLoader, LinesThatOnlyLookLikeBoardLinesAreNotOffered)
{
    QByteArray line = LoggedSet(1, RandomDeals(random, 1));
    EXPECT_TRUE(IsLogBoardLine(line.chopped(2)));
    // Offset 4 is the middle digit, so "001" becomes "0:1". The checks work on the line without
    // its CR LF, and chopped(3) also drops the last character of the deal.
    EXPECT_FALSE(IsLogBoardLine(QByteArray(line.chopped(2)).replace(4, 1, ":")));
    EXPECT_FALSE(IsLogBoardLine(line.chopped(3)));
    EXPECT_FALSE(IsLogBoardLine(QByteArray(line.chopped(2)).replace(0, 1, "x")));
    EXPECT_EQ(Load(QByteArray(line).replace(4, 1, ":")), 0);
    ASSERT_EQ(prompts.boxes().size(), 1u);  // none offered: no board found
    EXPECT_EQ(prompts.boxes()[0].text, FirstLineNamingFile(NoBoardFoundText(), BoardSetFileName));
}

TEST_F(LogFileLoader, SyntaxErrorInATakenLineNamesTheLine)
{
    const QByteArray good = LoggedSet(1, {SuitPerHand()});  // North "AKQJT98765432..."
    const qsizetype firstRank = 9;
    struct Case {
        const char* name;
        QByteArray line;
    };
    // Each case damages one spot and keeps the shape of a board line, so the set is still offered.
    // Replacing the K at offset 10 gives "AAQJ", and a dot at offset 9 adds to the three that
    // already separate the suits.
    const Case cases[] = {
        {"lower-case rank", QByteArray(good).replace(firstRank, 1, "a")},
        {"card twice", QByteArray(good).replace(firstRank + 1, 1, "A")},
        {"fourth dot", QByteArray(good).replace(firstRank, 1, ".")},
        {"board 000", QByteArray(good).replace(3, 3, "000")},
        {"board 641", QByteArray(good).replace(3, 3, "641")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case keeps the box count at two: the offer, then the error.
        ScriptedPrompts boxes;
        boxes.AnswerBox(MsgResult::Yes);
        EXPECT_EQ(Load("  Load: x\r\n" + good + c.line), 0);
        ASSERT_EQ(boxes.boxes().size(), 2u);
        QString expected = Messages[MsgLogSyntaxError];
        expected.replace(QStringLiteral("***"), QStringLiteral("3 (") + BoardSetFileName + u')');
        EXPECT_EQ(boxes.boxes()[1].text.toStdString(), expected.toStdString());
        EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Load Log Error"));
        EXPECT_EQ(boxes.boxes()[1].style, 16);
    }
}

TEST_F(LogFileLoader, UnreadableLogShowsTheLoadLogError)
{
    ClearSetForLoad(FixturePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(LoadLogFile(QStringLiteral("LOG")), 0);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Load Log Error"));
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("in line: 0 during loading of the log file.")));
    EXPECT_TRUE(
        prompts.boxes()[0].text.contains(QStringLiteral("No such file or directory (") + BoardSetFileName + u')'));

    // A null file name also yields 0 but shows nothing, so the count stays at the one box from the
    // missing file.
    ClearSetForLoad(QString());
    EXPECT_EQ(LoadLogFile(QStringLiteral("LOG")), 0);
    EXPECT_EQ(prompts.boxes().size(), 1u);
}

}  // namespace
