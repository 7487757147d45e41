// The main window's Load and Save commands over the real main window.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/file_paths.h"
#include "core/history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "dealfiles/deal_formats.h"
#include "dealfiles/load_save_commands.h"
#include "dealfiles/pbn_file.h"
#include "generator/log_lines.h"
#include "main_window/main_menu.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/settings.h"
#include "support/file_writer_cases.h"
#include "support/main_window_test.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/store_without_writes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Returns "-" for a key that was never stored, which lets a test tell "not written" from an empty
// value.
QString InitSetting(const char* key)
{
    return GetSetting(QStringLiteral("Init_settings"), QString::fromLatin1(key), QStringLiteral("-"));
}

// Drives Load and Save through the main window's menu with scripted dialogs and boxes. Tests queue
// the answers first, press the button, then compare the globals, the window, the log, the settings
// and the history.
class LoadSaveCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        cursor = QPoint(10, 10);
        // Connects the real commands to the menu before the window is started, so pressing a menu
        // button runs the code under test.
        SetLoadCommand(LoadBoardSetCommand);
        SetSaveCommand(SaveBoardSetCommand);
        // Ends in a slash, so tests can append a file name directly.
        folder = HomeFolder() + QStringLiteral("/sets/");
        QDir().mkpath(folder);
    }
    // A PBN file of `count` boards with an event name, written as the program writes it.
    QString MakePbnFile(const QString& name, int count)
    {
        // Seeding with the count makes files of different sizes hold different deals, while the
        // same call always repeats its own. Each call overwrites the deals kept from the one
        // before.
        std::mt19937 random(count);
        deals = RandomDeals(random, count);
        SetBoards(1, deals);
        EventName = QStringLiteral("Club Night");
        EXPECT_EQ(SavePbnFile(folder + name, QString()), 1);
        // Empties all slots and the event name after writing, so a later check can only pass on
        // what a load brought in.
        for (int n = 1; n <= MaxBoardNumber; ++n) BoardSet[n] = EmptyBoard;
        FirstBoard = LastBoard = 0;
        EventName.clear();
        return folder + name;
    }

    // Answers are used in the order they were queued. The last value is the filter chosen in the
    // dialog, here the first.
    void ChooseFile(const QString& path) { prompts.AnswerFile({true, path, 1}); }
    void CancelDialog() { prompts.AnswerFile({false, {}, 1}); }

    int BoardLinesLogged() const
    {
        int count = 0;
        // A board line is nine characters of prefix, as in "   001 : ", and 68 of board text, 77
        // together. The leading "   0" limits the count to board numbers below 100, which is
        // enough for these tests.
        for (const QString& line : LogLines())
            if (line.size() == 77 && line.startsWith(QStringLiteral("   0"))) ++count;
        return count;
    }

    QString folder;
    std::vector<BoardRecord> deals;
};

TEST_F(LoadSaveCommandsTest, LoadThroughTheDialog)
{
    const QString path = MakePbnFile(QStringLiteral("Club.Pbn"), 3);
    Start();
    // Drops the texts from the start of the program, so that the first one left is the command's
    // own "Loading".
    statusTexts.clear();
    ChooseFile(path);
    PressButton(*window, "menuLoad");

    ASSERT_EQ(prompts.fileDialogs().size(), 1u);
    const FileDialogRequest& request = prompts.fileDialogs()[0];
    EXPECT_EQ(request.title, QStringLiteral("Open Board Set file"));
    EXPECT_EQ(request.folder, HomeFolder());
    EXPECT_TRUE(request.fileName.isEmpty());
    EXPECT_EQ(request.filterIndex, 1);  // the default "BRI" matches no filter
    EXPECT_EQ(request.filters.first(), QStringLiteral("All files (*)"));

    EXPECT_EQ(FirstBoard, 1);
    EXPECT_EQ(LastBoard, 3);
    EXPECT_EQ(BoardSet[3].Holder, deals[2].Holder);
    EXPECT_EQ(window->txtEventName()->text(), QStringLiteral("Club Night"));
    EXPECT_EQ(EventName, QStringLiteral("Club Night"));
    EXPECT_EQ(window->txtFileName()->text(), path);
    EXPECT_EQ(BoardSetFileName, path);
    EXPECT_EQ(CurrentSetIdentity.fileName, path);
    // Kept to show later that loading a file of the same name still gives a different set.
    const std::uint64_t firstSet = CurrentSetIdentity.serial;
    EXPECT_NE(firstSet, 0u);
    EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
    EXPECT_EQ(statusTexts.first(), QStringLiteral("Loading"));
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Boards loaded: 3"));
    // The extension is stored in lower case although the file is named Club.Pbn.
    EXPECT_EQ(InitSetting("Init_format"), QStringLiteral("pbn"));
    EXPECT_EQ(InitSetting("Init_directory"), folder);
    // The request timer is stopped while a command runs, so it must be running again here or
    // forwarded files would no longer be picked up.
    EXPECT_TRUE(window->Timer2mm->isActive());

    const QStringList log = LogLines();
    const qsizetype start = log.indexOf(QStringLiteral(" File-Load: 2:05:09 PM"));
    // indexOf gives -1 when the line is absent. Stopping here keeps the lookups at start + 1 and
    // start + 2 from reading the wrong place.
    ASSERT_GT(start, 0);
    EXPECT_EQ(log[start + 1], QStringLiteral("  Load: ") + path);
    EXPECT_EQ(log[start + 2], QStringLiteral("   001 : ") + BoardToText(BoardSet[1], 0));
    EXPECT_EQ(BoardLinesLogged(), 3);
    ASSERT_EQ(HistorySessionCount, 1);
    // The history counts from 1 and holds the file's title without its extension.
    EXPECT_EQ(HistorySessionNames[1], QStringLiteral("Club"));

    // The same name again, from another folder and in other letters: recorded once.
    QDir().mkpath(folder + QStringLiteral("old"));
    QFile::copy(path, folder + QStringLiteral("old/CLUB.pbn"));
    ChooseFile(folder + QStringLiteral("old/CLUB.pbn"));
    PressButton(*window, "menuLoad");
    EXPECT_EQ(LastBoard, 3);
    EXPECT_NE(CurrentSetIdentity.serial, firstSet);  // each load is another set, whatever its name
    EXPECT_EQ(HistorySessionCount, 1);
    // The open dialog starts with "All files", so its filters stand one place later than in the
    // save dialog, where pbn is 5.
    EXPECT_EQ(prompts.fileDialogs()[1].filterIndex, 6);  // pbn
    EXPECT_EQ(prompts.fileDialogs()[1].folder, folder);
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(LoadSaveCommandsTest, AFileNamedAtTheStartOrForwardedLoadsWithoutADialog)
{
    const QString path = MakePbnFile(QStringLiteral("start.pbn"), 4);
    // The list stands for the command line: the program's name, then the file. The load happens
    // during the start, with no button pressed.
    Start({QStringLiteral("quorvel"), path});
    EXPECT_TRUE(prompts.fileDialogs().empty());
    EXPECT_EQ(LastBoard, 4);
    EXPECT_EQ(BoardLinesLogged(), 4);
    // The request is cleared once it is used; if it stayed, the next Load would take the same file
    // again without a dialog.
    EXPECT_TRUE(RequestedBoardFile.isEmpty());
    EXPECT_EQ(BoardSetModified, QStringLiteral("0"));

    const QString second = MakePbnFile(QStringLiteral("second.pbn"), 2);
    // A forwarded command is the character 1 followed by the path.
    HandleExecuteCommand(u'1' + second);
    // Calls the timer's handler directly instead of waiting for it; this is where the forwarded
    // file gets loaded.
    window->Timer2mm_Timer();
    EXPECT_TRUE(prompts.fileDialogs().empty());
    EXPECT_EQ(LastBoard, 2);
    EXPECT_EQ(BoardSetFileName, second);
    // The two files have different titles, so each has its own entry.
    EXPECT_EQ(HistorySessionCount, 2);
}

TEST_F(LoadSaveCommandsTest, AnUnsavedSetIsAskedAboutFirst)
{
    Start();
    SetBoards(1, {EmptyBoard});
    // Typing an event name is what marks the set as unsaved; the assertion below makes sure that
    // the question will come up.
    window->txtEventName()->setText(QStringLiteral("Mine"));
    ASSERT_EQ(BoardSetModified, QStringLiteral("1"));

    prompts.AnswerBox(MsgResult::Cancel);
    PressButton(*window, "menuLoad");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgSetNotSaved]);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Load New Board Set"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::YesNoCancel | MsgStyle::Exclamation);
    // Cancel at the question ends the command before any file is asked for.
    EXPECT_TRUE(prompts.fileDialogs().empty());

    // No, then the dialog is cancelled: the set keeps its unsaved mark.
    prompts.AnswerBox(MsgResult::No);
    // Queued together with the No above, because one press of Load uses both answers in turn.
    CancelDialog();
    PressButton(*window, "menuLoad");
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    EXPECT_EQ(LastBoard, 1);
    EXPECT_EQ(EventName, QStringLiteral("Mine"));
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Ready"));

    // Yes, then the save dialog is cancelled: the load goes no further.
    prompts.AnswerBox(MsgResult::Yes);
    CancelDialog();
    PressButton(*window, "menuLoad");
    // One dialog belongs to the load after No and one to the save after Yes. A third would mean
    // that the load went on after the cancelled save.
    EXPECT_EQ(prompts.fileDialogs().size(), 2u);
    EXPECT_EQ(prompts.fileDialogs()[1].title, QStringLiteral("Save Board Set"));
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    // The timer has to run again after a command that was broken off as well.
    EXPECT_TRUE(window->Timer2mm->isActive());
}

TEST_F(LoadSaveCommandsTest, AFailedLoadLeavesTheSetAsItWas)
{
    const QString bad = folder + QStringLiteral("bad.pbn");
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The deal begins with Q, which is no seat, and stands on the second line. Both the letter
        // and the line number appear in the message. The enclosing block closes the file before it
        // is loaded.
        file.write("[Board \"1\"]\n[Deal \"Q:- - - -\"]\n");
    }
    const QString pipe = folder + QStringLiteral("pipe.pbn");
    // Opening a pipe for reading normally blocks until someone writes to it, so a command that
    // simply opened this file would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A second pipe with another extension, since PBN and the fixed-record formats have readers of
    // their own.
    const QString pipeRecords = folder + QStringLiteral("pipe.bri");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipeRecords).constData(), 0600), 0);
    const QString aFolder = folder + QStringLiteral("folder.pbn");
    QDir().mkpath(aFolder);
    // Fills the message used for errors reported by the system: the number goes in place of the
    // asterisks and the description in place of the hash signs.
    const auto loadError = [](const char* number, const QString& description) {
        return QString(Messages[MsgLoadError])
            .replace(QStringLiteral("***"), QString::fromLatin1(number))
            .replace(QStringLiteral("###"), description);
    };
    const auto refused = [](const QString& path) {
        return QString(Messages[MsgLoadRefused])
            .replace(QStringLiteral("###"), QStringLiteral("Not a regular file (") + path + u')');
    };
    struct Case {
        QString path;
        QString message;
    };
    // The unknown format's box names the file.
    const auto unknown = [](const QString& path, const QString& format) {
        return FirstLineNamingFile(QString(Messages[MsgUnknownFormatLoad]).replace(QStringLiteral("***"), format),
                                   path);
    };
    // Covers unknown and absent extensions, a file with bad contents, and paths that are not
    // regular files. The format named in the message is upper case, XYZ for set.xyz, and empty
    // where there is no extension or only that of a log.
    const Case cases[] = {
        {folder + QStringLiteral("set.xyz"), unknown(folder + QStringLiteral("set.xyz"), QStringLiteral("XYZ"))},
        {folder + QStringLiteral("noextension"), unknown(folder + QStringLiteral("noextension"), QString())},
        {folder + QStringLiteral("Log_2026_12.txt"), unknown(folder + QStringLiteral("Log_2026_12.txt"), QString())},
        {bad, QString(Messages[MsgUnexpectedCharInLine])
                  .replace(QStringLiteral("***"), QStringLiteral("Q"))
                  .replace(QStringLiteral("###"), QStringLiteral("2"))
                  .replace(QStringLiteral("File format error"), QStringLiteral("File format error (") + bad + u')')},
        // Neither waits for a writer nor reads a folder; the program refuses
        // a pipe itself, so no number of the system is named.
        {pipe, refused(pipe)},
        {pipeRecords, refused(pipeRecords)},
        {aFolder, loadError("21", QStringLiteral("Is a directory (") + aFolder + u')')},
    };
    // As shipped, where a log file is no format that loads.
    StandInBuildSwitchesForTesting(BuildSwitchValues{});
    Start();
    std::mt19937 random(5);
    const std::vector<BoardRecord> before = RandomDeals(random, 2);
    StartNewBoardSet(QStringLiteral("old.pbn"));
    // A copy, because the global itself would change if a failed load started a new set.
    const BoardSetIdentity identity = CurrentSetIdentity;
    for (const Case& c : cases) {
        // Set up afresh for every case, so damage done by one failure cannot carry over into the
        // next.
        SetBoards(1, before);
        window->txtEventName()->setText(QStringLiteral("Old"));
        window->txtFileName()->setText(QStringLiteral("old.pbn"));
        // Setting the event name marks the set as unsaved, so the question about saving comes
        // before the file dialog and needs this answer.
        prompts.AnswerBox(MsgResult::No);
        ChooseFile(c.path);
        PressButton(*window, "menuLoad");
        // The question about the old set and the error box. The second is checked as the last one
        // shown.
        ASSERT_GE(prompts.boxes().size(), 2u);
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.text, c.message) << c.path.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("Load Error"));
        EXPECT_EQ(LastStatusText, QStringLiteral("Ready"));
        // The abort text appears and is then replaced by "Ready", so it has to be looked for among
        // all the texts.
        EXPECT_TRUE(statusTexts.contains(QStringLiteral("Load operation aborted")));
        EXPECT_EQ(FirstBoard, 1);
        EXPECT_EQ(LastBoard, 2);
        // Compares the whole record, not just the holders, so a changed dealer or number would
        // show too.
        EXPECT_EQ(BoardSet[2], before[1]);
        EXPECT_EQ(window->txtEventName()->text(), QStringLiteral("Old"));
        EXPECT_EQ(EventName, QStringLiteral("Old"));
        EXPECT_EQ(window->txtFileName()->text(), QStringLiteral("old.pbn"));
        EXPECT_EQ(CurrentSetIdentity.serial, identity.serial);
        EXPECT_EQ(CurrentSetIdentity.fileName, identity.fileName);
        EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
        // The box is logged as well, and nothing may be logged after it.
        EXPECT_EQ(LogLines().last(), MessageLogLine(c.message, QStringLiteral("Load Error")));
    }
    EXPECT_EQ(HistorySessionCount, 0);
    // Still the default, so a failed load does not change the format offered next time.
    EXPECT_EQ(InitSetting("Init_format"), QStringLiteral("-"));
}

// Every format's file as the program writes it (the log as the program logs
// a set), cut at every tenth byte: each cut either loads boards of the file
// as written (the last perhaps incomplete) or is refused with the Load Error
// box, the set as it was.
TEST_F(LoadSaveCommandsTest, AFileCutAtEveryTenthByteLoadsBoardsAsWrittenOrChangesNothing)
{
    // The log counts as a loadable format only at this service level, and the loop below includes
    // it.
    ServiceLevel = 1;
    Start();
    prompts.unscriptedAnswer = MsgResult::Yes;  // the writers' and the log reader's questions
    std::mt19937 random(29);
    const std::vector<BoardRecord> written = RandomDeals(random, 2);
    // Drawn after the written deals from the same generator, so the old set and the file hold
    // different boards and a mix-up is noticed.
    const std::vector<BoardRecord> before = RandomDeals(random, 2);

    for (const DealFileFormat& format : DealFileFormats()) {
        const QString extension = QString::fromLatin1(format.extension).toLower();
        QByteArray bytes;
        // A format without a writer is the log. Its file is put together below from lines such as
        // "   001 : " and the board's text.
        if (format.writer) {
            SetBoards(1, written);
            EventName = QStringLiteral("Club Night");
            ASSERT_EQ(format.writer(folder + QStringLiteral("whole.") + extension, QString()), 1) << format.extension;
            bytes = FileBytes(folder + QStringLiteral("whole.") + extension);
        } else {
            for (int b = 1; b <= 2; ++b)
                bytes += (QStringLiteral("   %1 : ").arg(b, 3, 10, QLatin1Char('0')) + BoardToText(written[b - 1], 0))
                             .toLatin1() +
                         "\r\n";
        }
        // Starts at 0, the empty file, and stays below the full size, so the file given to the
        // reader is always cut short.
        for (qsizetype cut = 0; cut < bytes.size(); cut += 10) {
            SCOPED_TRACE(std::string(format.extension) + " cut at " + std::to_string(cut));
            const QString path = folder + QStringLiteral("cut.") + extension;
            {
                // The block ends the file's life before the load, which flushes and closes it;
                // otherwise the reader could find fewer bytes than intended.
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(bytes.left(cut));
            }
            // Clears every slot first, so a board left by the previous cut cannot pass for a
            // loaded one.
            for (int n = 1; n <= MaxBoardNumber; ++n) BoardSet[n] = EmptyBoard;
            SetBoards(1, before);
            window->txtEventName()->setText(QStringLiteral("Old"));
            window->txtFileName()->setText(QStringLiteral("old.pbn"));
            const std::size_t boxesBefore = prompts.boxes().size();
            prompts.AnswerBox(MsgResult::No);  // the old set is not saved
            // Naming the file as a request avoids scripting a file dialog for every cut.
            RequestedBoardFile = path;
            PressButton(*window, "menuLoad");

            ASSERT_GT(prompts.boxes().size(), boxesBefore);  // at least the question about the old set
            // "Ready" is the last text after a refusal, while a successful load ends with the
            // number of boards. This decides which of the two outcomes is checked.
            if (LastStatusText == QStringLiteral("Ready")) {
                // The log reader refuses a log without a set without a box.
                if (format.writer) {
                    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Load Error"));
                }
                EXPECT_EQ(FirstBoard, 1);
                EXPECT_EQ(LastBoard, 2);
                for (int b = 1; b <= 2; ++b) EXPECT_EQ(BoardSet[b], before[b - 1]);
                EXPECT_EQ(EventName, QStringLiteral("Old"));
                EXPECT_EQ(window->txtFileName()->text(), QStringLiteral("old.pbn"));
                EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
            } else {
                ASSERT_GE(FirstBoard, 1);
                ASSERT_LE(LastBoard, 2);
                // A board cut short loads as an incomplete board, as the formats
                // describe one: each card where it was written or in no hand.
                for (int b = FirstBoard; b <= LastBoard; ++b)
                    for (int card = 1; card <= 52; ++card)
                        if (BoardSet[b].Holder[card] != 0) {
                            ASSERT_EQ(BoardSet[b].Holder[card], written[b - 1].Holder[card]) << b;
                        }
                EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
            }
        }
    }
}

TEST_F(LoadSaveCommandsTest, LoadWhileAnalysingChangesNothing)
{
    Start();
    SetBoards(3, {EmptyBoard});
    // Taken before the attempt, because even the refusal's own box must leave no line in the log.
    const QStringList logBefore = LogLines();
    AnalysisRunning = 1;
    PressButton(*window, "menuLoad");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgBusyAnalysing]);
    // The only box shown: the busy check comes before any question about the set and before the
    // file dialog.
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Load Error"));
    EXPECT_EQ(LogLines(), logBefore);
    EXPECT_EQ(LastBoard, 3);
    EXPECT_TRUE(window->Timer2mm->isActive());
}

TEST_F(LoadSaveCommandsTest, SaveWritesRecordsAndMarksTheSetSaved)
{
    Start();
    std::mt19937 random(5);
    SetBoards(5, RandomDeals(random, 8));
    // Gives the set an identity without a name. The save must add the file name and leave the
    // serial alone.
    StartNewBoardSet(QString());
    const std::uint64_t set = CurrentSetIdentity.serial;
    BoardSetModified = QStringLiteral("1");
    const QString path = folder + QStringLiteral("Night.pbn");
    // Two rounds, because the first dialog shows the defaults and the second shows what the first
    // save stored.
    for (int round = 1; round <= 2; ++round) {
        ChooseFile(path);
        PressButton(*window, "menuSave");
    }
    ASSERT_EQ(prompts.fileDialogs().size(), 2u);
    EXPECT_EQ(prompts.fileDialogs()[0].title, QStringLiteral("Save Board Set"));
    EXPECT_EQ(prompts.fileDialogs()[0].filterIndex, 1);
    // The filter and the folder come from the previous save. The save list has no "All files"
    // entry, so pbn is number 5 here.
    EXPECT_EQ(prompts.fileDialogs()[1].filterIndex, 5);  // pbn
    EXPECT_EQ(prompts.fileDialogs()[1].folder, folder);
    EXPECT_TRUE(FileBytes(path).startsWith("% Quorvel ver "));
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Boards Saved: 8"));
    EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
    EXPECT_EQ(BoardSetFileName, path);
    EXPECT_EQ(CurrentSetIdentity.fileName, path);  // the same set, now named after its file
    EXPECT_EQ(CurrentSetIdentity.serial, set);
    EXPECT_EQ(window->txtFileName()->text(), path);
    EXPECT_EQ(InitSetting("Init_format"), QStringLiteral("pbn"));
    // Unlike a load, which records a title once, a second save under the same name adds an entry.
    EXPECT_EQ(HistorySessionCount, 2);  // every save is recorded
    const QStringList log = LogLines();
    // The save line has a colon before PM that the load line lacks, so the two cannot be searched
    // for with one pattern.
    const qsizetype save = log.indexOf(QStringLiteral(" File-Save: 2:05:09: PM"));
    ASSERT_GT(save, 0);
    EXPECT_EQ(log[save + 1], QStringLiteral("  Save: ") + path);
    EXPECT_TRUE(window->Timer2mm->isActive());
    // The second round writes over an existing file without a box, because the chosen name already
    // carried its extension.
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(LoadSaveCommandsTest, SaveThatWritesNothingLeavesTheSetAsItWas)
{
    Start();
    // The program has just started and holds no boards, so the command stops at a box and opens no
    // dialog.
    PressButton(*window, "menuSave");  // no set
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgNoBoardSet]);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Save Error"));
    EXPECT_TRUE(statusTexts.contains(Messages[MsgNoBoardSet]));
    EXPECT_EQ(LogLines().last(), MessageLogLine(Messages[MsgNoBoardSet], QStringLiteral("Save Error")));

    SetBoards(1, {EmptyBoard});
    BoardSetModified = QStringLiteral("1");
    CancelDialog();
    PressButton(*window, "menuSave");
    // The heading is logged before the dialog opens, so a cancelled save leaves this one line and
    // no path after it.
    EXPECT_EQ(LogLines().last(), QStringLiteral(" File-Save: 2:05:09: PM"));
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Ready"));

    struct Case {
        const char* name;
        const char* format;
    };
    for (const Case& c : {Case{"set.xyz", "XYZ"}, Case{"plain", "plain"}}) {
        // Filter 0 means that there is no format whose extension could be added. The message then
        // names the unknown extension in upper case, or the plain name where it has no dot.
        prompts.AnswerFile({true, folder + QString::fromLatin1(c.name), 0});  // no format filter chosen
        PressButton(*window, "menuSave");
        EXPECT_EQ(
            prompts.boxes().back().text,
            QString(Messages[MsgUnknownFormatSave]).replace(QStringLiteral("***"), QString::fromLatin1(c.format)));
        EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Save Error"));
    }
    // The writer's own question declined.
    prompts.AnswerBox(MsgResult::No);
    ChooseFile(folder + QStringLiteral("set.pbn"));
    PressButton(*window, "menuSave");
    // The abort text and the final "Ready" must be the last two, in this order.
    EXPECT_TRUE(statusTexts.mid(statusTexts.size() - 2) == (QStringList{"Save operation aborted", "Ready"}));
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    EXPECT_TRUE(BoardSetFileName.isEmpty());
    EXPECT_EQ(HistorySessionCount, 0);
    EXPECT_EQ(InitSetting("Init_format"), QStringLiteral("-"));
    // The writer asks before it touches the disk, so a declined save does not even leave an empty
    // file.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("set.pbn")));
}

// As common file dialogs do: a name typed without the extension of a format
// (none, or a dot of its own) is saved with the extension of the format
// chosen in the dialog's filter; a format's extension typed wins.
TEST_F(LoadSaveCommandsTest, ANameWithoutExtensionTakesTheChosenFormats)
{
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Save_Event"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Load_Allocation"), QStringLiteral("0"));
    Start();
    std::mt19937 random(11);
    deals = RandomDeals(random, 2);
    struct Case {
        const char* typed;
        int filterIndex;
        const char* saved;
    };
    // Filters 1, 3, 5 and 7 stand for bri, bre, pbn and csv. In "Pairs 17.12" the part after the
    // dot is no format, so .pbn is added, and notes.txt becomes notes.txt.bre. night.DGE keeps its
    // name although filter 5 is pbn.
    for (const Case& c : {Case{"club", 1, "club.bri"}, Case{"club", 5, "club.pbn"}, Case{"club", 7, "club.csv"},
                          Case{"Pairs 17.12", 5, "Pairs 17.12.pbn"}, Case{"notes.txt", 3, "notes.txt.bre"},
                          Case{"night.DGE", 5, "night.DGE"}}) {
        SCOPED_TRACE(c.saved);
        SetBoards(1, deals);
        // Set by hand, so the "0" expected below must come from this round's save.
        BoardSetModified = QStringLiteral("1");
        prompts.AnswerFile({true, folder + QString::fromLatin1(c.typed), c.filterIndex});
        PressButton(*window, "menuSave");
        const QString path = folder + QString::fromLatin1(c.saved);
        EXPECT_EQ(BoardSetFileName, path);
        EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
        // Where an extension was added, no file may appear under the name as typed.
        if (path != folder + QString::fromLatin1(c.typed)) {
            EXPECT_FALSE(QFile::exists(folder + QString::fromLatin1(c.typed)));
        }
        // Loading the file again shows that it was written in the format of its final extension,
        // since the reader is chosen by that.
        ChooseFile(path);
        PressButton(*window, "menuLoad");
        EXPECT_EQ(LastBoard, 2);
        EXPECT_EQ(BoardSet[2].Holder, deals[1].Holder);
    }
    EXPECT_TRUE(prompts.boxes().empty());
}

// The dialog asked about the name as typed; a file that the added extension
// names is replaced only after the operator's Yes, and No goes back to the dialog.
TEST_F(LoadSaveCommandsTest, AFileTheAddedExtensionNamesIsReplacedOnlyAfterYes)
{
    // Twelve boards against three in the set saved later, so the count tells which contents the
    // file has.
    const QString existing = MakePbnFile(QStringLiteral("Pairs 17.12.pbn"), 12);
    const QByteArray before = FileBytes(existing);
    Start();
    std::mt19937 random(13);
    SetBoards(1, RandomDeals(random, 3));
    BoardSetModified = QStringLiteral("1");
    const QString typed = folder + QStringLiteral("Pairs 17.12");

    // The three answers are used in turn: the name with filter 5, No to replacing, and a cancel of
    // the dialog that opens again. Without the last one the command would have no answer left.
    prompts.AnswerFile({true, typed, 5});
    prompts.AnswerBox(MsgResult::No);
    CancelDialog();
    PressButton(*window, "menuSave");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QString(Messages[MsgReplaceExistingFile]).replace(QStringLiteral("***"), existing));
    // The second button, No, is the default, so pressing Enter by reflex does not replace the
    // file.
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2);
    EXPECT_EQ(prompts.fileDialogs().size(), 2u);  // the dialog again after No
    EXPECT_EQ(FileBytes(existing), before);
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Ready"));

    prompts.AnswerFile({true, typed, 5});
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*window, "menuSave");
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Boards Saved: 3"));
    EXPECT_EQ(BoardSetFileName, existing);
    ChooseFile(existing);
    PressButton(*window, "menuLoad");
    // Three and not twelve: the old contents were replaced.
    EXPECT_EQ(LastBoard, 3);
}

// Save answers as writing the file in place would, with the safety of
// writing a new file first: the writer's table of places, through the command.
TEST_F(LoadSaveCommandsTest, SaveWritesEveryPlaceAsWritingTheFileInPlaceWould)
{
    Start();
    std::mt19937 random(17);
    SetBoards(1, RandomDeals(random, 2));
    const QString reference = folder + QStringLiteral("reference.pbn");
    ChooseFile(reference);
    PressButton(*window, "menuSave");
    // The bytes of a plain save of this set. Every other place must end up with the same ones, so
    // the set must not change between here and the cases.
    const QByteArray saved = FileBytes(reference);
    ASSERT_FALSE(saved.isEmpty());
    // Hands the shared table two functions: one saves to a path and reports success and message,
    // the other tells whether given bytes are a complete save.
    RunWriterCases({[&](const QString& path) {
                        // Counted before the attempt, so a box from an earlier case is not taken
                        // for this one's message.
                        const std::size_t boxes = prompts.boxes().size();
                        BoardSetModified = QStringLiteral("1");
                        ChooseFile(path);
                        PressButton(*window, "menuSave");
                        // Success is read from the status text, as the command itself returns
                        // nothing to the test.
                        WriteAttempt attempt{statusTexts.last() == QStringLiteral("Boards Saved: 2"), {}};
                        if (prompts.boxes().size() > boxes) attempt.message = prompts.boxes().back().text;
                        return attempt;
                    },
                    [&](const QByteArray& bytes) { return bytes == saved; }, QStringLiteral(".pbn")});
}

// Load saves the unsaved set first: the Save it runs leaves the request timer
// stopped for the rest of the Load, which starts it at its end.
TEST_F(LoadSaveCommandsTest, SaveRunByAnotherCommandLeavesTheTimerStopped)
{
    Start();
    std::mt19937 random(5);
    SetBoards(1, RandomDeals(random, 2));
    BoardSetModified = QStringLiteral("1");
    std::vector<bool> timerRunningAtPrompt;
    // Runs while a prompt is open and notes whether the timer is running, the one moment when a
    // timer restarted too early could be seen.
    prompts.whileOpen = [&] { timerRunningAtPrompt.push_back(window->Timer2mm->isActive()); };
    // Used in this order: Yes to saving, the name for the save dialog, and a cancel of the open
    // dialog.
    prompts.AnswerBox(MsgResult::Yes);
    ChooseFile(folder + QStringLiteral("before.pbn"));
    CancelDialog();
    PressButton(*window, "menuLoad");

    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("before.pbn")));
    EXPECT_EQ(prompts.fileDialogs().size(), 2u) << "the save dialog, then the open dialog";
    // The unsaved-set box, the save dialog, the open dialog after the save.
    EXPECT_EQ(timerRunningAtPrompt, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(window->Timer2mm->isActive());
}

TEST_F(LoadSaveCommandsTest, EveryFormatSavesAndLoadsThroughTheCommands)
{
    // Turns off the event question and the numbering dialog, so that any box at all counts as a
    // failure further down.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Save_Event"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Load_Allocation"), QStringLiteral("0"));
    Start();
    std::mt19937 random(7);
    deals = RandomDeals(random, 3);
    for (const char* extension : {"bri", "dge", "bre", "dup", "all", "csv"}) {
        SCOPED_TRACE(extension);
        SetBoards(1, deals);
        // Set again in every round, because loading most of these formats leaves the event name
        // empty.
        window->txtEventName()->setText(QStringLiteral("Club Night"));
        const QString path = folder + QStringLiteral("set.") + QString::fromLatin1(extension);
        ChooseFile(path);
        PressButton(*window, "menuSave");
        EXPECT_EQ(statusTexts.last(), QStringLiteral("Boards Saved: 3"));
        ChooseFile(path);
        PressButton(*window, "menuLoad");
        EXPECT_EQ(statusTexts.last(), QStringLiteral("Boards loaded: 3"));
        EXPECT_EQ(InitSetting("Init_format"), QString::fromLatin1(extension));
        for (int b = 1; b <= 3; ++b) EXPECT_EQ(BoardSet[b].Holder, deals[b - 1].Holder);
        // Only BRE brings the event name back.
        EXPECT_EQ(window->txtEventName()->text().isEmpty(), QByteArray(extension) != "bre");
    }
    EXPECT_TRUE(prompts.boxes().empty());

    // The log, offered in service builds only.
    const QString log = folder + QStringLiteral("Log_2026_11.txt");
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The lines are numbered b + 4, so the boards are logged as 5 to 7, and finding them there
        // shows that the log reader keeps the numbers.
        for (int b = 1; b <= 3; ++b)
            file.write((QStringLiteral("   %1 : ").arg(b + 4, 3, 10, QLatin1Char('0')) + BoardToText(deals[b - 1], 0))
                           .toLatin1() +
                       "\r\n");
    }
    // Raised after the window has started, so the level is looked at when the load runs.
    ServiceLevel = 1;
    ChooseFile(log);
    // Answers the log reader's own question, the box titled "Read Log File".
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*window, "menuLoad");
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Read Log File"));
    EXPECT_EQ(FirstBoard, 5);
    EXPECT_EQ(LastBoard, 7);
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Boards loaded: 3"));
}

TEST(CommandPaths, TitlesFoldersFormatsAndHistoryNames)
{
    EXPECT_EQ(FileTitleOfPath(QStringLiteral("/sets/Club.pbn")), QStringLiteral("Club.pbn"));
    EXPECT_EQ(FolderOfPath(QStringLiteral("/sets/Club.pbn")), QStringLiteral("/sets/"));
    // Without a slash there is no folder part, and the result is empty rather than a dot.
    EXPECT_EQ(FolderOfPath(QStringLiteral("Club.pbn")), QString());
    EXPECT_EQ(FormatSettingOfPath(QStringLiteral("/sets/Club.Bri")), QStringLiteral("bri"));
    EXPECT_EQ(HistoryNameOfTitle(QStringLiteral("Club.pbn")), QStringLiteral("Club"));
    // The extension is dropped and the name is cut to 43 characters, here from 60.
    EXPECT_EQ(HistoryNameOfTitle(QString(60, u'x') + QStringLiteral(".bri")), QString(43, u'x'));
}

}  // namespace

namespace {

// A set loaded while the store takes no writes is loaded all the same; the
// operator is told once that its format and folder are not kept.
TEST_F(LoadSaveCommandsTest, AFolderTheStoreDoesNotTakeIsToldOnce)
{
    const QString path = MakePbnFile(QStringLiteral("Club.pbn"), 3);
    Start();
    // Created after the start, so the program's first writes go through. It needs a name because
    // an unnamed object would be destroyed at the end of this line and the store would take writes
    // again.
    const StoreWithoutWrites store(prompts);
    ChooseFile(path);
    PressButton(*window, "menuLoad");
    EXPECT_EQ(LastBoard, 3);
    EXPECT_TRUE(store.FileUnchanged());
    // The load stores the format and the folder as two settings, yet the operator gets one box for
    // both.
    EXPECT_EQ(store.BoxesTold(), 1u);
}

}  // namespace
