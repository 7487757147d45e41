// Damaged files through the main window's Load command, made from the
// program's own files of one 32-board set: cut inside every tag, at half,
// inside a board; a Deal of five hands; Unicode text; analysis an exporter
// could not give; a log whose boards run backwards. Each is refused with its
// box and the set as it was, or loads with a notice naming what it lacks;
// none loads without a word.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "dealfiles/deal_file_common.h"
#include "dealfiles/deal_files.h"
#include "dealfiles/deal_formats.h"
#include "dealfiles/load_save_commands.h"
#include "dealfiles/log_file_loader.h"
#include "support/main_window_test.h"
#include "support/operator_press.h"

#include "deal_file_testing.h"

#include <QLineEdit>
#include <QTimer>

#include <random>
#include <set>
#include <string>

namespace {

constexpr int SetSize = 32;

struct Damaged {
    std::string name;
    QString extension;  // lower case
    QByteArray bytes;
    QString box;               // the box the load ends with, before it names the file; empty: none
    QString title;             // "Load Error" or "Load Log Error" (refused), "Load Board Set" (loaded)
    int boardsLoaded = 0;      // the last board loaded; 0: refused
    bool logSetTaken = false;  // the log's question about its set is answered Yes
    std::set<int> partial = {};   // boards told as loaded incomplete: each card where written or in no hand
    std::set<int> notTaken = {};  // boards told as not loaded: no card
    int firstBoard = 1;           // of a loaded set
    bool eventsLost = false;      // a loaded file that holds no event text
    QString date = {};            // the event date loaded
};

// The boards a row names.
template <class... Numbers>
std::set<int> Boards(Numbers... numbers)
{
    return {numbers...};
}

// "Expected character '"' not found in line: 7", the file not named yet.
QString Missing(const char* character, int line)
{
    return ExpectedLoadError(MsgExpectedCharMissing, QString::fromLatin1(character), line, false);
}

int LineAt(const QByteArray& bytes, qsizetype cut) { return int(bytes.left(cut).count('\n')) + 1; }

qsizetype LineStart(const QByteArray& bytes, int line)
{
    qsizetype start = 0;
    for (int n = 1; n < line; ++n) start = bytes.indexOf('\n', start) + 1;
    return start;
}

// The box of a PBN file cut inside a tag pair: its value's closing quote, or
// its "]", not found in the line where the file ends.
QString CutInTag(const QByteArray& pbn, qsizetype cut)
{
    const QByteArray kept = pbn.left(cut).mid(pbn.lastIndexOf('[', cut - 1));
    return Missing(kept.count('"') == 2 ? "]" : "\"", LineAt(pbn, cut));
}

// Every byte of single-byte text as UTF-16 behind its byte-order mark.
QByteArray AsUtf16(const QByteArray& bytes, bool bigEndian)
{
    QByteArray text = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (char c : bytes) text += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
    return text;
}

class DamagedFilesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetSetup("Save_Event", "0");
        SetSetup("Load_Allocation", "0");
        SetLoadCommand(LoadBoardSetCommand);
        SetSaveCommand(SaveBoardSetCommand);
        Start();
        ServiceLevel = 1;  // the log is offered
        folder = HomeFolder() + QStringLiteral("/sets/");
        QDir().mkpath(folder);
        std::mt19937 random(62);
        written = RandomDeals(random, SetSize);
        before = RandomDeals(random, 2);
    }

    // The set as `format`'s writer saves it; every fourth board analysed when `analysed`.
    QByteArray Saved(const QString& extension, bool analysed = true)
    {
        std::vector<BoardRecord> boards = written;
        if (analysed)
            for (std::size_t b = 3; b < boards.size(); b += 4)
                for (std::size_t i = 0; i < 20; ++i) boards[b].DdTricks[i] = std::uint8_t((b + i) % 8);
        SetBoards(1, boards);
        EventName = QStringLiteral("Club Night");
        const QString path = folder + QStringLiteral("whole.") + extension;
        const DealFileFormat* format = SaveFormatFor(extension.toUpper());
        EXPECT_TRUE(format && format->writer(path, QString()) == 1) << extension.toStdString();
        return FileBytes(path);
    }

    // The program's log of the set's boards, numbered as given.
    QByteArray Logged(const std::vector<int>& numbers) const
    {
        QByteArray text = "  Load: /sets/old.pbn\r\n";
        for (std::size_t i = 0; i < numbers.size(); ++i)
            text += (QStringLiteral("   %1 : ").arg(numbers[i], 3, 10, QLatin1Char('0')) + BoardToText(written[i], 0))
                        .toLatin1() +
                    "\r\n";
        return text;
    }

    // Loads the damaged file over a modified set of two boards and judges
    // the box and the set afterwards.
    void ExpectOutcome(const Damaged& file)
    {
        SCOPED_TRACE(file.name);
        for (int n = 1; n <= MaxBoardNumber; ++n) BoardSet[n] = EmptyBoard;
        SetBoards(1, before);
        window->txtEventName()->setText(QStringLiteral("Old"));
        window->txtFileName()->setText(QStringLiteral("old.pbn"));
        ASSERT_EQ(BoardSetModified, QStringLiteral("1"));
        const QString path = folder + QStringLiteral("damaged.") + file.extension;
        WriteTestFile(path, file.bytes);
        prompts.AnswerBox(MsgResult::No);  // the old set is not saved
        std::size_t questions = 1;
        if (file.logSetTaken) {
            prompts.AnswerBox(MsgResult::Yes);
            ++questions;
        }
        const std::size_t shownBefore = prompts.boxes().size();
        RequestedBoardFile = path;
        PressButton(*window, "menuLoad");

        ASSERT_EQ(prompts.boxes().size(), shownBefore + questions + (file.box.isEmpty() ? 0 : 1));
        if (file.boardsLoaded == 0) {
            const ShownBox& box = prompts.boxes().back();
            EXPECT_EQ(box.title, file.title);
            EXPECT_EQ(box.text.toStdString(), FirstLineNamingFile(file.box, path).toStdString());
            EXPECT_EQ(box.style, MsgStyle::Critical);
            EXPECT_EQ(FirstBoard, 1);
            EXPECT_EQ(LastBoard, 2);
            for (int b = 1; b <= 2; ++b) EXPECT_EQ(BoardSet[b], before[std::size_t(b - 1)]);
            EXPECT_EQ(BoardSet[3], EmptyBoard);
            EXPECT_EQ(EventName, QStringLiteral("Old"));
            EXPECT_EQ(window->txtFileName()->text(), QStringLiteral("old.pbn"));
            EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
            return;
        }
        if (!file.box.isEmpty()) {
            const ShownBox& box = prompts.boxes().back();
            EXPECT_EQ(box.title, file.title);
            EXPECT_EQ(box.text.toStdString(), file.box.toStdString());
            EXPECT_EQ(box.style, MsgStyle::Exclamation);
        }
        EXPECT_EQ(FirstBoard, file.firstBoard);
        EXPECT_EQ(LastBoard, file.boardsLoaded);
        // Every board as written, but those the box names: a board cut short
        // has each card where it was written or in no hand, one not taken none.
        const std::array<std::uint8_t, 53> noCard{};
        for (int b = FirstBoard; b <= LastBoard; ++b) {
            const BoardRecord& board = BoardSet[b];
            const BoardRecord& given = written[std::size_t(b - 1)];
            if (file.notTaken.contains(b)) {
                EXPECT_EQ(board.Holder, noCard) << b;
            } else if (file.partial.contains(b)) {
                for (int card = 1; card <= 52; ++card)
                    if (board.Holder[std::size_t(card)] != 0) {
                        ASSERT_EQ(board.Holder[std::size_t(card)], given.Holder[std::size_t(card)]) << b;
                    }
            } else {
                EXPECT_EQ(board.Holder, given.Holder) << b;
            }
        }
        const bool eventsKept = (file.extension == u"bre" || file.extension == u"pbn") && !file.eventsLost;
        EXPECT_EQ(EventName, eventsKept ? QStringLiteral("Club Night") : QString());
        EXPECT_EQ(EventSite, QString());
        EXPECT_EQ(EventDate, file.date);
        EXPECT_EQ(window->txtFileName()->text(), path);
        EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
    }

    QString folder;
    std::vector<BoardRecord> written;
    std::vector<BoardRecord> before;
};

// A PBN file cut inside each of its tag pairs, after the "[", inside the
// name, inside the value or before the "]" in turn, whatever the tag (the
// table of an analysed board is one the reader does not take); and at half.
TEST_F(DamagedFilesTest, APbnFileCutInsideAnyTagIsRefusedNamingTheLine)
{
    const QByteArray pbn = Saved(QStringLiteral("pbn"));
    ASSERT_TRUE(pbn.contains("[OptimumResultTable "));
    std::vector<Damaged> files;
    int tag = 0;
    for (qsizetype open = pbn.indexOf('['); open >= 0; open = pbn.indexOf('[', open + 1), ++tag) {
        const qsizetype valueStart = pbn.indexOf('"', open);
        const qsizetype valueEnd = pbn.indexOf('"', valueStart + 1);
        const qsizetype close = pbn.indexOf(']', valueEnd);
        const qsizetype cuts[] = {open + 1, open + 4, valueEnd, close};
        const qsizetype cut = cuts[tag % 4];
        const QByteArray name = pbn.mid(open + 1, valueStart - open - 2);
        files.push_back({"cut in " + name.toStdString() + " at " + std::to_string(cut), QStringLiteral("pbn"),
                         pbn.left(cut), CutInTag(pbn, cut), QStringLiteral("Load Error")});
    }
    ASSERT_GT(tag, SetSize * 7);
    // Half way through, the program's own file of a generated set is cut inside a tag pair too.
    const QByteArray generated = Saved(QStringLiteral("pbn"), false);
    const qsizetype half = generated.size() / 2;
    ASSERT_GT(generated.lastIndexOf('[', half - 1), generated.lastIndexOf(']', half - 1));
    files.push_back({"cut at half", QStringLiteral("pbn"), generated.left(half), CutInTag(generated, half),
                     QStringLiteral("Load Error")});
    for (const Damaged& file : files) ExpectOutcome(file);
}

// A board cut short in each format: records refused naming the record, a BRE
// line (also one ending at a hand) loaded with a notice naming board and
// line, a CSV line refused naming the line.
TEST_F(DamagedFilesTest, ABoardCutShortIsRefusedOrToldInEveryFormat)
{
    const auto record = [](MessageSlot message, const char* fill) {
        return ExpectedLoadError(message, QString::fromLatin1(fill), 17, false);
    };
    const QByteArray bri = Saved(QStringLiteral("bri"));
    const QByteArray dge = Saved(QStringLiteral("dge"));
    const QByteArray dup = Saved(QStringLiteral("dup"));
    const QByteArray all = Saved(QStringLiteral("all"));
    const QByteArray bre = Saved(QStringLiteral("bre"));
    const QByteArray csv = Saved(QStringLiteral("csv"));
    // Board 17's line follows the three event lines and sixteen boards.
    const qsizetype board17 = LineStart(bre, 20);
    const qsizetype half = bre.size() / 2;
    const int halfBoard = LineAt(bre, half) - 3;
    ASSERT_LT(half - LineStart(bre, halfBoard + 3), 68);  // a board line cut short
    const qsizetype csvLine17 = LineStart(csv, 17);
    const Damaged files[] = {
        {"BRI record cut", QStringLiteral("bri"), bri.left(16 * 128 + 64), record(MsgBadRecordLength, "64"),
         QStringLiteral("Load Error")},
        {"DGE record cut", QStringLiteral("dge"), dge.left(16 * 128 + 30), record(MsgBadRecordLength, "30"),
         QStringLiteral("Load Error")},
        {"DEAL305 record cut", QStringLiteral("all"), all.left(16 * 54 + 27), record(MsgBadRecordLength, "27"),
         QStringLiteral("Load Error")},
        {"DUP record cut in its DGE part", QStringLiteral("dup"), dup.left(16 * 156 + 100),
         record(MsgDupPartsDiffer, ""), QStringLiteral("Load Error")},
        {"BRE cut at half", QStringLiteral("bre"), bre.left(half),
         FilledMessage(MsgBreLinesIncomplete, BoardAndLine(halfBoard, halfBoard + 3)), QStringLiteral("Load Board Set"),
         halfBoard, false, Boards(halfBoard)},
        {"BRE cut inside a hand", QStringLiteral("bre"), bre.left(board17 + 40),
         FilledMessage(MsgBreLinesIncomplete, QStringLiteral("17 (line 20)")), QStringLiteral("Load Board Set"), 17,
         false, Boards(17)},
        // North whole and East's spade marker: no hand holds a wrong count, but the line ends early.
        {"BRE cut at a hand's end", QStringLiteral("bre"), bre.left(board17 + 18),
         FilledMessage(MsgBreLinesIncomplete, QStringLiteral("17 (line 20)")), QStringLiteral("Load Board Set"), 17,
         false, Boards(17)},
        {"CSV line cut", QStringLiteral("csv"), csv.left(csvLine17 + 20),
         ExpectedLoadError(MsgBadLineLength, QString(), 17, true), QStringLiteral("Load Error")},
    };
    for (const Damaged& file : files) ExpectOutcome(file);
}

TEST_F(DamagedFilesTest, MalformedTextFilesAreRefusedOrLoadWithANotice)
{
    const QByteArray pbn = Saved(QStringLiteral("pbn"));
    // Board 5's deal with a fifth hand group.
    QByteArray fiveHands = pbn;
    const qsizetype deal5 = fiveHands.indexOf("[Deal ", fiveHands.indexOf("[Board \"5\"]"));
    fiveHands.insert(fiveHands.indexOf("\"]", deal5), " .2..");
    // A web exporter's file: every board with the placeholder of an analysis it has not got.
    QByteArray placeholders = Saved(QStringLiteral("pbn"), false);
    for (qsizetype deal = placeholders.indexOf("[Deal "); deal >= 0; deal = placeholders.indexOf("[Deal ", deal + 1))
        placeholders.insert(placeholders.indexOf("\r\n", deal) + 2, "[DoubleDummyTricks \"********************\"]\r\n");
    const Damaged files[] = {
        {"five hand groups", QStringLiteral("pbn"), fiveHands,
         ExpectedLoadError(MsgTooManyHandChanges, QString(), LineAt(pbn, deal5), false), QStringLiteral("Load Error")},
        {"placeholder analysis", QStringLiteral("pbn"), placeholders,
         FilledMessage(MsgAnalysisLeftOut,
                       QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18.... ")),
         QStringLiteral("Load Board Set"), SetSize},
        // The boards of a taken log set run upwards; 012 then 005 is no set.
        {"log running backwards", QStringLiteral("txt"), Logged({12, 5}),
         FilledMessage(MsgLogSyntaxError, QStringLiteral("3")), QStringLiteral("Load Log Error"), 0, true},
        {"log repeating a board", QStringLiteral("txt"), Logged({1, 2, 2, 3}),
         FilledMessage(MsgLogSyntaxError, QStringLiteral("4")), QStringLiteral("Load Log Error"), 0, true},
    };
    for (const Damaged& file : files) ExpectOutcome(file);
    const std::array<std::uint8_t, 21> none{};
    for (int b = 1; b <= SetSize; ++b) EXPECT_EQ(BoardSet[b].DdTricks, none) << b;  // after the placeholder file
}

// The lines of a file that the program wrote with CR LF.
QList<QByteArray> LinesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();  // what follows the last line end
    for (QByteArray& line : lines) line.chop(1);
    return lines;
}

// A BRE file whose event lines a line end that lost its LF, or mixed line
// ends, leave other than three as the lines are counted, is read by what its
// lines are: the board lines hold the boards, never the event lines, and a
// header that lacks a line is refused naming the board where it ends.
TEST_F(DamagedFilesTest, BreEventLinesAreReadByWhatTheLinesAre)
{
    const QByteArray bre = Saved(QStringLiteral("bre"));
    ASSERT_TRUE(bre.startsWith("Club Night\r\n\r\n\r\n"));
    QByteArray lostLf = bre;
    lostLf.remove(11, 1);  // "Club Night\r\r\n\r\n" and the boards
    const QList<QByteArray> lines = LinesOf(bre);
    const char* const mixedEnds[] = {"\r\n", "\n", "\r"};
    // A bare CR before an empty CR LF line, then every kind of line end in turn.
    QByteArray mixed = "Club Night\r\r\n\n";
    for (qsizetype i = 3; i < lines.size(); ++i) mixed += lines[i] + mixedEnds[i % 3];
    QByteArray textMode = bre;
    textMode.replace("\r\n", "\r\r\n");  // every CR LF through a text-mode stream: one line end each
    QByteArray siteLost = bre;
    siteLost.remove(12, 2);
    const Damaged files[] = {
        {"first line end lost its LF", QStringLiteral("bre"), lostLf, QString(), QString(), SetSize},
        {"mixed line ends", QStringLiteral("bre"), mixed, QString(), QString(), SetSize},
        {"text-mode line ends", QStringLiteral("bre"), textMode, QString(), QString(), SetSize},
        // The CR ends the name, and the CR LF an empty site line before the date.
        {"a bare CR before the date", QStringLiteral("bre"),
         "Club Night\r\r\n17.12.2026\n" + bre.mid(bre.indexOf('\x06')), QString(), QString(), SetSize, false, Boards(),
         Boards(), 1, false, QStringLiteral("17.12.2026")},
        {"no event lines", QStringLiteral("bre"), bre.mid(bre.indexOf('\x06')), QString(), QString(), SetSize, false,
         Boards(), Boards(), 1, true},
        {"the site line lost", QStringLiteral("bre"), siteLost,
         ExpectedLoadError(MsgBreEventLinesMissing, QString(), 3, true), QStringLiteral("Load Error")},
        // One CR CR LF taken as two line ends still leaves the date line missing.
        {"a line too few after a bare CR", QStringLiteral("bre"), "Club Night\r\r\n" + bre.mid(bre.indexOf('\x06')),
         ExpectedLoadError(MsgBreEventLinesMissing, QString(), 2, true), QStringLiteral("Load Error")},
    };
    for (const Damaged& file : files) ExpectOutcome(file);
}

// A PBN game that names a board but gives no deal that could be read (the
// file cut after its Board or Vulnerable tag, a misspelt Deal tag) or a Deal
// of fewer than four hands: the set loads with a notice naming board and
// line, or, when no board is left, is refused naming them.
TEST_F(DamagedFilesTest, APbnBoardWithoutAWholeDealIsToldNamingBoardAndLine)
{
    const QByteArray pbn = Saved(QStringLiteral("pbn"));
    const auto lineOf = [&pbn](const char* text, qsizetype from = 0) { return LineAt(pbn, pbn.indexOf(text, from)); };
    const auto lineAfter = [&pbn](const char* tag, qsizetype from) {
        return pbn.indexOf("\r\n", pbn.indexOf(tag, from)) + 2;
    };
    const qsizetype board20 = pbn.indexOf("[Board \"20\"]");
    const auto withoutDeal = [](int board, int line) {
        return FilledMessage(MsgBoardsWithoutDeal, BoardAndLine(board, line));
    };
    const auto misspelt = [&pbn](int board) {
        QByteArray damaged = pbn;
        const qsizetype deal =
            damaged.indexOf("[Deal ", damaged.indexOf(QStringLiteral("[Board \"%1\"]").arg(board).toLatin1()));
        return damaged.replace(deal, 5, "[Dael");
    };
    // Board 7's deal without its last hand.
    QByteArray threeHands = pbn;
    const qsizetype deal7 = threeHands.indexOf("[Deal ", threeHands.indexOf("[Board \"7\"]"));
    const qsizetype end7 = threeHands.indexOf("\"]", deal7);
    threeHands.remove(threeHands.lastIndexOf(' ', end7), end7 - threeHands.lastIndexOf(' ', end7));
    // The first game alone, its Deal misspelt.
    const QByteArray oneGame = misspelt(1).left(pbn.indexOf("\r\n\r\n") + 4);
    const QString noticeTitle = QStringLiteral("Load Board Set");
    const Damaged files[] = {
        {"cut after a Board tag", QStringLiteral("pbn"), pbn.left(lineAfter("[Board ", board20)),
         withoutDeal(20, LineAt(pbn, board20)), noticeTitle, 19},
        {"cut after a Vulnerable tag", QStringLiteral("pbn"), pbn.left(lineAfter("[Vulnerable ", board20)),
         withoutDeal(20, LineAt(pbn, board20)), noticeTitle, 19},
        {"board 1's Deal misspelt", QStringLiteral("pbn"), misspelt(1), withoutDeal(1, lineOf("[Board \"1\"]")),
         noticeTitle, SetSize, false, Boards(), Boards(), 2},
        {"board 5's Deal misspelt", QStringLiteral("pbn"), misspelt(5), withoutDeal(5, lineOf("[Board \"5\"]")),
         noticeTitle, SetSize, false, Boards(), Boards(5)},
        {"a Deal of three hands", QStringLiteral("pbn"), threeHands,
         FilledMessage(MsgDealsWithoutFourHands, BoardAndLine(7, LineAt(pbn, deal7))), noticeTitle, SetSize, false,
         Boards(7)},
        {"the only board's Deal misspelt", QStringLiteral("pbn"), oneGame,
         ExpectedLoadError(MsgNoBoardWithDeal, BoardAndLine(1, lineOf("[Board \"1\"]")), 0, false),
         QStringLiteral("Load Error")},
    };
    for (const Damaged& file : files) ExpectOutcome(file);
}

// A log line that begins as a board line but is cut short belongs to its
// set: taking the set stops at it naming its line, instead of ending the set
// before it without a word.
TEST_F(DamagedFilesTest, ALogBoardLineCutShortIsRefusedNamingItsLine)
{
    std::vector<int> numbers;
    for (int b = 1; b <= SetSize; ++b) numbers.push_back(b);
    const QByteArray log = Logged(numbers);
    const auto cut = [&log](int line, int keep) {
        const qsizetype start = LineStart(log, line);
        return QByteArray(log).remove(start + keep, log.indexOf("\r\n", start) - start - keep);
    };
    const QString title = QStringLiteral("Load Log Error");
    const Damaged files[] = {
        {"board 10 cut", QStringLiteral("txt"), cut(11, 40), FilledMessage(MsgLogSyntaxError, QStringLiteral("11")),
         title, 0, true},
        {"board 10 cut after its number", QStringLiteral("txt"), cut(11, 5),
         FilledMessage(MsgLogSyntaxError, QStringLiteral("11")), title, 0, true},
        {"the first board cut", QStringLiteral("txt"), cut(2, 60),
         FilledMessage(MsgLogSyntaxError, QStringLiteral("2")), title, 0, true},
    };
    for (const Damaged& file : files) ExpectOutcome(file);
}

// Save takes a file name as typed, line breaks too. Its log lines keep it on
// one line, so the log, read back as a set, asks about the set it holds and
// no other, and gives exactly that set.
TEST_F(DamagedFilesTest, AFileNameWithLineBreaksAddsNoLineToTheLog)
{
    Saved(QStringLiteral("pbn"));
    RequestedBoardFile = folder + QStringLiteral("whole.pbn");
    PressButton(*window, "menuLoad");
    ASSERT_EQ(LastBoard, SetSize);
    const QString name = folder + QStringLiteral("lines\n   099 : lines\r.pbn");
    prompts.AnswerFile({true, name, 5});
    PressButton(*window, "menuSave");
    ASSERT_EQ(BoardSetFileName, name);
    int boardLines = 0;
    for (const QByteArray& line : LinesOf(FileBytes(LogFilePath))) {
        ASSERT_FALSE(line.contains('\r')) << line.toStdString();
        if (BeginsAsLogBoardLine(line)) ++boardLines;
    }
    EXPECT_EQ(boardLines, SetSize);

    const QString log = folder + QStringLiteral("log.txt");
    ASSERT_TRUE(QFile::copy(LogFilePath, log));
    const std::size_t shownBefore = prompts.boxes().size();
    prompts.AnswerBox(MsgResult::Yes);
    RequestedBoardFile = log;
    PressButton(*window, "menuLoad");
    ASSERT_EQ(prompts.boxes().size(), shownBefore + 1);
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Read Log File"));
    ASSERT_EQ(FirstBoard, 1);
    ASSERT_EQ(LastBoard, SetSize);
    for (int b = 1; b <= SetSize; ++b) EXPECT_EQ(BoardSet[b].Holder, written[std::size_t(b - 1)].Holder) << b;
}

// Text saved as "Unicode" by an editor or a shell is refused naming its
// encoding, in every format.
TEST_F(DamagedFilesTest, UnicodeTextIsRefusedNamingItsEncodingInEveryFormat)
{
    const QString utf16 = UnreadableEncodingText(QStringLiteral("UTF-16"));
    std::vector<Damaged> files;
    for (const DealFileFormat& format : DealFileFormats()) {
        const QString extension = QString::fromLatin1(format.extension).toLower();
        const QByteArray bytes = format.writer ? Saved(extension) : Logged({1, 2, 3});
        const QString title = format.writer ? QStringLiteral("Load Error") : QStringLiteral("Load Log Error");
        files.push_back({std::string(format.extension), extension, AsUtf16(bytes, false), utf16, title});
        if (extension == u"pbn") files.push_back({"PBN big-endian", extension, AsUtf16(bytes, true), utf16, title});
    }
    files.push_back({"UTF-32", QStringLiteral("csv"), QByteArray("\xFF\xFE\0\0\"\0\0\0", 8),
                     UnreadableEncodingText(QStringLiteral("UTF-32")), QStringLiteral("Load Error")});
    for (const Damaged& file : files) ExpectOutcome(file);
}

// A set whose range runs backwards holds no board: Save refuses it before
// the dialog, writes nothing and leaves the set marked as it was.
TEST_F(DamagedFilesTest, SaveRefusesASetThatRunsBackwards)
{
    SetBoards(12, {written[0]});
    LastBoard = 5;
    BoardSetModified = QStringLiteral("1");
    PressButton(*window, "menuSave");
    EXPECT_TRUE(prompts.fileDialogs().empty());
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLastBeforeFirst]);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Save Error"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Critical);
    EXPECT_TRUE(statusTexts.contains(QStringLiteral("Save operation aborted")));
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Ready"));
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    EXPECT_TRUE(BoardSetFileName.isEmpty());
    EXPECT_EQ(HistorySessionCount, 0);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(window->Timer2mm->isActive());
}

}  // namespace
