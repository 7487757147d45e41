// What all readers and writers share: the incomplete-board list, the
// questions before a save and the format table.
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "dealfiles/bre_csv_files.h"
#include "dealfiles/deal_file_common.h"
#include "dealfiles/deal_files.h"
#include "dealfiles/deal_formats.h"
#include "dealfiles/pbn_file.h"
#include "platform/settings.h"
#include "support/scripted_prompts.h"

#include "deal_file_testing.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <map>

namespace {

// Boards first..last complete except the ones listed.
void SetWithIncomplete(int first, int last, std::initializer_list<int> incomplete)
{
    // Sets nothing but the range and each Status. No cards are dealt, so the list built afterwards
    // depends on these marks alone. Boards outside first..last keep whatever Status they had.
    FirstBoard = std::int16_t(first);
    LastBoard = std::int16_t(last);
    // 2 stands for a complete board here and 1 for an incomplete one. The whole range is marked
    // complete first, which also wipes the marks of an earlier call, and the listed boards are
    // then overwritten. In the other order the list would be lost.
    for (int b = first; b <= last; ++b) BoardSet[b].Status = 2;
    for (int b : incomplete) BoardSet[b].Status = 1;
}

// Goes from no incomplete board to more than the list will show. Each call re-marks boards 1 to
// 20, so the cases do not build on one another.
TEST(IncompleteBoardList, ExamplesOfTheSaveCommand)
{
    SetWithIncomplete(1, 20, {});
    EXPECT_EQ(BuildIncompleteBoardList(), QString());
    SetWithIncomplete(1, 20, {5});
    EXPECT_EQ(BuildIncompleteBoardList(), QStringLiteral("5"));
    SetWithIncomplete(1, 20, {3, 7, 12});
    EXPECT_EQ(BuildIncompleteBoardList(), QStringLiteral("3, 7, 12"));
    // With twenty incomplete boards the list is cut after board 11 and ends in four dots and a
    // space. Written out in full it would take 69 characters.
    SetWithIncomplete(1, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    const QString list = BuildIncompleteBoardList();
    EXPECT_EQ(list, QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11.... "));
    // The length adds up as nine single-digit entries of 3 characters (27), "10, " (4), "11" (2)
    // and ".... " (5), which makes 38. The trailing space counts.
    EXPECT_EQ(list.size(), 38);
}

// Refused gives an error box and no choice, while Asked puts a Yes/No question that the
// Save_Incomplete setting can silence.
TEST(SaveChecks, IncompleteBoardsAreRefusedOrAskedAbout)
{
    struct Case {
        const char* list;
        IncompleteBoards rule;
        int message;
        int style;
        const char* title;
    };
    // A list that names one board takes the singular message and a list with several the plural
    // one. "640" is a single board of three digits and still gets the singular.
    const Case cases[] = {
        {"12", IncompleteBoards::Refused, MsgBoardIncompleteCannotSave, MsgStyle::Critical, "Save Error"},
        {"3, 7, 12", IncompleteBoards::Refused, MsgBoardsIncompleteCannotSave, MsgStyle::Critical, "Save Error"},
        {"640", IncompleteBoards::Asked, MsgBoardIncompleteSaveAnyway, MsgStyle::YesNo | MsgStyle::Exclamation,
         "Save Board Set"},
        {"3, 7", IncompleteBoards::Asked, MsgBoardsIncompleteSaveAnyway, MsgStyle::YesNo | MsgStyle::Exclamation,
         "Save Board Set"},
    };
    for (const Case& c : cases) {
        // A fresh set of prompts for each case, so that the count of one box below belongs to this
        // case alone.
        ScriptedPrompts prompts;
        // A refusal offers no choice, so an answer is scripted for the question alone. Answered
        // No, the question ends in false just as the refusal does.
        if (c.rule == IncompleteBoards::Asked) prompts.AnswerBox(MsgResult::No);
        EXPECT_FALSE(IncompleteBoardsAccepted(QStringLiteral("BRE"), QString::fromLatin1(c.list), c.rule)) << c.list;
        ASSERT_EQ(prompts.boxes().size(), 1u);
        // The expected text comes from the message table: "nnn" stands for the board list and
        // "***" for the format name.
        QString text = Messages[c.message];
        text.replace(QStringLiteral("nnn"), QString::fromLatin1(c.list))
            .replace(QStringLiteral("***"), QStringLiteral("BRE"));
        EXPECT_EQ(prompts.boxes()[0].text, text);
        EXPECT_EQ(prompts.boxes()[0].style, c.style);
        EXPECT_EQ(prompts.boxes()[0].title, QString::fromLatin1(c.title));
    }
    ScriptedPrompts prompts;
    prompts.AnswerBox(MsgResult::Yes);
    EXPECT_TRUE(IncompleteBoardsAccepted(QStringLiteral("BRE"), QStringLiteral("4"), IncompleteBoards::Asked));
    // An empty list means that no board is incomplete, so even the Refused rule accepts it without
    // a box.
    EXPECT_TRUE(IncompleteBoardsAccepted(QStringLiteral("BRI"), QString(), IncompleteBoards::Refused));
    // From here on the question is skipped and counts as accepted. The setting does not soften the
    // Refused rule, which still shows its box and returns false.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Save_Incomplete"), QStringLiteral("0"));
    EXPECT_TRUE(IncompleteBoardsAccepted(QStringLiteral("BRE"), QStringLiteral("4"), IncompleteBoards::Asked));
    EXPECT_FALSE(IncompleteBoardsAccepted(QStringLiteral("BRI"), QStringLiteral("4"), IncompleteBoards::Refused));
    // One box is the question answered Yes and the other the refusal under the switched-off
    // setting. The empty list and the silenced question added none.
    EXPECT_EQ(prompts.boxes().size(), 2u);
}

// Each warning is a Yes/No question whose answer becomes the return value. The boxes are counted
// at the end of each half, so a question that should not have been asked shows up there.
TEST(SaveChecks, EventAndBoardNumberWarningsFollowTheirSettings)
{
    ScriptedPrompts prompts;
    FirstBoard = 1;
    EXPECT_TRUE(BoardNumberWarningAccepted(QStringLiteral("BRI")));  // a set from board 1: no question
    prompts.AnswerBox(MsgResult::Yes);
    EXPECT_TRUE(EventWarningAccepted(QStringLiteral("DUP")));
    // A set that starts at board 5 loses its numbers in such a format, so the same check that
    // passed silently for board 1 now asks.
    FirstBoard = 5;
    prompts.AnswerBox(MsgResult::No);
    EXPECT_FALSE(BoardNumberWarningAccepted(QStringLiteral("DGE")));
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QString(Messages[MsgFormatDropsEventInfo]).replace(QStringLiteral("***"), QStringLiteral("DUP")));
    EXPECT_EQ(prompts.boxes()[1].text,
              QString(Messages[MsgFormatDropsBoardNumbers]).replace(QStringLiteral("***"), QStringLiteral("DGE")));
    for (const ShownBox& box : prompts.boxes()) {
        EXPECT_EQ(box.title, QStringLiteral("Save Boards Set"));
        EXPECT_EQ(box.style, MsgStyle::YesNo | MsgStyle::Information);
    }
    // FirstBoard is still 5, so the silence that follows comes from the settings and not from the
    // set. The box count has to stay at two.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Save_Event"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Save_Numbers"), QStringLiteral("0"));
    EXPECT_TRUE(EventWarningAccepted(QStringLiteral("CSV")));
    EXPECT_TRUE(BoardNumberWarningAccepted(QStringLiteral("BRI")));
    EXPECT_EQ(prompts.boxes().size(), 2u);
}

TEST(DealFormats, DialogFiltersAndPreselection)
{
    ServiceLevel = 0;  // as shipped; the log is a format of the service builds (below)
    // The order matters, because the indexes checked below are positions in this list. The open
    // dialog puts "All files" in front, which moves each format one place down.
    const QStringList saveFilters{"bri (*.bri *.BRI)", "dge (*.dge *.DGE)", "bre (*.bre *.BRE)",
                                  "dup (*.dup *.DUP)", "pbn (*.pbn *.PBN)", "DEAL305 (*.all *.ALL)",
                                  "csv (*.csv *.CSV)"};
    EXPECT_EQ(OpenDialogFilters(), QStringList{"All files (*)"} + saveFilters);
    EXPECT_EQ(SaveDialogFilters(), saveFilters);
    // Filter indexes count from 1. In the open dialog pbn comes after All files, bri, dge, bre and
    // dup, hence 6. In the save dialog "all" is also 6, as no "All files" entry precedes it.
    EXPECT_EQ(OpenDialogFilterIndex(QStringLiteral("pbn")), 6);
    EXPECT_EQ(OpenDialogFilterIndex(QStringLiteral("csv")), 8);
    EXPECT_EQ(SaveDialogFilterIndex(QStringLiteral("all")), 6);
    // The default "BRI" and any other case match no filter.
    EXPECT_EQ(OpenDialogFilterIndex(QStringLiteral("BRI")), 1);
    EXPECT_EQ(OpenDialogFilterIndex(QStringLiteral("PBN")), 1);
    EXPECT_EQ(OpenDialogFilterIndex(QStringLiteral("txt")), 1);
    // The fallback is again 1, but in the save dialog the first entry is bri, not "All files".
    EXPECT_EQ(SaveDialogFilterIndex(QStringLiteral("txt")), 1);
    EXPECT_NE(LoadFormatFor(QStringLiteral("PBN")), nullptr);
    EXPECT_EQ(LoadFormatFor(QStringLiteral("pbn")), nullptr);  // the commands upper-case first
    // Formats are looked up by file extension, and the name shown to the operator can differ from
    // it: ALL is DEAL305.
    EXPECT_EQ(QString::fromLatin1(LoadFormatFor(QStringLiteral("ALL"))->formatName), QStringLiteral("DEAL305"));
    EXPECT_EQ(SaveFormatFor(QStringLiteral("TXT")), nullptr);
    // The log is offered in service builds only.
    EXPECT_EQ(LoadFormatFor(QStringLiteral("TXT")), nullptr);
    // The level is read at each call, so raising it here changes the lookups and the filters at
    // once. The log goes last, as entry 9, and leaves the other indexes as they were.
    ServiceLevel = 1;
    EXPECT_NE(LoadFormatFor(QStringLiteral("TXT")), nullptr);
    EXPECT_EQ(OpenDialogFilters().back(), QStringLiteral("Log (*.txt *.TXT)"));
    EXPECT_EQ(OpenDialogFilterIndex(QStringLiteral("txt")), 9);
}

// A text the file's single-byte text cannot hold is named before anything is
// written; the operator cancels (the old file stays) or saves with "?".
TEST(TextWriters, AskAboutCharactersTheirFileCannotHold)
{
    // These two questions are switched off so that they cannot add boxes to the count below.
    SetSetup("Save_Incomplete", "0");
    SetSetup("Save_Numbers", "0");
    struct Case {
        const char* name;
        BoardSetWriter writer;
        const char* eventLine;  // as written with the replacement
    };
    // The site is the second event line of a BRE file and the Site tag of a PBN file. Each literal
    // is split after \xF3 because the "d" that follows is a hexadecimal digit and would otherwise
    // be read as part of the escape.
    for (const Case& c : {Case{"set.bre", SaveBreFile,
                               "\r\n?\xF3"
                               "d? Cup ?5\r\n"},
                          Case{"set.pbn", SavePbnFile,
                               "\r\n[Site \"?\xF3"
                               "d? Cup ?5\"]\r\n"}}) {
        SCOPED_TRACE(c.name);
        SetBoards(1, {SuitPerHand()});
        EventName = QStringLiteral("Club Pairs");
        // Three of these characters lie outside Latin-1: U+0141, U+017A and U+20AC. U+00F3 lies
        // inside it and is written as the byte F3, so it must be neither replaced nor reported.
        EventSite = QStringLiteral("\u0141\u00f3d\u017a Cup \u20ac5");
        // The file already exists with known bytes, so a writer that opened or emptied it before
        // asking would be caught by the comparison after the No.
        const QString path = WriteFixture(QString::fromLatin1(c.name), "old");
        ScriptedPrompts prompts;
        prompts.AnswerBox(MsgResult::No);
        EXPECT_EQ(c.writer(path, QString()), 0);
        ASSERT_EQ(prompts.boxes().size(), 1u);
        const ShownBox& box = prompts.boxes()[0];
        EXPECT_EQ(box.title, QStringLiteral("Save Board Set"));
        EXPECT_EQ(box.style, MsgStyle::YesNo | MsgStyle::Exclamation);
        // The box lists the characters in the order they occur, separated by spaces, and quotes
        // the text that holds them. The event name fits the file and is not mentioned.
        EXPECT_TRUE(box.text.contains(QStringLiteral("\u0141 \u017a \u20ac"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(EventSite)) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(EventName));
        EXPECT_EQ(FileBytes(path), "old");

        // The same save is repeated with the other answer. It now returns 1, and the old content
        // gives way to the text with "?" in three places.
        prompts.AnswerBox(MsgResult::Yes);
        EXPECT_EQ(c.writer(path, QString()), 1);
        EXPECT_TRUE(FileBytes(path).contains(c.eventLine));
    }
}

// Single-byte text whose bytes happen to be well-formed UTF-8 ("Ã©") would
// read back as other letters: such a file is written as UTF-8 after the mark,
// any other stays single-byte; both load back as saved.
TEST(TextWriters, FilesReadBackTheTextsTheyWereWrittenWith)
{
    SetSetup("Save_Numbers", "0");
    struct Case {
        const char* name;
        BoardSetWriter writer;
        BoardSetReader reader;
    };
    for (const Case& c : {Case{"set.bre", SaveBreFile, LoadBreFile}, Case{"set.pbn", SavePbnFile, LoadPbnFile}}) {
        // As Latin-1, U+00FC is the byte FC, which is not valid UTF-8, so that text stays
        // single-byte. The second text gives the bytes C3 B3, which read as UTF-8 are the one
        // letter U+00F3. The third is plain ASCII, the same in both encodings.
        for (const QString& site :
             {QStringLiteral("Z\u00fcrich"), QStringLiteral("Chorz\u00c3\u00b3w"), QStringLiteral("Town Hall")}) {
            SCOPED_TRACE(std::string(c.name) + " " + site.toStdString());
            const bool readsAsUtf8 = site.contains(u'\u00c3');
            SetBoards(1, {SuitPerHand()});
            EventName = QStringLiteral("Club Pairs");
            EventSite = site;
            const QString path = FixturePath(QString::fromLatin1(c.name));
            ScriptedPrompts prompts;
            ASSERT_EQ(c.writer(path, QString()), 1);
            const QByteArray bytes = FileBytes(path);
            EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), readsAsUtf8);
            // For the second text the UTF-8 form is C3 83 C2 B3 and the single-byte form C3 B3, so
            // the check tells which encoding was used for the text itself, not just whether the
            // mark is there.
            EXPECT_EQ(bytes.contains(readsAsUtf8 ? site.toUtf8() : site.toLatin1()), true);

            ClearSetForLoad(path);
            // Clearing the set does not touch the event texts. Without this line the site left
            // from the save would satisfy the comparison even if the reader took nothing.
            EventSite.clear();
            // The argument is the format name, made from the extension ("set.bre" gives "BRE").
            // The path reaches the reader through BoardSetFileName, which ClearSetForLoad has just
            // set.
            ASSERT_EQ(c.reader(QString::fromLatin1(c.name).right(3).toUpper()), 1);
            EXPECT_EQ(EventSite, site);
            EXPECT_EQ(LastBoard, 1);
        }
    }
}

// A file with bytes but no board is not called empty; a refused file's box
// and log line name the file.
TEST(TextReaders, EmptyFilesAndFilesWithoutABoard)
{
    SetSetup("Load_Allocation", "0");
    // Logging has to be on and the log file set up before the first load, since each case reads
    // its refusal back from that file.
    LogEnabled = 1;
    InitLogFile();
    const QString empty = Messages[MsgFileEmpty];
    const QString noBoard = NoBoardFoundText();
    EXPECT_TRUE(noBoard.contains(QStringLiteral("No board found")));
    struct Case {
        const char* name;
        QByteArray bytes;
        BoardSetReader reader;
        QString message;
    };
    const Case cases[] = {
        {"empty.pbn", QByteArray(), LoadPbnFile, empty},
        {"random.pbn", QByteArray("\x01\xfe\x80 q\x00\x07\xff", 8), LoadPbnFile, noBoard},
        {"tags only.pbn", "[Event \"only\"]\n", LoadPbnFile, noBoard},
        {"empty.bre", QByteArray(), LoadBreFile, empty},
        {"one line.bre", "event\r\n", LoadBreFile, noBoard},
        {"header only.bre", "e\r\ns\r\nd\r\n", LoadBreFile, noBoard},
        {"header and empty lines.bre", "e\r\ns\r\nd\r\n\r\n\r\n", LoadBreFile, noBoard},
        // A byte-order mark alone, or with a line end.
        {"mark.csv", "\xEF\xBB\xBF", LoadCsvFile, noBoard},
        {"mark and line end.csv", "\xEF\xBB\xBF\r\n", LoadCsvFile,
         ExpectedLoadError(MsgInvalidCharacter, QStringLiteral("none (an empty line)"), 1, true)},
        {"mark.pbn", "\xEF\xBB\xBF", LoadPbnFile, noBoard},
        {"mark.bre", "\xEF\xBB\xBF", LoadBreFile, noBoard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = FixturePath(QString::fromLatin1(c.name));
        // The helper writes the file, clears the set, runs the reader under prompts of its own and
        // expects a return of 0 and exactly one box.
        ExpectLoadRefused(
            QString::fromLatin1(c.name), c.bytes, [&c] { return c.reader(QString()); }, c.message);
        // The log grows from case to case, so the newest entry is the last one. Skipping empty
        // parts drops the piece after the final CR LF, which would otherwise be last.
        const QStringList log =
            QString::fromLatin1(FileBytes(LogFilePath)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(log.last(), MessageLogLine(NamingFile(c.message, path), QStringLiteral("Load Error")));
    }
}

// Whatever the format, the box of a refused file names the file, as the
// boxes of a failed file operation do.
TEST(TextReaders, EveryReadersErrorBoxNamesTheFile)
{
    SetSetup("Load_Allocation", "0");
    const QByteArray badLogLine = "   001 : " + QByteArray(68, 'X') + "\r\n";
    // Keyed by upper-case extension, as in the format table. Ten bytes fall short of one BRI or
    // DGE record (128) or DUP record (156), and the single "4" of one ALL record (54). The BRE
    // entry has its three event lines and then a board line of two characters.
    const std::map<QString, QByteArray> badFiles = {
        {"BRI", QByteArray(10, '0')},     {"DGE", QByteArray(10, 'A')},
        {"DUP", QByteArray(10, '9')},     {"ALL", "4"},
        {"BRE", "e\r\ns\r\nd\r\nAK\r\n"}, {"CSV", "x"},
        {"PBN", "[Board \"0\"]\r\n"},     {"TXT", badLogLine},
    };
    for (const DealFileFormat& format : DealFileFormats()) {
        const QString extension = QString::fromLatin1(format.extension);
        SCOPED_TRACE(format.extension);
        // A format added to the table without an entry here stops the test with a clear message,
        // before at() below would throw.
        ASSERT_TRUE(badFiles.count(extension)) << "no bad file for this format";
        ScriptedPrompts prompts;
        prompts.unscriptedAnswer = MsgResult::Yes;  // the log reader asks about the set it found
        ClearSetForLoad(WriteFixture(QStringLiteral("bad set.") + extension.toLower(), badFiles.at(extension)));
        EXPECT_EQ(format.reader(QString::fromLatin1(format.formatName)), 0);
        ASSERT_FALSE(prompts.boxes().empty());
        // The last box is judged, not a single one, because the log reader puts its question
        // before the error appears.
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.style, MsgStyle::Critical);
        // The name must close the first line of the box, in brackets after a space. Trimming
        // removes blanks at the ends of that line, so they do not affect the comparison.
        const QString firstLine = box.text.section(QStringLiteral("\r\n"), 0, 0).trimmed();
        EXPECT_TRUE(firstLine.endsWith(QStringLiteral(" (") + BoardSetFileName + u')')) << box.text.toStdString();
    }
}

}  // namespace
