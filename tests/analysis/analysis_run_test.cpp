// The plain steps of an analysis run: progress, seconds, results, the boards
// of a run, the bridge's arguments and the failure messages.
#include "analysis/analysis_run.h"
#include "core/board_set.h"
#include "core/messages.h"

#include <gtest/gtest.h>

namespace {

// Board with North holding spades, East hearts, South diamonds, West clubs.
BoardRecord SuitHands()
{
    BoardRecord board;
    // Cards run from 1 to 52 with 13 to a suit, so the integer division yields the holder: card 13
    // gives 1 + 12 / 13 = 1, card 14 gives 1 + 13 / 13 = 2.
    for (int card = 1; card <= 52; ++card)
        board.Holder[static_cast<std::size_t>(card)] = static_cast<std::uint8_t>(1 + (card - 1) / 13);
    return board;
}

// The bar follows the share of the previous board's ticks, one for one up to 40 percent, then a
// quarter as fast, and slower again past 200 percent: 80 of 100 ticks give 40 + 40 / 4 = 50. With
// a previous count of 0 taken as 1, a single tick is 100 percent and gives 40 + 60 / 4 = 55.
TEST(AnalysisRun, DdsProgressSlowsDownTowardsTheEnd)
{
    struct Case {
        int ticks, previous, bar;
    } cases[] = {
        {0, 100, 0},
        {40, 100, 40},
        {80, 100, 50},
        {200, 100, 80},
        {400, 100, 85},
        {1000, 100, 100},
        {5000, 100, 100},
        {42, 100, 40},  // 42 -> (2 / 4 + 40) = 40.5 -> 40, halves to the even one
        {46, 100, 42},  // 46 -> 41.5 -> 42
        // A previous board that took no tick counts as one.
        {0, 0, 0},
        {1, 0, 55},
    };
    for (const Case& c : cases) EXPECT_EQ(DdsProgress(c.ticks, c.previous), c.bar) << c.ticks << "/" << c.previous;
}

// The first digit counts finished hands and the second the finished strains of the next hand, each
// strain being worth 5: "13" is (1 * 5 + 3) * 5 = 40 and "34" is (3 * 5 + 4) * 5 = 95.
TEST(AnalysisRun, DeepFinesseProgressFromTheProgressPair)
{
    EXPECT_EQ(DeepFinesseProgress(QStringLiteral("13")), 40);
    EXPECT_EQ(DeepFinesseProgress(QStringLiteral("01")), 5);
    EXPECT_EQ(DeepFinesseProgress(QStringLiteral("34")), 95);
    EXPECT_EQ(DeepFinesseProgress(QStringLiteral("00")), 0);
    // A false result means there is no new bar value; it is expected for final pairs, for texts
    // that are not two characters long and for a non-digit.
    for (const char* unchanged : {"35", "99", "90", "96", "", "1", "1x", "123"})
        EXPECT_FALSE(DeepFinesseProgress(QString::fromLatin1(unchanged))) << unchanged;
}

// Twenty ticks make a second, so 250 ticks are 12.5. Halves go up here, 25 ticks being 1.25 and
// shown as 1.3, and a value below one has no leading zero.
TEST(AnalysisRun, SecondsOfTheLogLines)
{
    struct Case {
        int ticks;
        const char* text;
    } cases[] = {{0, ".0"}, {6, ".3"}, {19, "1.0"}, {20, "1.0"}, {25, "1.3"}, {250, "12.5"}, {20000, "1000.0"}};
    for (const Case& c : cases) EXPECT_EQ(RunSecondsText(c.ticks), QString::fromLatin1(c.text)) << c.ticks;
}

TEST(AnalysisRun, ResultIntoTheBoardDigitByDigit)
{
    BoardRecord board;
    // A guard value just behind the twenty results; it must survive the store.
    board.DdTricks[20] = 9;
    StoreAnalysisResult(board, QStringLiteral("43210000001234500000"));
    const std::array<std::uint8_t, 20> expected{4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), board.DdTricks.begin()));
    EXPECT_EQ(board.DdTricks[20], 9) << "only the 20 results are written";
    EXPECT_TRUE(BoardAnalysed(board));

    // Twenty zeros cannot be told from a board without a table, so such a board counts as not
    // analysed.
    StoreAnalysisResult(board, QStringLiteral("00000000000000000000"));
    EXPECT_FALSE(BoardAnalysed(board));
    // For a text that is too short or holds a non-digit, the places concerned are expected to read
    // 0.
    StoreAnalysisResult(board, QStringLiteral("7x7"));
    EXPECT_EQ(board.DdTricks[0], 7);
    EXPECT_EQ(board.DdTricks[1], 0);
    EXPECT_EQ(board.DdTricks[2], 7);
    EXPECT_EQ(board.DdTricks[19], 0);
}

TEST(AnalysisRun, BoardsOfARunSkipAnalysedOnesAndStopAtTheLast)
{
    BoardSet[3].DdTricks[7] = 1;
    BoardSet[4].DdTricks[0] = 2;
    BoardSet[6].DdTricks[19] = 3;  // beyond the run: never looked at
    EXPECT_EQ(NextBoardToAnalyse(1, 5), 1);
    // Boards 3 and 4 each hold one nonzero trick count, which is enough to have them skipped.
    EXPECT_EQ(NextBoardToAnalyse(3, 5), 5);
    // With the run ending at 4 nothing is left, and the answer is the last board plus one.
    EXPECT_EQ(NextBoardToAnalyse(3, 4), 5);
    // A start past the last board comes back as it is, without a look at board 6.
    EXPECT_EQ(NextBoardToAnalyse(6, 5), 6);
    BoardSet[MaxBoardNumber].DdTricks[1] = 1;
    EXPECT_EQ(NextBoardToAnalyse(MaxBoardNumber, MaxBoardNumber), MaxBoardNumber + 1);
}

TEST(AnalysisRun, BridgeArgumentsAreTheCardTokensOfFourFullHands)
{
    BoardRecord board = SuitHands();
    const auto arguments = BridgeArguments(board);
    ASSERT_TRUE(arguments);
    ASSERT_EQ(arguments->size(), 52);
    // A token is hand, suit and rank, and each hand fills 13 places in turn, so East's first card
    // stands at index 13.
    EXPECT_EQ(arguments->first(), QStringLiteral("NSA"));
    EXPECT_EQ(arguments->at(13), QStringLiteral("EHA"));
    EXPECT_EQ(arguments->last(), QStringLiteral("WC2"));

    board.Holder[1] = 2;  // North 12, East 14
    EXPECT_FALSE(BridgeArguments(board));
    board = SuitHands();
    // Holder 0 is a card nobody has, and 5 below lies past the four hands; either one refuses the
    // whole board.
    board.Holder[52] = 0;
    EXPECT_FALSE(BridgeArguments(board));
    board.Holder[52] = 5;
    EXPECT_FALSE(BridgeArguments(board));

    // Engine 0 is evaltwo and engine 1 is evalone; the blank in the folder stays unquoted and
    // unescaped.
    EXPECT_EQ(BridgeProgramPath(QStringLiteral("/opt/q r"), 0), QStringLiteral("/opt/q r/evaltwo"));
    EXPECT_EQ(BridgeProgramPath(QStringLiteral("/opt/q r"), 1), QStringLiteral("/opt/q r/evalone"));
}

TEST(AnalysisRun, FailureStatusesAndTheirMessages)
{
    const QString error = QStringLiteral("engine said no");
    const QString path = QStringLiteral("/lang");
    struct Row {
        const char* status;
        MessageSlot slot;
        QString filling;  // what "***" becomes; empty: the text is the slot's own
    } rows[] = {
        {"91", MsgAnalysisBadBoard, {}},   {"92", MsgAnalysisDllNotFound, {}}, {"93", MsgAnalysisDllFunction, {}},
        {"94", MsgAnalysisDllPath, error}, {"95", MsgAnalyzerError, error},    {"96", MsgAnalysisError, error},
        {"97", MsgAnalysisTricks, error},
    };
    for (const Row& row : rows) {
        const QString status = QString::fromLatin1(row.status);
        EXPECT_EQ(OutcomeOfStatus(status), BridgeOutcome::Failed) << row.status;
        QString expected = Messages[row.slot];
        if (!row.filling.isEmpty()) expected.replace(QStringLiteral("***"), row.filling);
        EXPECT_EQ(BridgeFailureMessage(status, error, path), expected) << row.status;
    }
    // Status 94 has a special case: for the error text "Language not found" the message is filled
    // with the language path instead of that text.
    QString language = Messages[MsgAnalysisDllPath];
    EXPECT_EQ(BridgeFailureMessage(QStringLiteral("94"), QStringLiteral("Language not found"), path),
              language.replace(QStringLiteral("***"), path));

    EXPECT_EQ(OutcomeOfStatus(QStringLiteral("99")), BridgeOutcome::Finished);
    EXPECT_EQ(OutcomeOfStatus(QStringLiteral("90")), BridgeOutcome::Cancelled);
    // Anything that is not a known final status, even an empty or one-character text, counts as
    // still working and yields an empty message.
    for (const char* working : {"00", "35", "98", "", "9"}) {
        EXPECT_EQ(OutcomeOfStatus(QString::fromLatin1(working)), BridgeOutcome::Working) << working;
        EXPECT_TRUE(BridgeFailureMessage(QString::fromLatin1(working), error, path).isEmpty());
    }

    // The template takes three fillings: error number, system text and program path, the last with
    // a blank after it.
    QString start = Messages[MsgReinstall];
    start.replace(QStringLiteral("&&&"), QStringLiteral("Error: 2"))
        .replace(QStringLiteral("###"), QStringLiteral("No such file or directory"))
        .replace(QStringLiteral("***"), QStringLiteral("/p/evaltwo "));
    EXPECT_EQ(BridgeStartFailureMessage(2, QStringLiteral("No such file or directory"), QStringLiteral("/p/evaltwo")),
              start);
}

}  // namespace
