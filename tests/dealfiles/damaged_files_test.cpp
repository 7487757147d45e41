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
#include "support/main_window_test.h"
#include "support/operator_press.h"

#include "deal_file_testing.h"

#include <QLineEdit>
#include <QTimer>

#include <random>
#include <string>

namespace {

constexpr int SetSize = 32;

struct Damaged {
    std::string name;
    QString extension;  // lower case
    QByteArray bytes;
    QString box;               // the box the load ends with, before it names the file
    QString title;             // "Load Error" or "Load Log Error" (refused), "Load Board Set" (loaded)
    int boardsLoaded = 0;      // 0: refused
    bool logSetTaken = false;  // the log's question about its set is answered Yes
};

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

        ASSERT_EQ(prompts.boxes().size(), shownBefore + questions + 1);
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.title, file.title);
        if (file.boardsLoaded == 0) {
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
        EXPECT_EQ(box.text.toStdString(), file.box.toStdString());
        EXPECT_EQ(box.style, MsgStyle::Exclamation);
        EXPECT_EQ(FirstBoard, 1);
        EXPECT_EQ(LastBoard, file.boardsLoaded);
        // Each card where it was written or, in a board cut short, in no hand.
        for (int b = 1; b <= LastBoard; ++b)
            for (int card = 1; card <= 52; ++card)
                if (BoardSet[b].Holder[std::size_t(card)] != 0) {
                    ASSERT_EQ(BoardSet[b].Holder[std::size_t(card)],
                              written[std::size_t(b - 1)].Holder[std::size_t(card)])
                        << b;
                }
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
         halfBoard},
        {"BRE cut inside a hand", QStringLiteral("bre"), bre.left(board17 + 40),
         FilledMessage(MsgBreLinesIncomplete, QStringLiteral("17 (line 20)")), QStringLiteral("Load Board Set"), 17},
        // North whole and East's spade marker: no hand holds a wrong count, but the line ends early.
        {"BRE cut at a hand's end", QStringLiteral("bre"), bre.left(board17 + 18),
         FilledMessage(MsgBreLinesIncomplete, QStringLiteral("17 (line 20)")), QStringLiteral("Load Board Set"), 17},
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
