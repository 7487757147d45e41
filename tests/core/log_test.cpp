// The monthly log file and the one-line text of a board.
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Opened without text translation, so CR LF reaches the caller as stored and line ends can be
// compared exactly. A file that cannot be opened gives an empty array, just like an empty file.
// The tests here expect some content, so a missing log still fails them.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each hand one whole suit: the card's suit number is used as the number of the hand holding
// it. The deal is complete, and its text is easy to predict, with thirteen letters in one suit
// place of a hand and nothing in the other three.
BoardRecord SuitPerHand()
{
    BoardRecord board;
    for (int card = 1; card <= 52; ++card) board.Holder[card] = CardSuit[card];
    return board;
}

TEST(LogFile, NameComesFromTheStartDateAndStaysForTheRun)
{
    // The month has no leading zero, which December alone would not show; January gives "1", not
    // "01".
    EXPECT_EQ(LogFileNameFor(QDate(2026, 12, 17)), QStringLiteral("Log_2026_12.txt"));
    EXPECT_EQ(LogFileNameFor(QDate(2027, 1, 3)), QStringLiteral("Log_2027_1.txt"));

    ManualClock clock(QDateTime(QDate(2027, 1, 3), QTime(23, 0)));
    SetClock(&clock);
    InitLogFile();
    // The month changes between opening and writing. The line must still go to the January file,
    // because the name is settled in InitLogFile and not worked out again for each write.
    clock.Set(QDateTime(QDate(2027, 2, 1), QTime(9, 0)));
    WriteLogLine(QStringLiteral("caf\u00e9"));
    // The clock is a local object, so its address is taken back before the test ends.
    SetClock(nullptr);

    EXPECT_EQ(LogFilePath, QDir::homePath() + QStringLiteral("/Quorvel_Data/Log_2027_1.txt"));
    EXPECT_EQ(QDir::currentPath(), QDir::homePath() + QStringLiteral("/Quorvel_Data"));
    // The accented letter is one byte, E9, so the log is written as Latin-1; UTF-8 would give two
    // bytes here.
    EXPECT_EQ(ReadFile(LogFilePath), QByteArray("caf\xe9\r\n"));
}

TEST(LogFile, LinesBeforeInitAreDropped)
{
    // A line written before InitLogFile is lost, not kept back and written later: the file holds
    // "late" and nothing before it.
    WriteLogLine(QStringLiteral("early"));
    InitLogFile();
    WriteLogLine(QStringLiteral("late"));
    EXPECT_EQ(ReadFile(LogFilePath), QByteArray("late\r\n"));
}

// Texts from outside (a file name, a folder, an event text) stay on their
// line: every control character, line breaks among them, is written escaped, so
// nothing in them stands in the log as a line of its own.
TEST(LogFile, ControlCharactersOfALineAreWrittenEscaped)
{
    struct Case {
        QString line;
        QByteArray written;
    };
    // Line feed, carriage return and tab get their short escapes, and the other control characters
    // become \x with two capital hex digits, U+0085 included. A backslash already in the text is
    // not doubled, so an escaped line cannot be turned back into its source with certainty.
    const Case cases[] = {
        {QStringLiteral("  Save: /sets/a\n   099 : lines.pbn"), "  Save: /sets/a\\n   099 : lines.pbn"},
        {QStringLiteral("  Load: x\r\ny\rz"), "  Load: x\\r\\ny\\rz"},
        {QStringLiteral("tab\there, bell\a, nul") + QChar(0) + QStringLiteral(", del\x7f, next line\u0085"),
         "tab\\there, bell\\x07, nul\\x00, del\\x7F, next line\\x85"},
        {QStringLiteral("caf\u00e9 \\ back slash"), "caf\xe9 \\ back slash"},
    };
    InitLogFile();
    // The expected bytes of the four cases are joined and compared with the whole file, so an
    // extra line or a wrong order fails too.
    QByteArray expected;
    for (const Case& c : cases) {
        WriteLogLine(c.line);
        expected += c.written + "\r\n";
    }
    EXPECT_EQ(ReadFile(LogFilePath), expected);
}

TEST(LogFile, DataFolderThatCannotBeEnteredTurnsLoggingOff)
{
    ScriptedPrompts prompts;
    // A plain file takes the name of the data folder, so the folder can be neither created nor
    // entered.
    QFile blocker(QDir::homePath() + QStringLiteral("/Quorvel_Data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    InitLogFile();

    EXPECT_EQ(LogEnabled, 0);
    EXPECT_TRUE(LogFilePath.isEmpty());
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Directory Error"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Exclamation);
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Error: 20, ")));
}

TEST(LogFile, FirstWriteFailureShowsOneBoxAndStopsLogging)
{
    ScriptedPrompts prompts;
    InitLogFile();
    // This can succeed only while no file has that name, so InitLogFile must not create the log
    // itself; the file first appears with a write.
    ASSERT_TRUE(QDir().mkpath(LogFilePath));  // a folder where the file should be

    WriteLogLine(QStringLiteral("one"));
    // The first line has already switched logging off, so this one must be dropped without a
    // second error box. ShowMessage below still shows its own box, though its log line goes
    // nowhere.
    WriteLogLine(QStringLiteral("two"));
    ShowMessage(Messages[MsgNoBoardSet], 0, QStringLiteral("T"));

    EXPECT_EQ(LogEnabled, 0);
    ASSERT_EQ(prompts.boxes().size(), 2u);  // the write error, then the message itself
    const ShownBox& error = prompts.boxes()[0];
    EXPECT_EQ(error.title, QStringLiteral("Log Write Error"));
    EXPECT_EQ(error.style, MsgStyle::Critical);
    EXPECT_TRUE(error.text.startsWith(QStringLiteral("Error: 21, ")));
    EXPECT_TRUE(error.text.endsWith(QStringLiteral("\r\nFile Name: ") + LogFilePath));
}

TEST(BoardToText, HandsBySuitWithDotsAndOptionalDealId)
{
    const QString letters = QStringLiteral("AKQJT98765432");
    BoardRecord board = SuitPerHand();
    // Four hands, each with its suits parted by three dots and followed by a blank, the last hand
    // too. That makes 4 * (13 + 3 + 1) = 68 characters.
    const QString expected = letters + QStringLiteral("... .") + letters + QStringLiteral(".. ..") + letters +
                             QStringLiteral(". ...") + letters + u' ';
    EXPECT_EQ(BoardToText(board, 0), expected);
    const QString withId = BoardToText(board, 1);
    // The 16 id bytes are written as 24 hex digits, two blanks and 8 digits. With the blank in
    // front they add 35 characters.
    EXPECT_EQ(withId, expected + u' ' + QString(24, u'0') + QStringLiteral("  ") + QString(8, u'0'));

    // i * 17 gives the bytes 00, 11, 22 up to FF, so a swapped or missing byte shows at once in
    // the text.
    for (int i = 0; i < 16; ++i) board.DealId[i] = std::uint8_t(i * 17);
    EXPECT_TRUE(BoardToText(board, 1).endsWith(QStringLiteral(" 00112233445566778899AABB  CCDDEEFF")));
    // The value 2 adds no id, so the argument is not a plain zero or non-zero switch.
    EXPECT_EQ(BoardToText(board, 2), expected);

    EXPECT_EQ(BoardToText(EmptyBoard, 0), QStringLiteral("... ... ... ... "));

    BoardRecord partial;
    partial.Holder[14] = 3;  // South: ace of hearts only
    EXPECT_EQ(BoardToText(partial, 0), QStringLiteral("... ... .A.. ... "));
}

TEST(LogBoardRange, NumbersWithThreeDigits)
{
    InitLogFile();
    BoardSet[7] = SuitPerHand();
    LogBoardRange(7, 7, 0);
    // First board above last board: the range is empty and no line is written.
    LogBoardRange(9, 8, 0);
    BoardSet[8] = BoardSet[7];
    LogBoardRange(8, 8, 1);
    const QList<QByteArray> lines = ReadFile(LogFilePath).split('\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and what follows the last line end
    // Splitting at the line feed leaves the carriage return at the end of each line, hence the
    // added '\r' here and the + 1 in the sizes.
    EXPECT_EQ(lines[0], (QStringLiteral("   007 : ") + BoardToText(BoardSet[7], 0) + u'\r').toLatin1());
    // The prefix "   007 : " has 9 characters and the board 68, which gives 77. The line with the
    // id has 35 more, 112.
    EXPECT_EQ(lines[0].size(), 77 + 1);
    EXPECT_TRUE(lines[1].startsWith("   008 : "));
    EXPECT_EQ(lines[1].size(), 112 + 1);
}

}  // namespace
