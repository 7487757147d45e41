// The hand records as a text file: the file against one laid out by hand,
// the card sets, the save dialog, and failures that must leave no half file.
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "printing/print_options.h"
#include "printing/printing_fixtures.h"
#include "printing/text_hand_records.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The two boards of MakeTwoBoardSet, line by line before the fill to 60.
const char* const Heading[] = {"", "Session: Club Night Riv Date: 17.12.2026 "};
// Fixed columns carry the layout: North and South start at column 14, East at 23, and dealer and
// vulnerability at 32. The tests below cut lines at these same columns, so a shift here has to be
// matched there.
const char* const BoardOne[] = {
    "",
    "BD:  1        S-AKT5            Dlr: N",
    "              H-Q32             Vul: None",
    "              D-KJ4",
    "              C-A98",
    "S-32                   S-QJ9",
    "H-876                  H-AK54",
    "D-8765                 D-32",
    "C-J543                 C-QT76",
    "              S-8764",
    "              H-JT9",
    "              D-AQT9",
    "              C-K2",
    "",
    "=========================================",
};
// A void still prints its suit letter and dash, as in West's spades. The closing separator is left
// out, unlike in BoardOne, because the analysis table may have to come between the hands and it.
const char* const BoardTwoHands[] = {
    "",
    "BD:  2        S-AKQJT98765      Dlr: E",
    "              H-A               Vul: N-S",
    "              D-2",
    "              C-2",
    "S-                     S-432",
    "H-432                  H-KQ",
    "D-JT98765              D-AKQ",
    "C-543                  C-T9876",
    "              S-",
    "              H-JT98765",
    "              D-43",
    "              C-AKQJ",
    "",
};
// Present only when the analysis option is on; it follows the blank line that ends BoardTwoHands.
const char* const BoardTwoAnalysis[] = {
    "<-Makeable contracts->",    "     C   D   H   S  NT",    "     =   =   =   =  ==",    " N   -   -   -   6   3   ",
    " S   -   -   4   7   3   ", " E   1   2   -   -   -   ", " W   1   2   -   -   -   ",
};
const char* const Separator = "=========================================";

// Taking the array by reference lets N be deduced, so a table can grow without a count to keep in
// step. A line of up to 60 characters becomes 62 bytes with its line end; leftJustified does not
// cut a longer one, so an overlong table entry would show up as a mismatch.
template <std::size_t N>
void AppendLines(QByteArray& file, const char* const (&lines)[N])
{
    for (const char* line : lines) file += QByteArray(line).leftJustified(60, ' ') + "\r\n";
}

// Without analysis this gives 2 + 15 + 14 + 1 = 32 lines, or 1984 bytes; the table's 7 lines bring
// it to 39 lines, or 2418 bytes.
QByteArray ExpectedFile(bool analysis)
{
    QByteArray file;
    AppendLines(file, Heading);
    AppendLines(file, BoardOne);
    AppendLines(file, BoardTwoHands);
    if (analysis) AppendLines(file, BoardTwoAnalysis);
    file += QByteArray(Separator).leftJustified(60, ' ') + "\r\n";
    return file;
}

// Gives each test the two known boards, a fixed date so that the heading is predictable, and a log
// file to inspect. The scripted prompts stand in for the save dialog and the message boxes.
class TextHandRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTwoBoardSet();
        EventDate = QStringLiteral("17.12.2026");
        LogEnabled = 1;
        InitLogFile();
        path = QDir::homePath() + QStringLiteral("/records.txt");
    }

    // Empty pieces are dropped, so the line end that closes the log does not count as a line and
    // the last element is the latest entry.
    QStringList LogLines() const
    {
        return QString::fromLatin1(FileBytes(LogFilePath)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    ScriptedPrompts prompts;
    QString path;
};

TEST_F(TextHandRecordsTest, FileMatchesTheLayoutWithAndWithoutAnalysis)
{
    // Both passes write to the same path, the longer file first. The second comparison therefore
    // also proves that the shorter file replaces the longer one with no old bytes left at its end.
    for (bool analysis : {true, false}) {
        SCOPED_TRACE(analysis);
        PrintOptions options = OptionsForBoards(1, 2);
        options.analysis = analysis;
        prompts.AnswerFile({true, path, 1});
        // A marker set beforehand: a successful print must leave it alone, whereas a cancel or an
        // error changes it to Print.
        LastStatusText = QStringLiteral("Printing");
        PrintHandRecordsToText(options);
        const QByteArray written = FileBytes(path);
        EXPECT_EQ(written, ExpectedFile(analysis));
        EXPECT_TRUE(written.endsWith(QByteArray(Separator).leftJustified(60, ' ') + "\r\n"));
        EXPECT_EQ(LastStatusText, QStringLiteral("Printing"));
    }
    ASSERT_EQ(prompts.fileDialogs().size(), 2u);
    const FileDialogRequest& dialog = prompts.fileDialogs()[0];
    EXPECT_EQ(dialog.title, QStringLiteral("Print to the Text File"));
    EXPECT_EQ(dialog.filters, QStringList{QStringLiteral("txt (*.txt)")});
    EXPECT_TRUE(prompts.boxes().empty());
    const QStringList log = LogLines();
    // The three entries are addressed from the end, so this must stop the test before a negative
    // index could be used.
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log[log.size() - 3].contains(QStringLiteral("  Print parameters: ")));
    // The log keeps the whole header, while the file's heading has room for its first 14
    // characters, Club Night Riv.
    EXPECT_TRUE(log[log.size() - 2].endsWith(QStringLiteral("   Header: Club Night Riverside")));
    EXPECT_TRUE(log[log.size() - 1].endsWith(QStringLiteral("   Print hands to: ") + path));
}

TEST_F(TextHandRecordsTest, EveryCardSetPrintsItsLetters)
{
    // North's spades of board 1 are A K T 5; East's Q J 9.
    struct Case {
        int set;
        bool tenAsTen;
        const char* north;
        const char* east;
    };
    // With tenAsTen the set's own letter for the ten gives way to the digits: set 6 turns EKT5
    // into EK105, and set 2 turns 1RX5 into 1R105. The jack of set 6 takes two letters, Kn, so a
    // suit can be wider than its number of cards.
    const Case cases[] = {{0, false, "AKT5", "QJ9"},  {1, false, "ARX5", "DV9"},  {2, false, "1RX5", "DV9"},
                          {3, false, "AKZ5", "DB9"},  {4, false, "AHT5", "VB9"},  {5, false, "EKT5", "DB9"},
                          {6, false, "EKT5", "DKn9"}, {6, true, "EK105", "DKn9"}, {2, true, "1R105", "DV9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.north);
        PrintOptions options = OptionsForBoards(1, 1);
        options.nationalSet = c.set;
        options.tenAsTen = c.tenAsTen;
        const QStringList lines = HandRecordTextLines(options, 1, 1);
        // The blank after the cards is part of the match; without it a suit with extra characters
        // at its end would pass.
        EXPECT_TRUE(
            lines[3].startsWith(QStringLiteral("BD:  1        S-") + QLatin1StringView(c.north) + QLatin1Char(' ')));
        EXPECT_EQ(lines[7].mid(23).trimmed(), QStringLiteral("S-") + QLatin1StringView(c.east));
    }
}

TEST_F(TextHandRecordsTest, BoardNumbersHeaderAndDefaultDealerAndVulnerability)
{
    struct Case {
        int board;
        const char* number;
        const char* dealer;
        const char* vulnerability;
    };
    // The dealer repeats every 4 boards and the vulnerability every 16. Board 42 is thus dealt by
    // East, as (42 - 1) % 4 = 1, and has the vulnerability of board 10, as (42 - 1) % 16 = 9. The
    // number is right-aligned in three places, so 128 leaves no blank after the colon.
    const Case cases[] = {{3, "BD:  3", "Dlr: S", "Vul: E-W"},
                          {4, "BD:  4", "Dlr: W", "Vul: Both"},
                          {5, "BD:  5", "Dlr: N", "Vul: N-S"},
                          {42, "BD: 42", "Dlr: E", "Vul: Both"},
                          {128, "BD:128", "Dlr: W", "Vul: E-W"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        // The same deal is stored under another number, so what differs in the output has to come
        // from the number.
        BoardSet[c.board] = BoardSet[1];
        PrintOptions options = OptionsForBoards(c.board, c.board);
        options.header.clear();
        const QStringList lines = HandRecordTextLines(options, c.board, c.board);
        // An empty header still fills its 14 places, so the date does not move: 9 + 14 + 7 + 11 =
        // 41 characters.
        EXPECT_EQ(lines[1].left(41),
                  QStringLiteral("Session: ") + QString(14, QLatin1Char(' ')) + QStringLiteral(" Date: 17.12.2026 "));
        EXPECT_TRUE(lines[3].startsWith(QLatin1StringView(c.number)));
        EXPECT_EQ(lines[3].mid(32).trimmed(), QLatin1StringView(c.dealer));
        EXPECT_EQ(lines[4].mid(32).trimmed(), QLatin1StringView(c.vulnerability));
    }
}

TEST_F(TextHandRecordsTest, LongestSuitOfTheSwedishSetStillEndsBeforeDealer)
{
    // Each hand holds all 13 cards of one suit, North the spades, which gives the widest possible
    // suit in the column next to the dealer.
    BoardSet[1] = DealOfHands({QStringLiteral("AKQJT98765432..."), QStringLiteral(".AKQJT98765432.."),
                               QStringLiteral("..AKQJT98765432."), QStringLiteral("...AKQJT98765432")});
    PrintOptions options = OptionsForBoards(1, 1);
    options.nationalSet = 6;
    options.tenAsTen = true;
    const QStringList lines = HandRecordTextLines(options, 1, 1);
    // Thirteen cards take 15 characters here, since Kn and 10 use two each. Starting at column 14,
    // the suit with its S- ends at column 30, which leaves one blank before the dealer at 32.
    EXPECT_EQ(lines[3], QStringLiteral("BD:  1        S-EKDKn1098765432 Dlr: N").leftJustified(60));
}

// The dialog proposes a file named after the set in the data folder (or the
// folder the operator keeps for it); a cancel writes nothing.
TEST_F(TextHandRecordsTest, CancelWritesNoFileAndSetsThePrintStatus)
{
    StartNewBoardSet(QStringLiteral("/clubs/thursday.pbn"));
    BoardSetFileName = QStringLiteral("/cards/poker16.pkr");  // a poker file loaded since names no printout of the set
    prompts.AnswerFile({false, {}, 1});
    PrintHandRecordsToText(OptionsForBoards(1, 2));
    ASSERT_EQ(prompts.fileDialogs().size(), 1u);
    EXPECT_EQ(prompts.fileDialogs()[0].folder, DataFolderPath());
    EXPECT_EQ(prompts.fileDialogs()[0].fileName, QStringLiteral("thursday.txt"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(LastStatusText, QStringLiteral("Print"));
    EXPECT_TRUE(prompts.boxes().empty());
    const QStringList log = LogLines();
    // The header is the last entry because the line naming the target file is logged only once a
    // file has been chosen.
    EXPECT_TRUE(log.last().endsWith(QStringLiteral("   Header: Club Night Riverside")));
}

TEST_F(TextHandRecordsTest, FileThatCannotBeMadeIsReportedAndLeavesNothing)
{
    const QString missingFolder = QDir::homePath() + QStringLiteral("/no such folder/records.txt");
    const QString folder = QDir::homePath() + QStringLiteral("/a folder");
    QDir().mkpath(folder);
    // Two ways to fail: the parent folder does not exist, or the chosen name is itself a folder.
    for (const QString& target : {missingFolder, folder}) {
        SCOPED_TRACE(target.toStdString());
        prompts.AnswerFile({true, target, 1});
        LastStatusText = QStringLiteral("Printing");
        PrintHandRecordsToText(OptionsForBoards(1, 2));
        ASSERT_FALSE(prompts.boxes().empty());
        // Boxes add up over both passes, so the latest one belongs to the current target.
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.title, QStringLiteral("Print Error"));
        EXPECT_EQ(box.style, MsgStyle::Critical);
        EXPECT_TRUE(box.text.contains(QStringLiteral("during printing - ")));
        EXPECT_FALSE(box.text.contains(QStringLiteral("***")));
        EXPECT_EQ(LastStatusText, QStringLiteral("Print"));
        EXPECT_FALSE(LogLines().filter(QStringLiteral("   Print hands to: ") + target).isEmpty());
    }
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// A write that fails part-way (the file-size limit of the process) keeps the
// file that was there before, whole.
TEST_F(TextHandRecordsTest, WriteFailingPartWayKeepsThePreviousFile)
{
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier records\r\n");
    }
    prompts.AnswerFile({true, path, 1});
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. Ignored, the signal lets the write past the
    // limit fail with an error that the printing code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays as it was, so the process may raise the
    // limit again afterwards.
    small.rlim_cur = 1000;  // the two boards need more than 2000 bytes
    setrlimit(RLIMIT_FSIZE, &small);
    PrintHandRecordsToText(OptionsForBoards(1, 2));
    // Limit and handler are put back before the first check, so that neither a failed assertion
    // nor later output runs under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(FileBytes(path), QByteArray("earlier records\r\n"));
    // The old file being alone in the home folder shows that no partly written temporary file was
    // left beside it.
    EXPECT_EQ(QDir::home().entryList(QDir::Files), QStringList{QStringLiteral("records.txt")});
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Print Error"));
    // 27 is the Linux error number EFBIG, and the words after it are the system's text for it.
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("27 during printing - File too large")));
    EXPECT_EQ(LastStatusText, QStringLiteral("Print"));
}

}  // namespace
