// BRI, DGE, DUP and DEAL305 files: record layouts, round trips, the DUP board
// range and every reader error.
#include "dealfiles/deal_file_common.h"
#include "dealfiles/fixed_record_files.h"

#include "core/screens.h"
#include "deal_file_testing.h"

#include <QDialog>
#include <QTimer>
#include <tuple>

#include <random>

namespace {

using Writer = std::uint8_t (*)(const QString&, const QString&);

// One row per format: the name handed to LoadFixedRecordFile, the writer that makes the file, and
// the bytes it writes for one board. Tests loop over the rows, so a new row is round-tripped
// without further code.
struct FixedFormat {
    const char* formatName;
    Writer writer;
    // Counts the whole record, padding and line end included. BRI is 78 + 32 + 18 = 128, DGE is 68
    // + 60 = 128, DUP is 78 + 68 + 10 = 156, and DEAL305 is 52 digits plus CR LF = 54.
    int recordLength;
};

const FixedFormat FixedFormats[] = {
    {"BRI", SaveBriFile, 128},
    {"DGE", SaveDgeFile, 128},
    {"DUP", SaveDupFile, 156},
    {"DEAL305", SaveDeal305File, 54},
};

class FixedRecordFiles : public ::testing::Test {
protected:
    // Turns off the writers' question and the board-number dialog. A test that wants one of them
    // sets its switch back to "1" itself.
    void SetUp() override
    {
        SetSetup("Save_Event", "0");
        SetSetup("Load_Allocation", "0");
    }
    ScriptedPrompts prompts;
};

TEST_F(FixedRecordFiles, RecordsOfOneBoardAreLaidOutByteForByte)
{
    const BoardRecord board = SuitPerHand();
    QByteArray bri;
    // Cards 1 to 39 are the hands of North, East and South in this deal. West's thirteen cards are
    // not written, since they are whatever remains.
    for (int card = 1; card <= 39; ++card) bri += QByteArray::number(card).rightJustified(2, '0');
    // Each hand lists four suit markers, 06 spades, 03 hearts, 04 diamonds and 05 clubs, and a
    // void keeps its marker, so a hand takes 4 + 13 = 17 bytes. The literals are split because a
    // hex escape takes every hex digit after it: "\x06A" would be the single byte 6A.
    const QByteArray dge =
        "\x06"
        "AKQJT98765432\x03\x04\x05"
        "\x06\x03"
        "AKQJT98765432\x04\x05"
        "\x06\x03\x04"
        "AKQJT98765432\x05"
        "\x06\x03\x04\x05"
        "AKQJT98765432";
    EXPECT_EQ(BriRecord(board), bri + QByteArray(32, ' ') + QByteArray(18, '\0'));
    EXPECT_EQ(DgeRecord(board), dge + QByteArray(60, '\0'));
    EXPECT_EQ(Deal305Record(board),
              QByteArray(13, '0') + QByteArray(13, '1') + QByteArray(13, '2') + QByteArray(13, '3') + "\r\n");
    // The ten closing bytes hold the first board left-justified in three places, then "1 ", then
    // the last board in three places.
    EXPECT_EQ(DupRecord(board, 5, 12), bri + dge + "YN5  1 12 ");
    // Numbers of three digits fill their fields, so 100 runs straight into the "1" that follows
    // it.
    EXPECT_EQ(DupRecord(board, 100, 640).right(10), QByteArray("YN1001 640"));
}

// Every format, a full set: written, read back, written again.
TEST_F(FixedRecordFiles, FullSetRoundTripsAndRewritesTheSameBytes)
{
    std::mt19937 random(11);
    const std::vector<BoardRecord> boards = RandomDeals(random, MaxBoardNumber);
    for (const FixedFormat& format : FixedFormats) {
        SCOPED_TRACE(format.formatName);
        SetBoards(1, boards);
        const QString path = FixturePath(QStringLiteral("set.") + QString::fromLatin1(format.formatName));
        ASSERT_EQ(format.writer(path, QString()), 1);
        const QByteArray written = FileBytes(path);
        // The exact size shows that there is no header or trailer: 640 boards make 81920 bytes in
        // BRI and 34560 in DEAL305.
        EXPECT_EQ(written.size(), qsizetype(MaxBoardNumber) * format.recordLength);

        // The load call below receives only the format name. The path has to be set here first,
        // and the old set cleared, or the checks could pass on the boards still in memory.
        ClearSetForLoad(path);
        ASSERT_EQ(LoadFixedRecordFile(QString::fromLatin1(format.formatName)), 1);
        EXPECT_EQ(LoadedFormat, QString::fromLatin1(format.formatName));
        EXPECT_EQ(FirstBoard, 1);
        EXPECT_EQ(LastBoard, MaxBoardNumber);
        for (int b = 1; b <= MaxBoardNumber; ++b) {
            // Asserted rather than expected, so a broken format stops at its first wrong board
            // instead of reporting up to 640. BoardSet counts from 1 and the vector from 0.
            ASSERT_EQ(BoardSet[b].Holder, boards[b - 1].Holder) << "board " << b;
            EXPECT_EQ(BoardSet[b].Status, 2);
            EXPECT_EQ(BoardSet[b].BoardNumber, b);
            EXPECT_EQ(BoardSet[b].Dealer, DefaultDealer(std::int16_t(b)));
            EXPECT_EQ(BoardSet[b].Vulnerability, DefaultVulnerability(std::int16_t(b)));
        }
        // Writes from the loaded set this time, so a difference in the bytes means the load lost
        // or changed something the writer uses.
        ASSERT_EQ(format.writer(path, QString()), 1);
        EXPECT_EQ(FileBytes(path), written);
    }
    EXPECT_TRUE(prompts.boxes().empty());
}

// Boards 5..12: only DUP keeps the numbers; the others come back as 1..8.
TEST_F(FixedRecordFiles, OnlyDupKeepsTheBoardNumbers)
{
    std::mt19937 random(12);
    const std::vector<BoardRecord> boards = RandomDeals(random, 8);
    SetSetup("Save_Numbers", "0");
    for (const FixedFormat& format : FixedFormats) {
        SCOPED_TRACE(format.formatName);
        SetBoards(5, boards);
        const QString path = FixturePath(QStringLiteral("five.") + QString::fromLatin1(format.formatName));
        ASSERT_EQ(format.writer(path, QString()), 1);
        EXPECT_EQ(FileBytes(path).size(), 8 * format.recordLength);
        ClearSetForLoad(path);
        ASSERT_EQ(LoadFixedRecordFile(QString::fromLatin1(format.formatName)), 1);
        // The writer's address identifies the format, so the table needs no extra column for this
        // one difference.
        const bool dup = format.writer == SaveDupFile;
        EXPECT_EQ(FirstBoard, dup ? 5 : 1);
        EXPECT_EQ(LastBoard, dup ? 12 : 8);
        // Expected to be 1 for DUP as well, where the set starts at board 5. It does not follow
        // FirstBoard.
        EXPECT_EQ(CurrentBoard, 1);
        for (int i = 0; i < 8; ++i) {
            const BoardRecord& board = BoardSet[FirstBoard + i];
            EXPECT_EQ(board.Holder, boards[i].Holder);
            EXPECT_EQ(board.BoardNumber, FirstBoard + i);
            // Dealer and vulnerability follow the number the board ended up with: the first deal
            // is judged as board 5 after DUP and as board 1 after the others.
            EXPECT_EQ(board.Dealer, DefaultDealer(std::int16_t(FirstBoard + i)));
            EXPECT_EQ(board.Vulnerability, DefaultVulnerability(std::int16_t(FirstBoard + i)));
        }
    }
}

TEST_F(FixedRecordFiles, DupRangeThatDoesNotFitFallsBackToOneToCount)
{
    std::mt19937 random(13);
    struct Case {
        int first;
        int last;
        int count;
    };
    // The range 17..23 has seven numbers for eight boards, and 0..8 has nine for eight and starts
    // below 1. The range 633..641 has the right count but passes 640. The range 7..7 matches its
    // single board, yet a range whose ends are equal is expected to fall back too.
    const Case cases[] = {{17, 23, 8}, {7, 7, 1}, {0, 8, 8}, {633, 641, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        QByteArray bytes;
        // Every record of a file carries the same range, so the fallback comes from the range
        // itself and not from records that disagree.
        for (const BoardRecord& board : RandomDeals(random, c.count))
            bytes += DupRecord(board, std::int16_t(c.first), std::int16_t(c.last));
        ClearSetForLoad(WriteFixture(QStringLiteral("range.dup"), bytes));
        ASSERT_EQ(LoadFixedRecordFile(QStringLiteral("DUP")), 1);
        EXPECT_EQ(FirstBoard, 1);
        EXPECT_EQ(LastBoard, c.count);
    }
}

// The dialog sees the loaded format and the boards at 1..count.
TEST_F(FixedRecordFiles, BoardNumberDialogOnlyWhereTheFileCarriesNoUsableNumbers)
{
    QStringList shown;
    RegisterScreen(QStringLiteral("Load_number"), [&](QWidget* parent) {
        shown << QStringLiteral("%1 %2..%3").arg(LoadedFormat).arg(FirstBoard).arg(LastBoard);
        auto* screen = new QDialog(parent);
        // A zero timer fires once an event loop runs, so the dialog closes itself after it has
        // opened and the test does not wait for an operator.
        QTimer::singleShot(0, screen, &QDialog::reject);
        return screen;
    });
    SetSetup("Load_Allocation", "1");
    std::mt19937 random(16);
    const std::vector<BoardRecord> boards = RandomDeals(random, 3);
    QByteArray fitting, unfit, bri;
    for (const BoardRecord& board : boards) {
        // Three boards fit 4..6 exactly, while 4..9 has room for six and is therefore unusable.
        fitting += DupRecord(board, 4, 6);
        unfit += DupRecord(board, 4, 9);
        bri += BriRecord(board);
    }
    // The first entry spells out the tuple because the list's type is deduced from it; the other
    // two brace lists are converted to that type.
    for (const auto& [name, bytes, format] :
         {std::tuple{"fit.dup", fitting, "DUP"}, {"unfit.dup", unfit, "DUP"}, {"set.bri", bri, "BRI"}}) {
        ClearSetForLoad(WriteFixture(QString::fromLatin1(name), bytes));
        ASSERT_EQ(LoadFixedRecordFile(QString::fromLatin1(format)), 1);
    }
    // The fitting DUP file is absent from the list: it keeps its own numbers and nobody is asked.
    EXPECT_EQ(shown, (QStringList{"DUP 1..3", "BRI 1..3"}));
}

// A file made elsewhere: 52 hand digits and CR LF per board.
TEST_F(FixedRecordFiles, Deal305FileOfAnotherGeneratorLoads)
{
    // The digit at place n names the holder of card n, with 0 for North to 3 for West. Holder
    // stores the digit plus one, so card 52 of the first board, digit 3, gives 4.
    const QByteArray boards =
        "0123012301230123012301230123012301230123012301230123\r\n"
        "3333333333333222222222222211111111111110000000000000\r\n"
        "0000000000000000000000000000000000000000000000000000\r\n";
    ClearSetForLoad(WriteFixture(QStringLiteral("other.all"), boards));
    ASSERT_EQ(LoadFixedRecordFile(QStringLiteral("DEAL305")), 1);
    EXPECT_EQ(LastBoard, 3);
    EXPECT_EQ(BoardSet[1].Holder[1], 1);  // ace of spades North
    EXPECT_EQ(BoardSet[1].Holder[2], 2);
    EXPECT_EQ(BoardSet[1].Holder[52], 4);
    EXPECT_EQ(BoardSet[1].Status, 2);
    EXPECT_EQ(BoardSet[2].Holder[1], 4);  // West holds the spades
    EXPECT_EQ(BoardSet[2].Holder[52], 1);
    // North with every card: loaded, but incomplete.
    EXPECT_EQ(BoardSet[3].CardCount[1], 52);
    EXPECT_EQ(BoardSet[3].Status, 1);
}

struct BadFile {
    const char* name;
    const char* formatName;
    QByteArray bytes;
    MessageSlot message;
    // The text expected in the message's placeholder: the offending value, position, length or
    // hand counts. It is empty for messages that carry none.
    QString fill;
    // The record named in the message, counted from 1. The empty file has no record and uses 0.
    int record;
};

std::vector<BadFile> BadFiles()
{
    const BoardRecord board = SuitPerHand();
    const QByteArray bri = BriRecord(board);
    const QByteArray dge = DgeRecord(board);
    const QByteArray dup = DupRecord(board, 1, 2);
    BoardRecord swapped = board;  // North and East swap their aces of spades and hearts
    // Both hands still hold thirteen cards, so the DGE part made from this board is valid by
    // itself and only the comparison with the BRI part can fail.
    swapped.Holder[1] = 2;
    swapped.Holder[14] = 1;
    // The two parts take 78 + 68 = 146 bytes, so mid(146) adds just the ten closing bytes with the
    // board range.
    const QByteArray dupPartsDiffer = BriPart(board) + DgePart(swapped) + dup.mid(146);
    // North gets the ace of hearts as a fourteenth card and East is left with twelve. The two
    // hands take 18 + 16 = 34 bytes, the same as two normal hands, so South and West can be copied
    // from offset 34 and the record keeps its length.
    QByteArray northFourteen =
        "\x06"
        "AKQJT98765432\x03"
        "A\x04\x05"
        "\x06\x03"
        "KQJT98765432\x04\x05";
    northFourteen += dge.mid(34, 34) + QByteArray(60, '\0');
    QByteArray duplicateInDge = dge;
    // Offset 2 is North's king, which becomes a second ace. Messages count positions from 1, hence
    // "3" in the table.
    duplicateInDge[2] = 'A';
    // Positions in DGE messages count from the start of the DGE part: the bad byte at offset 78 of
    // a DUP record is reported as position 1. Offset 76 is the last of the 39 BRI pairs. A
    // remainder counts as a further record, so two spare bytes after two records are record 3 of
    // length 2. The entry with both DUP parts spoiled expects the BRI error, which fixes the order
    // of checking.
    return {
        {"empty file", "BRI", QByteArray(), MsgFileEmpty, {}, 0},
        {"line end after the last record", "BRI", bri + bri + "\r\n", MsgBadRecordLength, "2", 3},
        {"pair 00", "BRI", QByteArray(bri).replace(0, 2, "00"), MsgBadCardValue, "00", 1},
        {"pair 53", "BRI", bri + QByteArray(bri).replace(76, 2, "53"), MsgBadCardValue, "53", 2},
        {"pair 1A", "BRI", QByteArray(bri).replace(2, 2, "1A"), MsgInvalidCharacter, "1A", 1},
        // Bytes that cannot be seen are named by their codes.
        {"pair of a digit and a zero byte", "BRI", QByteArray(bri).replace(2, 2, QByteArray("1\0", 2)),
         MsgInvalidCharacter, "0x31 0x00", 1},
        {"card named twice", "BRI", QByteArray(bri).replace(2, 2, "01"), MsgDuplicateCardValue, "01", 1},
        {"DGE hand opening with hearts", "DGE", QByteArray(dge).replace(0, 1, "\x03"), MsgUnexpectedCharAtPosition, "1",
         1},
        {"DGE lower-case ranks", "DGE", QByteArray(dge).replace(1, 1, "a"), MsgIllegalCardCode, "2", 1},
        {"DGE rank before any marker", "DGE", QByteArray(dge).replace(0, 1, "A"), MsgIllegalCardCode, "1", 1},
        {"DGE card twice", "DGE", duplicateInDge, MsgDuplicateCardAtPosition, "3", 1},
        {"DGE suit skipped", "DGE", QByteArray(dge).replace(14, 1, "\x04"), MsgUnexpectedCharAtPosition, "15", 1},
        {"DGE hand of fourteen", "DGE", northFourteen, MsgBadHandCardCount, "14, 12, 13, 13", 1},
        {"DGE record short", "DGE", dge + dge.left(100), MsgBadRecordLength, "100", 2},
        {"DEAL305 digit 4", "DEAL305", QByteArray(Deal305Record(board)).replace(7, 1, "4"), MsgInvalidCharacter, "4",
         1},
        {"DEAL305 blank", "DEAL305", QByteArray(Deal305Record(board)).replace(7, 1, " "), MsgInvalidCharacter, "0x20",
         1},
        {"DEAL305 last board without line end", "DEAL305", Deal305Record(board) + Deal305Record(board).left(52),
         MsgBadRecordLength, "52", 2},
        {"DUP parts differ", "DUP", dup + dupPartsDiffer, MsgDupPartsDiffer, {}, 2},
        {"DUP BRI part bad", "DUP", QByteArray(dup).replace(0, 2, "99").replace(78, 1, "x"), MsgBadCardValue, "99", 1},
        {"DUP DGE part bad", "DUP", QByteArray(dup).replace(78, 1, "x"), MsgIllegalCardCode, "1", 1},
        {"DUP record short", "DUP", dup.left(50), MsgBadRecordLength, "50", 1},
    };
}

TEST_F(FixedRecordFiles, EveryBadRecordNamesItsRecord)
{
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        ExpectLoadRefused(
            QStringLiteral("bad.file"), bad.bytes,
            [&] { return LoadFixedRecordFile(QString::fromLatin1(bad.formatName)); },
            ExpectedLoadError(bad.message, bad.fill, bad.record, false));
    }
}

TEST_F(FixedRecordFiles, A641stRecordIsRefused)
{
    std::mt19937 random(14);
    QByteArray bytes;
    // Each record is valid by itself, so only the number of records can cause the refusal. The
    // message has no value or record to fill in.
    for (const BoardRecord& board : RandomDeals(random, MaxBoardNumber + 1)) bytes += Deal305Record(board);
    ExpectLoadRefused(
        QStringLiteral("big.all"), bytes, [] { return LoadFixedRecordFile(QStringLiteral("DEAL305")); },
        Messages[MsgTooManyRecords]);
}

TEST_F(FixedRecordFiles, UnreadableFileShowsTheLoadErrorBox)
{
    ClearSetForLoad(FixturePath(QStringLiteral("missing.bri")));
    EXPECT_EQ(LoadFixedRecordFile(QStringLiteral("BRI")), 0);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Load Error"));
    // Only a fixed part of the text is compared, which leaves the system's error number and
    // wording free.
    EXPECT_TRUE(prompts.boxes()[0].text.contains(QStringLiteral("during load operation")));
}

// Refused, declined or failed: the file on disk stays as it was.
TEST_F(FixedRecordFiles, WriterThatDoesNotWriteLeavesTheOldFile)
{
    std::mt19937 random(15);
    SetBoards(1, RandomDeals(random, 4));
    const QString path = WriteFixture(QStringLiteral("old.bri"), "old contents");

    // The second argument "3" makes the writer refuse with a box, where the other calls pass an
    // empty string.
    EXPECT_EQ(SaveBriFile(path, QStringLiteral("3")), 0);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Save Error"));

    SetSetup("Save_Event", "1");
    // The answer must be queued before the writer runs, because the question is asked inside the
    // call.
    prompts.AnswerBox(MsgResult::No);
    EXPECT_EQ(SaveDgeFile(path, QString()), 0);
    // Covers both attempts so far, the refused BRI save and the declined DGE save, as they share
    // the path.
    EXPECT_EQ(FileBytes(path), QByteArray("old contents"));

    // With the question off again, the next writer gets as far as the file system and fails on the
    // folder that does not exist.
    SetSetup("Save_Event", "0");
    EXPECT_EQ(SaveDeal305File(FixturePath(QStringLiteral("no/such/folder.all")), QString()), 0);
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Save Error"));
    EXPECT_TRUE(prompts.boxes().back().text.contains(QStringLiteral("during save operation")));

    // A shorter set over a longer file leaves nothing of the old one.
    ASSERT_EQ(SaveDupFile(path, QString()), 1);
    // Four records of 156 bytes make 624. The name ends in .bri, but the writer called decides the
    // contents.
    EXPECT_EQ(FileBytes(path).size(), 4 * 156);
}

}  // namespace
