// The history file: its record layout, the ring, start-up reading of sound
// and damaged files, the conversion of the old file and the failures.
#include "core/board_set.h"
#include "core/history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/similarity.h"
#include "deal_fixtures.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "support/file_size_limit.h"
#include "support/scripted_prompts.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Every status text shown while it lives.
class StatusRecorder {
public:
    StatusRecorder()
    {
        SetStatusSink([this](const QString& text) { texts.append(text); });
    }
    ~StatusRecorder() { SetStatusSink(nullptr); }
    QStringList texts;
};

QString DataFile() { return QDir::homePath() + QStringLiteral("/Quorvel_Data/history1.dat"); }
QString OldFile() { return ProgramFolder() + QStringLiteral("/history.dat"); }

QByteArray Record(std::uint8_t kind, const QByteArray& rest)
{
    QByteArray record(1, char(kind));
    record += rest.leftJustified(15, '\0', true);
    return record;
}

QByteArray RecordAt(const QByteArray& file, int recordNo) { return file.mid((recordNo - 1) * 16, 16); }

// The records of one recorded set as this program writes them.
QByteArray SetRecords(const QByteArray& name, const std::vector<BoardRecord>& boards)
{
    const QByteArray padded = name.leftJustified(43, ' ');
    QByteArray bytes =
        Record(254, QByteArray(1, char(boards.size() % 100)) + char(boards.size() / 100) + padded.left(13));
    bytes += Record(253, padded.mid(13, 15)) + Record(252, padded.mid(28, 15));
    for (std::size_t i = 0; i < boards.size(); ++i) {
        PackHistoryBoard(boards[i]);
        HistoryBuffer[0] = 0;
        HistoryBuffer[1] = std::uint8_t((i + 1) % 100);
        HistoryBuffer[2] = std::uint8_t((i + 1) / 100);
        bytes += QByteArray(reinterpret_cast<const char*>(HistoryBuffer.data()), 16);
    }
    return bytes;
}

QByteArray EndMarker() { return Record(255, QByteArray(15, '=')); }

void Restart()
{
    CloseHistory();
    LoadHistory();
}

std::uint8_t ScoreInHistory(const BoardRecord& board, int* boardNo = nullptr, QString* setName = nullptr)
{
    int number = 0;
    QString name;
    std::uint8_t handA = 0;
    std::uint8_t handB = 0;
    const std::uint8_t score = FindSimilarInHistory(board, number, name, handA, handB);
    if (boardNo) *boardNo = number;
    if (setName) *setName = name;
    return score;
}

// Card c goes to hand (c - 1) mod 4 + 1: every board byte is 00 01 10 11.
BoardRecord RoundRobinDeal()
{
    BoardRecord board;
    for (int card = 1; card <= 52; ++card) board.Holder[card] = std::uint8_t((card - 1) % 4 + 1);
    ComputeBoardStats(board);
    return board;
}

TEST(HistoryFile, FirstStartMakesFolderAndFileAndFirstSetFollowsTheLayout)
{
    ScriptedPrompts prompts;
    StatusRecorder status;
    LoadHistory();

    EXPECT_TRUE(QFileInfo(DataFile()).isFile());
    EXPECT_EQ(QFileInfo(DataFile()).size(), 0);
    EXPECT_EQ(HistoryEnabled, 1);
    EXPECT_EQ(HistoryWritePos, 1);
    EXPECT_EQ(HistoryMaxRecord, 0);
    EXPECT_EQ(HistorySessionCount, 0);
    EXPECT_EQ(status.texts.last(), QStringLiteral("History records: 0"));

    std::mt19937 random(7);
    BoardRecord incomplete;
    incomplete.Holder[1] = 1;
    ComputeBoardStats(incomplete);
    SetBoards(1, {RoundRobinDeal(), RandomDeal(random, 2), incomplete});
    BoardSet[1].DealId[0] = 0x5A;
    AppendHistory(QStringLiteral("  Club Night  "));

    const QByteArray file = FileBytes(DataFile());
    ASSERT_EQ(file.size(), 6 * 16);
    EXPECT_EQ(RecordAt(file, 1), Record(254, QByteArray("\x03\x00", 2) + "Club Night   "));
    EXPECT_EQ(RecordAt(file, 2), Record(253, QByteArray(15, ' ')));
    EXPECT_EQ(RecordAt(file, 3), Record(252, QByteArray(15, ' ')));
    EXPECT_EQ(RecordAt(file, 4), Record(0, QByteArray("\x01\x00", 2) + QByteArray(13, '\x1B')));
    EXPECT_EQ(RecordAt(file, 5).left(3), QByteArray("\x00\x02\x00", 3));
    EXPECT_EQ(RecordAt(file, 6), EndMarker());

    EXPECT_EQ(HistoryWritePos, 6);
    EXPECT_EQ(HistoryMaxRecord, 6);
    EXPECT_EQ(HistoryKinds[6], 255);
    ASSERT_EQ(HistorySessionCount, 1);
    EXPECT_EQ(HistorySessionNames[1], QStringLiteral("Club Night"));
    EXPECT_EQ(HistorySessionRecord[1], 1);
    EXPECT_EQ(HistoryBoards[4], BoardSet[1]);  // the whole record, deal id too
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST(HistoryFile, SetNamesAreStoredIn43BlankPaddedCharactersAndFoundAfterRestart)
{
    ScriptedPrompts prompts;
    LoadHistory();
    std::mt19937 random(11);
    const QString thirty = QStringLiteral("Thirty characters of set name!");
    const QString fifty = QStringLiteral("Fifty characters of a set name that runs past 43..");
    ASSERT_EQ(thirty.size(), 30);
    ASSERT_EQ(fifty.size(), 50);

    struct Case {
        QString name;
        bool recorded;
    };
    const Case cases[] = {{QStringLiteral("Short"), true},
                          {thirty, true},
                          {fifty, true},
                          {QStringLiteral("     "), false},
                          {QString(), false}};
    for (const Case& c : cases) AppendRandomSet(random, c.name, 1);

    EXPECT_EQ(HistorySessionCount, 3);
    EXPECT_EQ(HistorySessionNames[3], fifty.left(43));
    const QByteArray file = FileBytes(DataFile());
    ASSERT_EQ(file.size(), 3 * 4 * 16 + 16);
    EXPECT_EQ(RecordAt(file, 2), Record(253, QByteArray(15, ' ')));  // "Short"
    EXPECT_EQ(RecordAt(file, 6), Record(253, thirty.mid(13, 15).toLatin1()));
    EXPECT_EQ(RecordAt(file, 7), Record(252, thirty.mid(28).toLatin1().leftJustified(15, ' ')));
    EXPECT_EQ(RecordAt(file, 11), Record(252, fifty.mid(28, 15).toLatin1()));

    Restart();
    ASSERT_EQ(HistorySessionCount, 3);
    EXPECT_EQ(HistorySessionNames[2], thirty + QString(13, u' '));
    EXPECT_EQ(FindHistorySession(thirty.toUpper() + QStringLiteral("  ")), 2);
    EXPECT_EQ(FindHistorySession(QStringLiteral(" short")), 1);
    EXPECT_EQ(FindHistorySession(fifty), 0);  // only its first 43 characters are a name
    EXPECT_EQ(FindHistorySession(fifty.left(43)), 3);
    EXPECT_EQ(FindHistorySession(QStringLiteral("Thirty")), 0);
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST(HistoryFile, BoardsPackTwoBitsPerCardAndBoard640ComesBack)
{
    const BoardRecord roundRobin = RoundRobinDeal();
    PackHistoryBoard(roundRobin);
    for (int b = 3; b < 16; ++b) EXPECT_EQ(HistoryBuffer[b], 0x1B) << b;

    ScriptedPrompts prompts;
    LoadHistory();
    std::mt19937 random(640);
    BoardRecord board = RandomDeal(random, 640);
    board.DealId.fill(0x77);
    board.Dealer = 3;
    SetBoards(640, {board});
    AppendHistory(QStringLiteral("Last"));
    const QByteArray record = RecordAt(FileBytes(DataFile()), 4);
    EXPECT_EQ(record.left(3), QByteArray("\x00\x28\x06", 3));  // 40 and 6

    Restart();
    BoardRecord expected;
    expected.BoardNumber = 640;
    expected.Holder = board.Holder;
    ComputeBoardStats(expected);  // derived fields only: no deal id, dealer or tricks
    EXPECT_EQ(HistoryBoards[4], expected);
    EXPECT_EQ(HistoryBoards[4].Status, 2);
    EXPECT_EQ(HistoryBoards[4].Hcp, board.Hcp);
}

TEST(HistoryFile, RingWrapsToRecordOneWithTheMarkerAfterTheSet)
{
    ScriptedPrompts prompts;
    LoadHistory();
    std::mt19937 random(3);
    for (int set = 1; set <= 31; ++set) AppendRandomSet(random, QStringLiteral("Set %1").arg(set), 640);
    const BoardRecord orphan = HistoryBoards[100];  // of Set 1, whose header the wrap overwrites
    AppendRandomSet(random, QStringLiteral("Filler"), 62);
    ASSERT_EQ(HistoryWritePos, 19999);

    // Its name's second and third parts land at records 20000 and 1.
    const QString wrapName = QStringLiteral("Wrapped set: its name parts go round the ring");
    AppendRandomSet(random, wrapName, 2);
    const BoardRecord wrapped = BoardSet[2];
    EXPECT_EQ(HistoryWritePos, 4);
    EXPECT_EQ(HistoryMaxRecord, 20000);
    const std::pair<int, int> kinds[] = {{19999, 254}, {20000, 253}, {1, 252}, {2, 0}, {3, 0}, {4, 255}, {5, 0}};
    for (auto [recordNo, kind] : kinds) EXPECT_EQ(HistoryKinds[recordNo], kind) << recordNo;
    const QByteArray file = FileBytes(DataFile());
    ASSERT_EQ(file.size(), 20000 * 16);
    EXPECT_EQ(RecordAt(file, 19999), Record(254, QByteArray("\x02\x00", 2) + "Wrapped set: "));
    EXPECT_EQ(RecordAt(file, 1), Record(252, "go round the ri"));
    EXPECT_EQ(RecordAt(file, 4), EndMarker());
    // A set whose header is gone stays known until the next start.
    EXPECT_EQ(FindHistorySession(QStringLiteral("Set 1")), 1);

    Restart();
    EXPECT_EQ(HistoryWritePos, 4);
    EXPECT_EQ(FindHistorySession(QStringLiteral("Set 1")), 0);
    // The name is whole again although its parts were read before its header.
    EXPECT_EQ(HistorySessionRecord[FindHistorySession(wrapName.left(43).toLower())], 19999);
    int boardNo = 0;
    QString setName;
    EXPECT_EQ(ScoreInHistory(wrapped, &boardNo, &setName), 13);
    EXPECT_EQ(boardNo, 2);
    EXPECT_EQ(setName.toStdString(), wrapName.left(43).leftJustified(43).toStdString());
    // Boards before the first header of the walk belong to no set.
    EXPECT_LT(ScoreInHistory(orphan), 13);
    EXPECT_TRUE(prompts.boxes().empty());
}

// Sets of 100 records each: once the ring has wrapped, every new set's end
// marker lands on an older set's header, whose name parts stay behind. They
// belong to no set after a restart, and every whole set is found by its name.
TEST(HistoryFile, NamePartsOfAnOverwrittenHeaderBelongToNoSet)
{
    ScriptedPrompts prompts;
    LoadHistory();
    std::mt19937 random(5);
    auto name = [](int set) {
        return QStringLiteral("Set %1 of the club's long winter series, ").arg(set).leftJustified(43, u'x');
    };
    for (int set = 1; set <= 202; ++set) AppendRandomSet(random, name(set), 97);
    // Sets 201 and 202 went round to records 1 and 101; set 3's header at 201
    // is now the end marker.
    std::map<int, QString> headers{{1, name(201)}, {101, name(202)}};
    for (int set = 4; set <= 200; ++set) headers[(set - 1) * 100 + 1] = name(set);
    ASSERT_EQ(HistoryWritePos, 201);
    EXPECT_EQ(HistoryKinds[201], 255);
    EXPECT_EQ(HistoryKinds[202], 253);  // left from set 3

    Restart();
    EXPECT_EQ(HistorySessionCount, int(headers.size()));
    for (const auto& [recordNo, setName] : headers) {
        const int found = FindHistorySession(setName);
        ASSERT_GT(found, 0) << setName.toStdString();
        EXPECT_EQ(HistorySessionRecord[found], recordNo) << setName.toStdString();
        EXPECT_EQ(HistorySessionNames[found], setName);
    }
    EXPECT_EQ(FindHistorySession(name(3)), 0);
    EXPECT_TRUE(prompts.boxes().empty());
}

// Damaged files: start-up reads what it can, skips and tells the damaged
// records, and the next set lands after the last readable record instead of
// over it.
TEST(HistoryFile, DamagedFilesLoseNoReadableRecord)
{
    std::mt19937 random(5);
    const std::vector<BoardRecord> kept = RandomDeals(random, 2);
    const std::vector<BoardRecord> cutOff = RandomDeals(random, 1);
    const QByteArray setA = SetRecords("A", kept);
    const QByteArray zeroRecord(16, '\0');  // all 52 cards would be North's

    QByteArray longer = setA + EndMarker();
    while (longer.size() < 20000 * 16) longer += zeroRecord;
    longer += SetRecords("Past the ring", cutOff) + EndMarker();

    // One of South's cards given to East: 14 cards in East.
    BoardRecord fourteen = kept[0];
    *std::find(fourteen.Holder.begin() + 1, fourteen.Holder.end(), 3) = 2;
    ASSERT_EQ(ComputeBoardStats(fourteen), 2);
    const QByteArray withFourteen = SetRecords("A", {kept[0], fourteen, kept[1]});

    struct Case {
        const char* what;
        QByteArray bytes;
        int writePos;
        int sessions;
        int damaged;
    };
    const Case cases[] = {
        {"set cut off before its marker, partial last record", setA + SetRecords("B", cutOff) + QByteArray(7, '\xFE'),
         10, 2, 1},
        {"marker gone, zero records after the last set", setA + SetRecords("B", cutOff) + zeroRecord.repeated(256), 10,
         2, 256},
        {"a board of a hand of 14 cards", withFourteen + EndMarker(), 7, 1, 1},
        {"garbage kinds and a name part before any header",
         Record(253, "orphan part") + Record(7, "x") + setA + EndMarker() + Record(200, "y"), 8, 1, 2},
        {"longer than the ring", longer, 6, 1, 20000 - 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHistoryState();
        ScriptedPrompts prompts;
        StatusRecorder status;
        WriteTestFile(DataFile(), c.bytes);
        LoadHistory();
        EXPECT_EQ(HistoryEnabled, 1);
        EXPECT_EQ(HistoryWritePos, c.writePos);
        EXPECT_EQ(HistorySessionCount, c.sessions);
        EXPECT_EQ(HistorySessionNames[1], QStringLiteral("A").leftJustified(43));
        ASSERT_EQ(prompts.boxes().size(), 1u);
        EXPECT_EQ(prompts.boxes()[0].text, c.damaged == 1
                                               ? QStringLiteral("1 damaged history record skipped")
                                               : QStringLiteral("%1 damaged history records skipped").arg(c.damaged));
        EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("History Read Error"));
        EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Exclamation);
        // Only the sound boards count.
        const int boards =
            int(std::count(HistoryKinds.begin() + 1, HistoryKinds.begin() + 1 + HistoryMaxRecord, HistoryKind::Board));
        EXPECT_EQ(status.texts.last(), QStringLiteral("History records: %1").arg(boards));
        EXPECT_LE(boards, 4);
        // A new deal meets only the boards of the file.
        EXPECT_LT(ScoreInHistory(RandomDeals(random, 1)[0]), 13);

        SetBoards(1, RandomDeals(random, 3));
        const BoardRecord appended = BoardSet[3];
        AppendHistory(QStringLiteral("C"));
        Restart();
        EXPECT_NE(FindHistorySession(QStringLiteral("A")), 0);
        EXPECT_NE(FindHistorySession(QStringLiteral("C")), 0);
        for (const BoardRecord& board : kept) EXPECT_EQ(ScoreInHistory(board), 13);
        EXPECT_EQ(ScoreInHistory(appended), 13);
        EXPECT_LE(FileBytes(DataFile()).size(), c.bytes.size() + 7 * 16);
    }
}

TEST(HistoryConversion, OldFileBecomesRecordedSetsFromTheOldest)
{
    std::mt19937 random(9);
    const std::vector<BoardRecord> deals = RandomDeals(random, 4);
    auto board = [&](int i) { return SetRecords("", {deals[i]}).mid(48); };
    auto header = [](const QByteArray& name) {
        return Record(254, QByteArray("\x02\x00", 2) + name.leftJustified(13, ' '));
    };
    // The old ring: the newer set, its marker, a board of an overwritten set,
    // then the older set.
    const QByteArray old =
        header("NEWER") + board(0) + EndMarker() + board(1) + header("OLDER SET 13C") + board(2) + board(3);
    WriteTestFile(OldFile(), old);

    ScriptedPrompts prompts;
    StatusRecorder status;
    LoadHistory();

    const QByteArray blanks(15, ' ');
    const QByteArray expected = header("OLDER SET 13C") + Record(253, blanks) + Record(252, blanks) + board(2) +
                                board(3) + header("NEWER") + Record(253, blanks) + Record(252, blanks) + board(0) +
                                EndMarker();
    EXPECT_EQ(FileBytes(DataFile()), expected);
    EXPECT_EQ(status.texts,
              QStringList({QStringLiteral("Copy old history file..."), QStringLiteral("Old history file copied    "),
                           QStringLiteral("History records: 3")}));
    ASSERT_EQ(HistorySessionCount, 2);
    EXPECT_EQ(HistorySessionNames[1], QStringLiteral("OLDER SET 13C") + QString(30, u' '));
    EXPECT_EQ(HistoryWritePos, 10);
    EXPECT_EQ(ScoreInHistory(deals[3]), 13);
    EXPECT_LT(ScoreInHistory(deals[1]), 13);  // its set was gone already

    // Converted once: the next start reads the new file only.
    WriteTestFile(OldFile(), header("AGAIN") + board(1) + EndMarker());
    status.texts.clear();
    Restart();
    EXPECT_EQ(status.texts, QStringList({QStringLiteral("History records: 3")}));
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST(HistoryConversion, OldFileWithoutMarkerGivesAnEmptyHistory)
{
    WriteTestFile(OldFile(), Record(254, "ABC") + Record(0, "x"));
    ScriptedPrompts prompts;
    LoadHistory();
    EXPECT_TRUE(QFileInfo(DataFile()).isFile());
    EXPECT_EQ(QFileInfo(DataFile()).size(), 0);
    EXPECT_EQ(HistorySessionCount, 0);
    EXPECT_EQ(HistoryEnabled, 1);
}

// Two more header records per set can make a full old ring too long for the
// new one: the oldest sets give way.
TEST(HistoryConversion, FullOldRingKeepsItsNewestSets)
{
    QByteArray old;
    QByteArray boards;
    for (int i = 0; i < 18; ++i) boards += Record(0, "board");
    for (int set = 1; set <= 1000; ++set)
        old += Record(254, QByteArray(2, '\0') + QByteArray::number(set).rightJustified(13, ' ')) + boards;
    old += EndMarker();
    WriteTestFile(OldFile(), old);

    ScriptedPrompts prompts;
    LoadHistory();
    const QByteArray file = FileBytes(DataFile());
    EXPECT_EQ(file.size(), (952 * 21 + 1) * 16);
    EXPECT_EQ(HistorySessionCount, 952);
    EXPECT_EQ(HistorySessionNames[1].trimmed(), QStringLiteral("49"));
    EXPECT_EQ(HistorySessionNames[952].trimmed(), QStringLiteral("1000"));
    EXPECT_EQ(HistoryWritePos, 952 * 21 + 1);
}

// A damaged old ring whose newest set alone fills it: the new file keeps the
// newest records that fit, ending with the marker, and never more.
TEST(HistoryConversion, OldSetLongerThanTheNewRingKeepsItsNewestRecords)
{
    QByteArray old = Record(254, QByteArray(2, '\0') + "Huge set");
    const QByteArray roundRobin(13, '\x1B');  // a sound deal: each byte N E S W
    for (int i = 1; i <= 19998; ++i) old += Record(0, QByteArray(1, char(i % 100)) + char(i / 100) + roundRobin);
    old += EndMarker();
    WriteTestFile(OldFile(), old);

    ScriptedPrompts prompts;
    LoadHistory();
    const QByteArray file = FileBytes(DataFile());
    ASSERT_EQ(file.size(), 20000 * 16);
    EXPECT_EQ(RecordAt(file, 20000), EndMarker());
    EXPECT_EQ(RecordAt(file, 1).at(0), char(252));  // the oldest two header records gave way
    EXPECT_EQ(RecordAt(file, 2), Record(0, QByteArray(1, char(1)) + char(0) + roundRobin));
    EXPECT_EQ(HistoryWritePos, 20000);
    EXPECT_EQ(HistorySessionCount, 0);
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST(HistoryFailures, FolderAndReadFailuresSwitchTheHistoryOff)
{
    struct Case {
        const char* what;
        const char* blocker;  // a file where a folder belongs, or a folder where a file belongs
        bool blockerIsFolder;
        const char* title;
        const char* firstLine;
        const char* error;
    };
    const Case cases[] = {
        {"data folder is a file", "/Quorvel_Data", false, "Directory Error",
         "      Cannot access or create Quorvel_Data directory     ", "Error: 20, "},
        {"history file is a folder", "/Quorvel_Data/history1.dat", true, "History Read Error",
         "      Error during reading history file    ", "Error: 21, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHistoryState();
        const QString blocker = QDir::homePath() + QLatin1String(c.blocker);
        if (c.blockerIsFolder) {
            ASSERT_TRUE(QDir().mkpath(blocker));
        } else {
            WriteTestFile(blocker, "x");
        }
        ScriptedPrompts prompts;
        LoadHistory();
        EXPECT_EQ(HistoryEnabled, 0);
        ASSERT_EQ(prompts.boxes().size(), 1u);
        const ShownBox& box = prompts.boxes()[0];
        EXPECT_EQ(box.title, QLatin1String(c.title));
        EXPECT_EQ(box.style, MsgStyle::Exclamation);
        const QStringList lines = box.text.split(CrLf);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QLatin1String(c.firstLine));
        EXPECT_EQ(lines[1], QStringLiteral("      Application Path: ") + ProgramFolder() + QStringLiteral("     "));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("      ") + QLatin1String(c.error)));

        std::mt19937 random(1);
        AppendRandomSet(random, QStringLiteral("Ignored"), 2);
        EXPECT_EQ(HistorySessionCount, 0);
        EXPECT_EQ(prompts.boxes().size(), 1u);
        QFile::remove(blocker);
        QDir(blocker).removeRecursively();
    }
}

TEST(HistoryFailures, WriteFailureKeepsWhatWasWrittenAndSwitchesTheHistoryOff)
{
    ScriptedPrompts prompts;
    LoadHistory();
    std::mt19937 random(2);
    SetBoards(1, RandomDeals(random, 3));
    {
        FileSizeLimit limit(4 * 16 + 5);  // the headers, one board, part of the next
        AppendHistory(QStringLiteral("Cut"));
    }
    EXPECT_EQ(HistoryEnabled, 0);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("History Save Error"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Exclamation);
    EXPECT_TRUE(prompts.boxes()[0].text.startsWith(QStringLiteral("      Error during saving history file    \r\n")));
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("Error: 27, ")));
    const QByteArray file = FileBytes(DataFile());
    ASSERT_EQ(file.size(), 4 * 16 + 5);
    EXPECT_EQ(RecordAt(file, 1).left(6), QByteArray("\xFE\x03\x00"
                                                    "Cut",
                                                    6));
    EXPECT_EQ(RecordAt(file, 4), SetRecords("Cut", {BoardSet[1]}).mid(48));

    // Off for the run: no more writes, but the boards in memory still serve.
    AppendHistory(QStringLiteral("Later"));
    EXPECT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(FileBytes(DataFile()).size(), 4 * 16 + 5);
    EXPECT_EQ(ScoreInHistory(BoardSet[1]), 13);
    EXPECT_EQ(FindHistorySession(QStringLiteral("cut")), 1);

    // The next start finds the cut-off set and writes after it.
    Restart();
    EXPECT_EQ(HistoryEnabled, 1);
    EXPECT_EQ(HistoryWritePos, 5);
    EXPECT_EQ(ScoreInHistory(BoardSet[1]), 13);
}

}  // namespace
