// BRE and CSV files: round trips, files of other programs and every reader error.
#include "dealfiles/bre_csv_files.h"
#include "dealfiles/deal_file_common.h"
#include "dealfiles/fixed_record_files.h"

#include "deal_file_testing.h"

#include <random>

namespace {

// Saves sets as BRE and CSV, loads them again and compares boards, file bytes and message boxes. A
// round trip runs from SetBoards through a save, then ClearSetForLoad and a load that fills
// BoardSet, FirstBoard and LastBoard. The loaders receive only a format name, so ClearSetForLoad
// must be given the path first. Loads and saves return 1 when done and 0 when refused. The fixture
// switches the save questions off, and a test that wants one switches it on again.
class BreCsvFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSetup("Save_Event", "0");
        SetSetup("Save_Incomplete", "0");
        SetSetup("Load_Allocation", "0");
    }
    // GoogleTest builds a new fixture for each test, so the recorded boxes start empty and the
    // counts below cover one test only.
    ScriptedPrompts prompts;
};

// The parameter is a copy because replace() edits in place; the caller still needs its CR LF bytes
// for comparison.
QByteArray WithLfOnly(QByteArray text) { return text.replace("\r\n", "\n"); }

// ------------------------------------------------------------------ BRE

TEST_F(BreCsvFiles, BreRoundTripKeepsEventsAndIncompleteBoards)
{
    std::mt19937 random(21);
    std::vector<BoardRecord> boards = RandomDeals(random, 5);
    boards[1].Holder[7] = 0;  // one card missing
    boards[3] = EmptyBoard;   // no card at all
    // The holders were changed by hand, so the derived fields must be computed again before Status
    // serves as the expected value below.
    for (BoardRecord& board : boards) ComputeBoardStats(board);
    SetBoards(1, boards);
    EventName = QStringLiteral("Club night");
    EventSite = QStringLiteral("K\u00f8ge");
    EventDate = QStringLiteral("2026.12.17");
    const QString path = FixturePath(QStringLiteral("set.bre"));
    // The second argument lists the incomplete boards by number: indexes 1 and 3 are boards 2 and
    // 4. With Save_Incomplete at "0" they are written without a question.
    ASSERT_EQ(SaveBreFile(path, QStringLiteral("2, 4")), 1);
    const QByteArray written = FileBytes(path);
    // The \xf8 shows that the site is written in Latin-1, one byte for the letter, and not as
    // UTF-8.
    EXPECT_TRUE(written.startsWith("Club night\r\nK\xf8ge\r\n2026.12.17\r\n\x06"));
    // A board without cards still gets its line: the four suit markers repeated for four hands,
    // with no ranks between them.
    EXPECT_TRUE(written.contains("\r\n\x06\x03\x04\x05\x06\x03\x04\x05\x06\x03\x04\x05\x06\x03\x04\x05\r\n"));

    // Written with LF only by another program: the same set.
    for (const QByteArray& bytes : {written, WithLfOnly(written)}) {
        // The globals still hold the saved texts, so without clearing them the comparisons below
        // would pass even if the load read no event lines.
        EventName.clear();
        EventSite.clear();
        EventDate.clear();
        ClearSetForLoad(WriteFixture(QStringLiteral("in.bre"), bytes));
        ASSERT_EQ(LoadBreFile(QStringLiteral("BRE")), 1);
        EXPECT_EQ(LoadedFormat, QStringLiteral("BRE"));
        EXPECT_EQ(EventName, QStringLiteral("Club night"));
        EXPECT_EQ(EventSite, QStringLiteral("K\u00f8ge"));
        EXPECT_EQ(EventDate, QStringLiteral("2026.12.17"));
        EXPECT_EQ(FirstBoard, 1);
        ASSERT_EQ(LastBoard, 5);
        for (int b = 1; b <= 5; ++b) {
            EXPECT_EQ(BoardSet[b].Holder, boards[b - 1].Holder);
            EXPECT_EQ(BoardSet[b].Status, boards[b - 1].Status);
            // The dealer was never set on the saved boards; the loader derives it from the board
            // number.
            EXPECT_EQ(BoardSet[b].Dealer, DefaultDealer(std::int16_t(b)));
        }
        // Saving the loaded set must give the same bytes again, also after the LF-only input, so
        // the writer's line ends do not depend on the file that was read.
        ASSERT_EQ(SaveBreFile(path, QStringLiteral("2, 4")), 1);
        EXPECT_EQ(FileBytes(path), written);
    }
}

TEST_F(BreCsvFiles, BreEventLinesAreCutToWhatTheBoxesKeep)
{
    // 300 characters exceed what is kept of each line. A limit of n leaves n - 1 characters.
    const QByteArray line(300, 'x');
    ClearSetForLoad(WriteFixture(QStringLiteral("long.bre"),
                                 line + "\r\n" + line + "\r\n" + line + "\r\n" + DgePart(SuitPerHand())));
    ASSERT_EQ(LoadBreFile(QStringLiteral("BRE")), 1);
    EXPECT_EQ(EventName.size(), EventNameLimit - 1);
    EXPECT_EQ(EventSite.size(), EventNameLimit - 1);
    EXPECT_EQ(EventDate.size(), EventDateLimit - 1);
}

TEST_F(BreCsvFiles, BreEmptyLinesArePassedOverAlsoBeforeTheFirstBoard)
{
    const QByteArray board = DgePart(SuitPerHand());
    ClearSetForLoad(
        WriteFixture(QStringLiteral("gaps.bre"), "e\r\ns\r\nd\r\n\r\n" + board + "\r\n\r\n" + board + "   \r\n"));
    ASSERT_EQ(LoadBreFile(QStringLiteral("BRE")), 1);
    EXPECT_EQ(LastBoard, 2);
    // Status 2 is a complete board; the blanks after its last card were not taken for an error.
    EXPECT_EQ(BoardSet[2].Status, 2);
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(BreCsvFiles, BreSetOf640BoardsLoadsAnd641IsRefused)
{
    std::mt19937 random(22);
    QByteArray text = "e\r\ns\r\nd\r\n";
    for (const BoardRecord& board : RandomDeals(random, MaxBoardNumber)) text += DgePart(board) + "\r\n";
    ClearSetForLoad(WriteFixture(QStringLiteral("full.bre"), text));
    ASSERT_EQ(LoadBreFile(QStringLiteral("BRE")), 1);
    EXPECT_EQ(LastBoard, MaxBoardNumber);

    // The text already ends with a line end, so this adds board 641 on a line of its own. The
    // first load shows that 640 is still accepted.
    ClearSetForLoad(WriteFixture(QStringLiteral("over.bre"), text + DgePart(SuitPerHand())));
    EXPECT_EQ(LoadBreFile(QStringLiteral("BRE")), 0);
    ExpectLoadErrorBox(prompts, Messages[MsgTooManyRecords]);
}

// One faulty file and the error it must raise: the message slot, the text filled into it (a
// position or a character) and the line. Lines count from 1, and 0 stands for a file without
// lines.
struct BadText {
    const char* name;
    QByteArray text;
    MessageSlot message;
    QString fill;
    int line;
};

TEST_F(BreCsvFiles, EveryBadBreLineNamesItsLine)
{
    const QByteArray board = DgePart(SuitPerHand());
    const QByteArray head = "e\r\ns\r\nd\r\n";
    const BadText cases[] = {
        {"rank before the first marker", head + "A" + board, MsgIllegalCardCode, "1", 4},
        {"error after an empty line", head + board + "\r\n\r\n" + QByteArray(board).replace(1, 1, "a"),
         MsgIllegalCardCode, "2", 6},
        {"long line with an error", head + board + board.left(20) + "X", MsgUnexpectedCharAtPosition, "69", 4},
        {"card twice", head + QByteArray(board).replace(2, 1, "A"), MsgDuplicateCardAtPosition, "3", 4},
        {"suit skipped",
         head + "\x06"
                "A\x04",
         MsgUnexpectedCharAtPosition, "3", 4},
    };
    for (const BadText& bad : cases) {
        SCOPED_TRACE(bad.name);
        ExpectLoadRefused(
            QStringLiteral("bad.bre"), bad.text, [] { return LoadBreFile(QStringLiteral("BRE")); },
            ExpectedLoadError(bad.message, bad.fill, bad.line, true));
    }
}

TEST_F(BreCsvFiles, BreWriterAsksAboutIncompleteBoardsAndNumbers)
{
    SetSetup("Save_Incomplete", "1");
    // The set starts at 5, so the empty board is number 6, the one named in the save below.
    SetBoards(5, {SuitPerHand(), EmptyBoard});
    const QString path = WriteFixture(QStringLiteral("kept.bre"), "kept");
    prompts.AnswerBox(MsgResult::No);
    EXPECT_EQ(SaveBreFile(path, QStringLiteral("6")), 0);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Save Board Set"));
    EXPECT_EQ(FileBytes(path), QByteArray("kept"));

    // Two answers are queued before the save because it asks twice: about the incomplete board,
    // then about numbers that BRE cannot keep. The box list keeps growing, so the second question
    // is the third box, index 2.
    prompts.AnswerBox(MsgResult::Yes);
    prompts.AnswerBox(MsgResult::Yes);
    EXPECT_EQ(SaveBreFile(path, QStringLiteral("6")), 1);
    ASSERT_EQ(prompts.boxes().size(), 3u);
    EXPECT_TRUE(prompts.boxes()[2].text.contains(QStringLiteral("BRE format does not support board numbers.")));
}

// ------------------------------------------------------------------ CSV

TEST_F(BreCsvFiles, CsvLineHoldsTheSixteenHoldingsNumberDealerAndVulnerability)
{
    BoardRecord board = SuitPerHand();
    board.Dealer = 3;
    board.Vulnerability = 4;
    // The fields run through the four suits of North, then East, South and West. With one suit per
    // hand the full holdings therefore land in fields 1, 6, 11 and 16, and the other twelve are
    // empty but still quoted.
    EXPECT_EQ(CsvLine(board, 17),
              QByteArray("\"AKQJT98765432\",\"\",\"\",\"\",\"\",\"AKQJT98765432\",\"\",\"\","
                         "\"\",\"\",\"AKQJT98765432\",\"\",\"\",\"\",\"\",\"AKQJT98765432\",\"17\",\"S/All\""));
    // Without dealer and vulnerability the last field is empty, with no slash left in it.
    board.Dealer = 0;
    board.Vulnerability = 0;
    EXPECT_TRUE(CsvLine(board, 1).endsWith("\"1\",\"\""));
}

TEST_F(BreCsvFiles, CsvRoundTripKeepsTheNumbers)
{
    std::mt19937 random(23);
    std::vector<BoardRecord> boards = RandomDeals(random, 3);
    for (int i = 0; i < 3; ++i) {
        // The loader fills in the defaults for the board number. Only because the saved boards
        // carry these same defaults can the second save match the first byte for byte.
        boards[i].Dealer = DefaultDealer(std::int16_t(5 + i));
        boards[i].Vulnerability = DefaultVulnerability(std::int16_t(5 + i));
    }
    SetBoards(5, boards);
    const QString path = FixturePath(QStringLiteral("set.csv"));
    ASSERT_EQ(SaveCsvFile(path, QString()), 1);
    const QByteArray written = FileBytes(path);
    ClearSetForLoad(path);
    ASSERT_EQ(LoadCsvFile(QStringLiteral("CSV")), 1);
    EXPECT_EQ(FirstBoard, 5);
    EXPECT_EQ(LastBoard, 7);
    for (int b = 5; b <= 7; ++b) {
        EXPECT_EQ(BoardSet[b].Holder, boards[b - 5].Holder);
        EXPECT_EQ(BoardSet[b].BoardNumber, b);
        // The file's dealer and vulnerability are not read.
        EXPECT_EQ(BoardSet[b].Dealer, DefaultDealer(std::int16_t(b)));
        EXPECT_EQ(BoardSet[b].Vulnerability, DefaultVulnerability(std::int16_t(b)));
    }
    ASSERT_EQ(SaveCsvFile(path, QString()), 1);
    EXPECT_EQ(FileBytes(path), written);
}

// As a standard CSV library writes it with every field quoted: boards out of
// order, LF line ends, an incomplete board.
TEST_F(BreCsvFiles, CsvOfAnotherProgramLoadsWithGaps)
{
    // The lines hold boards 7, 3 and 5. First and last board must come from the lowest and highest
    // number, not from the file order, and boards 4 and 6 must stay empty between them.
    const QByteArray text =
        "\"AKQJT98765432\",\"\",\"\",\"\",\"\",\"AKQJT98765432\",\"\",\"\",\"\",\"\",\"AKQJT98765432\",\"\",\"\",\"\","
        "\"\",\"AKQJT98765432\",\"7\",\"S/All\"\n"
        "\"\",\"\",\"\",\"AKQJT98765432\",\"\",\"\",\"AKQJT98765432\",\"\",\"\",\"AKQJT98765432\",\"\",\"\","
        "\"AKQJT98765432\",\"\",\"\",\"\",\"3\",\"whatever\"\n"
        "\"A\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"5\",\"\"\n";
    ClearSetForLoad(WriteFixture(QStringLiteral("other.csv"), text));
    ASSERT_EQ(LoadCsvFile(QStringLiteral("CSV")), 1);
    EXPECT_EQ(FirstBoard, 3);
    EXPECT_EQ(LastBoard, 7);
    EXPECT_EQ(BoardSet[7].Holder[1], 1);
    EXPECT_EQ(BoardSet[3].Holder[1], 4);  // West holds the spades
    EXPECT_EQ(BoardSet[3].Holder[52], 1);
    EXPECT_EQ(BoardSet[4], EmptyBoard);
    // Status 1 is an incomplete board: this line has a single card, and it loads without being
    // refused.
    EXPECT_EQ(BoardSet[5].Status, 1);
    EXPECT_EQ(BoardSet[6].BoardNumber, 0);
}

TEST_F(BreCsvFiles, EveryBadCsvLineNamesItsLine)
{
    const QByteArray good = CsvLine(SuitPerHand(), 1) + "\r\n";
    QByteArray withNumber = CsvLine(SuitPerHand(), 1);
    auto numbered = [&](const QByteArray& number) {
        return good + QByteArray(withNumber).replace("\"1\",\"", "\"" + number + "\",\"") + "\r\n";
    };
    // The number with 20 digits exceeds 64 bits and must be reported as a bad board number, not
    // wrapped into a valid one. A visible wrong character is quoted as it is, while the control
    // byte is shown as 0x01. Dropping the first byte of a good line removes its opening quote, so
    // the complaint names the A behind it.
    const BadText cases[] = {
        {"no line", QByteArray(), MsgFileEmpty, {}, 0},
        {"board number 0", numbered("0"), MsgCsvBadBoardNumber, {}, 2},
        {"board number empty", numbered(""), MsgCsvBadBoardNumber, {}, 2},
        {"board number 641", numbered("641"), MsgCsvBadBoardNumber, {}, 2},
        {"board number of many digits", numbered("99999999999999999999"), MsgCsvBadBoardNumber, {}, 2},
        {"board number used twice", numbered("1"), MsgCsvBadBoardNumber, {}, 2},
        {"sign in the board number", numbered("-2"), MsgInvalidCharacter, "-", 2},
        {"no leading quote", good + good.mid(1), MsgInvalidCharacter, "A", 2},
        {"empty line", good + "\r\n" + good, MsgInvalidCharacter, "none (an empty line)", 2},
        {"control byte in a holding", "\"A\x01\"", MsgInvalidCharacter, "0x01", 1},
        {"fewer than sixteen holdings", "\"AK\",\"Q\"\r\n", MsgBadLineLength, {}, 1},
        {"line ending after a separator", "\"AK\",\"", MsgBadLineLength, {}, 1},
        {"stray quote inside a holding", "\"A\"K\"", MsgInvalidCharacter, "\"", 1},
        {"no closing quote of the number",
         "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"12",
         MsgBadLineLength,
         {},
         1},
        {"card twice", "\"AA\"", MsgDuplicateCardInLine, "A", 1},
        {"lower-case rank", "\"Ak\"", MsgInvalidCharacter, "k", 1},
    };
    for (const BadText& bad : cases) {
        SCOPED_TRACE(bad.name);
        ExpectLoadRefused(
            QStringLiteral("bad.csv"), bad.text, [] { return LoadCsvFile(QStringLiteral("CSV")); },
            ExpectedLoadError(bad.message, bad.fill, bad.line, true));
    }
}

TEST_F(BreCsvFiles, CsvSetOf640BoardsLoads)
{
    std::mt19937 random(24);
    SetBoards(1, RandomDeals(random, MaxBoardNumber));
    const QString path = FixturePath(QStringLiteral("full.csv"));
    ASSERT_EQ(SaveCsvFile(path, QString()), 1);
    ClearSetForLoad(path);
    ASSERT_EQ(LoadCsvFile(QStringLiteral("CSV")), 1);
    // The highest board number must pass; the table above refuses 641.
    EXPECT_EQ(LastBoard, MaxBoardNumber);
}

TEST_F(BreCsvFiles, CsvWriterRefusesIncompleteBoardsAndWarnsAboutEvents)
{
    SetBoards(1, {SuitPerHand()});
    const QString path = WriteFixture(QStringLiteral("kept.csv"), "kept");
    // A listed incomplete board makes the CSV save fail with an error box even though
    // Save_Incomplete is "0". BRE asks in that situation and can go on.
    EXPECT_EQ(SaveCsvFile(path, QStringLiteral("1")), 0);
    SetSetup("Save_Event", "1");
    // The No belongs to the event question of the next save. The refusal above took no answer, so
    // the order of the two saves does not disturb the queue.
    prompts.AnswerBox(MsgResult::No);
    EXPECT_EQ(SaveCsvFile(path, QString()), 0);
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Save Error"));
    EXPECT_TRUE(prompts.boxes()[1].text.contains(QStringLiteral("CSV format does not support Event Name")));
    // Neither the refusal nor the declined question may touch the existing file, so one check
    // after both saves is enough.
    EXPECT_EQ(FileBytes(path), QByteArray("kept"));
}

}  // namespace
