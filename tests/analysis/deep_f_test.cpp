// The analysis window with the real analysis programs, started from a program
// folder of the test's own (its name holds blanks): whole sets and single
// boards with both engines, the commands that open the window, cancel, every
// failure of a bridge, a bridge that never ends, and boards analysed before.
#include "analysis/analysis_run.h"
#include "analysis/deep_f.h"
#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/setting_writes.h"
#include "dealfiles/load_save_commands.h"
#include "editor/edit.h"
#include "generator/log_lines.h"
#include "main_window/main_menu.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/store_without_writes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <dds/dll.h>
#include <gtest/gtest.h>

#include <optional>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>

namespace {

// The settings section in which the window and its bridge process meet: Break goes to the bridge,
// while Done, Result, Error and Run_token come back from it.
const QString Section = QStringLiteral("Deep_Finesse");

// The default text makes an absent key visible, so a test can tell "not written" from "written
// empty".
QString Handoff(const char* key, const QString& missing = QStringLiteral("(missing)"))
{
    return GetSetting(Section, QString::fromLatin1(key), missing);
}

// Boards first..last of random deals, numbered as a generated set is.
void GenerateSet(int first, int last, unsigned seed = 17)
{
    // The fixed default seed makes repeated calls deal the same boards within a test program, so a
    // failure can be reproduced.
    std::mt19937 random(seed);
    for (int n = first; n <= last; ++n) {
        std::vector<int> cards(52);
        std::iota(cards.begin(), cards.end(), 1);
        std::shuffle(cards.begin(), cards.end(), random);
        BoardRecord board;
        // The shuffled cards are dealt in blocks of 13: places 0 to 12 go to hand 1, and place 13
        // gives 1 + 13 / 13 = 2.
        for (int i = 0; i < 52; ++i)
            board.Holder[static_cast<std::size_t>(cards[static_cast<std::size_t>(i)])] =
                static_cast<std::uint8_t>(1 + i / 13);
        board.BoardNumber = static_cast<std::int16_t>(n);
        ComputeBoardStats(board);
        BoardSet[static_cast<std::size_t>(n)] = board;
    }
    // A run over the whole set takes its bounds from these two globals, so they must match the
    // boards just written.
    FirstBoard = static_cast<std::int16_t>(first);
    LastBoard = static_cast<std::int16_t>(last);
}

// The solver's table of a board, called here, in the order of DdTricks.
std::array<std::uint8_t, 20> SolverTable(const BoardRecord& board)
{
    // Each card needs a holder from 1 to 4, because the holder minus one is used as an array
    // index; a board with a missing card must not be passed in.
    ddTableDeal deal{};
    for (int card = 1; card <= 52; ++card) {
        // Within a suit the cards go down from the ace, while the solver wants one bit per rank
        // with the ace at bit 14: card 1 has rank 0 and sets bit 14, card 13 has rank 12 and sets
        // bit 2.
        const int suit = (card - 1) / 13, rank = (card - 1) % 13;
        deal.cards[board.Holder[static_cast<std::size_t>(card)] - 1][suit] |= 1u << (14 - rank);
    }
    ddTableResults table{};
    EXPECT_EQ(CalcDDtable(deal, &table), RETURN_NO_FAULT);
    // The solver puts no-trump last, the board's table puts it first; this maps the board's strain
    // order to the solver's index.
    const int solverStrain[5] = {4, 0, 1, 2, 3};  // NT, S, H, D, C
    std::array<std::uint8_t, 20> tricks{};
    // The table holds five strains per hand, so hand 2 starts at index 10. Stored values are
    // tricks above six: 9 tricks become 3, and 6 or fewer become 0.
    for (int hand = 0; hand < 4; ++hand)
        for (int strain = 0; strain < 5; ++strain)
            tricks[static_cast<std::size_t>(hand * 5 + strain)] =
                static_cast<std::uint8_t>(std::max(0, table.resTable[solverStrain[strain]][hand] - 6));
    return tricks;
}

// Copies just the twenty results, leaving out what DdTricks holds behind them, so that they
// compare directly with SolverTable.
std::array<std::uint8_t, 20> Tricks(int board)
{
    std::array<std::uint8_t, 20> tricks{};
    std::copy_n(BoardSet[static_cast<std::size_t>(board)].DdTricks.begin(), 20, tricks.begin());
    return tricks;
}

// Signal 0 delivers nothing and just checks that the process exists. The test for a positive pid
// matters because kill treats 0 and negative numbers as process groups. An ended child that has
// not been reaped still counts as alive here; ProcessEnded tells that case apart.
bool ProcessAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// The environment a started program runs with. The kernel reports the child
// as started before it has laid the new program's environment out, and /proc
// reads empty meanwhile: wait (at most two seconds) for it to appear.
QByteArrayList ProcessEnvironment(qint64 pid)
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        // A process that has gone has no such file, so there is no point in waiting further.
        if (!environment.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = environment.readAll();
        // The kernel separates the entries with NUL bytes, hence the split at '\0'.
        if (!bytes.isEmpty()) return bytes.split('\0');
        QThread::msleep(1);
    }
    return {};
}

// The token that the runner gave the bridge of process `pid`.
QString RunTokenOf(qint64 pid)
{
    // The equals sign belongs to the prefix: without it QUORVEL_ANALYSIS_RUNNER, which the bridge
    // also receives, would match. The prefix is 21 characters long, so mid(21) is the bare token.
    for (const QByteArray& entry : ProcessEnvironment(pid))
        if (entry.startsWith("QUORVEL_ANALYSIS_RUN=")) return QString::fromLatin1(entry.mid(21));
    return {};
}

// A bridge's report as a bridge writes it: its status with its table, its
// error text and the token of its start, in one write.
void Report(const QString& done, const QString& runToken,
            const QString& result = QStringLiteral("77777777777777777777"))
{
    // The values go into the file in one update, so a reader cannot meet a new status beside an
    // old token or table.
    settings_file::Update(settings_file::StorePath(), [&](settings_file::Sections& sections) {
        auto& values = sections["Deep_Finesse"];
        values["Done"] = done.toStdString();
        values["Result"] = result.toStdString();
        values["Error"] = "";
        values["Run_token"] = runToken.toStdString();
    });
}

// True once the process has ended: gone, or a zombie that nobody reaps.
bool ProcessEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself hold blanks or parentheses, so the
    // state letter is found from the last ')', two places on. With no ')' the sum is -1 + 2 = 1,
    // which the next line rejects.
    const qsizetype state = text.lastIndexOf(')') + 2;
    return state >= 2 && state < text.size() && (text[state] == 'Z' || text[state] == 'X');
}

// A reply of the scripted engine that takes deal and contract.
const std::string Taken(208, '#');
// Builds a scripted list of lead classes, one group per letter: "gb" becomes "SAg SAb ". Thirteen
// letters make a complete reply; the failure test passes twelve to get it refused.
std::string Classes(const std::string& letters)
{
    std::string reply;
    for (char letter : letters) reply += std::string("SA") + letter + ' ';
    return reply;
}

// Runs the window against a program folder made of links, so that a test can swap a bridge or the
// engine library by relinking one name. Time and message boxes come from the fixture, while the
// bridges are real child processes. Tests fire the window's timer handlers by hand instead of
// waiting for them.
class DeepFTest : public ::testing::Test {
protected:
    // This clock moves when a test advances it; the log's time of day and the wait after a
    // bridge's end depend on it.
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(3, 4, 5))};
    ScriptedPrompts prompts;
    QString program = QDir::homePath() + QStringLiteral("/program files/Quorvel");
    QString script = QDir::homePath() + QStringLiteral("/engine script.txt");
    std::unique_ptr<DeepF> window;

    void SetUp() override
    {
        SetClock(&clock);
        InitLogFile();
        QDir().mkpath(program);
        SetProgramFolderForTesting(program);
        // The default links point at the built programs; a test that needs a failing bridge or a
        // scripted engine replaces them after SetUp.
        Link(QStringLiteral("evaltwo"), QStringLiteral(QUORVEL_PROGRAM_FOLDER "/evaltwo"));
        Link(QStringLiteral("evalone"), QStringLiteral(QUORVEL_PROGRAM_FOLDER "/evalone"));
        Link(QStringLiteral("libdf_main.so"), QStringLiteral(QUORVEL_PROGRAM_FOLDER "/libdf_main.so"));
        // The scripted engine is loaded by the bridge, in another process, so the script's path
        // has to travel in the environment that the bridge inherits.
        qputenv("QUORVEL_FAKE_ENGINE_SCRIPT", QFile::encodeName(script));
    }
    void TearDown() override
    {
        // The window goes first, so that it does not outlive the clock and the environment it was
        // run with.
        window.reset();
        qunsetenv("QUORVEL_FAKE_ENGINE_SCRIPT");
        SetClock(nullptr);
    }

    void Link(const QString& name, const QString& target)
    {
        // QFile::link does not replace an existing file, so the old entry must go first. With an
        // empty target the removal is the whole job and the name is missing afterwards.
        QFile::remove(program + QLatin1Char('/') + name);
        if (!target.isEmpty()) {
            ASSERT_TRUE(QFile::link(target, program + QLatin1Char('/') + name));
        }
    }
    void EngineScript(const std::vector<std::string>& replies)
    {
        // Opening truncates the file, so each call replaces the earlier script. Replies stand one
        // to a line, an empty string being an empty line, and the file is closed on return, before
        // a bridge can read it.
        std::ofstream file(QFile::encodeName(script).toStdString());
        for (const std::string& reply : replies) file << reply << '\n';
    }

    // Board 0 stands for the whole set, another number for that single board; engine 0 is DDS and
    // 1 is Deep Finesse. The globals must be set before the window is constructed. Reset an
    // earlier window before calling this, since the assignment would otherwise destroy the old one
    // after the new one has been built.
    void Open(std::int16_t board, std::uint8_t engine)
    {
        AnalysisBoard = board;
        AnalysisEngine = engine;
        window = std::make_unique<DeepF>();
    }

    // The rest of a run as the timers would drive it: each bridge is let to
    // end, and the poll follows.
    static void FinishRun(DeepF& w)
    {
        // The cap turns a run that makes no progress into a failed test instead of an endless
        // loop.
        for (int round = 0; !w.Unloaded(); ++round) {
            ASSERT_LT(round, 10000) << "the run does not end";
            // Waiting on the process directly spares the loop from spinning while a board is
            // solved.
            if (QProcess* bridge = w.Bridge()) bridge->waitForFinished(120000);
            // Handling the bridge's end may already poll its result and finish the run, so the
            // unloaded state is checked again before the next poll. The poll is fired just when
            // the timer is active, as a real timer would be.
            QCoreApplication::processEvents();
            if (!w.Unloaded() && w.DF_Timer2->isActive()) w.DF_Timer2_Timer();
        }
    }
    // The first handler starts the run and its first bridge, or ends the run at once on an error;
    // FinishRun then copes with either, since its loop does nothing for an unloaded window.
    static void Run(DeepF& w)
    {
        w.DF_Timer1_Timer();
        FinishRun(w);
    }

    // Drives the analysis window that a command is about to show modally.
    void RunNextAnalysisWindow()
    {
        // Call this before pressing the button: the modal window blocks the press until it closes,
        // and this zero timer fires inside that window's event loop. Run works through the whole
        // analysis there, which closes the window and lets the press return.
        QTimer::singleShot(0, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* w = qobject_cast<DeepF*>(widget);
                // Hidden windows and windows whose run has ended are passed over, so an older one
                // cannot be driven by mistake.
                if (w && w->isVisible() && !w->Unloaded()) return Run(*w);
            }
            ADD_FAILURE() << "no analysis window open";
        });
    }

    QLabel* Label(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name)); }
    int Bar() { return window->findChild<QProgressBar*>(QStringLiteral("DF_Bar"))->value(); }

    // Looks at the two boards behind the run, where a loop that went one too far would leave its
    // traces.
    void ExpectUntouchedAfter(int last)
    {
        for (int board = last + 1; board <= last + 2; ++board)
            EXPECT_EQ(BoardSet[static_cast<std::size_t>(board)], EmptyBoard);
    }
};

TEST_F(DeepFTest, DdsAnalysesEveryBoardOfTheSetWithTheSolversTable)
{
    GenerateSet(1, 8);
    Open(0, 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Peltaro DDS"));
    EXPECT_EQ(AnalysisRunning, 1);
    // Opening the window already writes the hand-off: where the programs are, and a Break of "00",
    // which means no cancel is wanted.
    EXPECT_EQ(Handoff("App_path"), program);
    EXPECT_EQ(Handoff("Break"), QStringLiteral("00"));
    EXPECT_EQ(Label("Label1")->text(), QStringLiteral("Preparing for analize...."));
    EXPECT_TRUE(window->DF_Timer1->isActive());

    // Firing the start by hand allows a look at the state between the start of the first bridge
    // and its end.
    window->DF_Timer1_Timer();
    EXPECT_EQ(Label("Label1")->text(), QStringLiteral("Analyzing board: 1  out from: 1 to: 8"));
    ASSERT_NE(window->Bridge(), nullptr);
    // One argument per card, with no program name among them.
    EXPECT_EQ(window->Bridge()->arguments().size(), 52);
    EXPECT_EQ(window->Bridge()->workingDirectory(), program);
    FinishRun(*window);

    // The expected tables come from calling the solver in this process, so the path through
    // arguments, bridge, settings file and store is checked as a whole.
    for (int board = 1; board <= 8; ++board) EXPECT_EQ(Tricks(board), SolverTable(BoardSet[board])) << board;
    ExpectUntouchedAfter(8);
    EXPECT_EQ(AnalysisRunning, 0);
    EXPECT_EQ(window->Bridge(), nullptr);
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(BoardSetModified, QStringLiteral("1")) << "the tables are a change of the set";
    EXPECT_EQ(LogLines().mid(LogLines().size() - 2),
              (QStringList{QStringLiteral(" Analyze: 3:04:05 AM"), QStringLiteral("    DDS: 1,8 ver: xx.xx  .0s")}));
}

TEST_F(DeepFTest, DeepFinesseGivesTheSameTablesAndSkipsAnalysedBoards)
{
    GenerateSet(1, 3);
    // Four entries let the board number serve as index; entry 0 stays unused. The tables are
    // computed before board 2 is altered.
    std::array<std::array<std::uint8_t, 20>, 4> expected{};
    for (int board = 1; board <= 3; ++board) expected[board] = SolverTable(BoardSet[board]);
    BoardSet[2].DdTricks.fill(0);
    // One 7 among zeros makes a table that is easy to tell from a solved one, and it is enough to
    // mark the board as analysed.
    BoardSet[2].DdTricks[3] = 7;  // analysed before: kept, no bridge for it
    const BoardRecord second = BoardSet[2];

    Open(0, 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Deep Finesse"));
    Run(*window);

    for (int board = 1; board <= 3; ++board)
        if (board != 2) {
            EXPECT_EQ(Tricks(board), expected[board]) << board;
        }
    EXPECT_EQ(BoardSet[2], second);
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(LogLines().last(), QStringLiteral("    Deep_Finesse: 1,3 ver: 01.00  .0s"));
    EXPECT_EQ(AnalysisRunning, 0);
}

TEST_F(DeepFTest, TheCommandsOfTheMainWindowAndTheEditorShowTheRealWindow)
{
    // The main window and the editor open the analysis by its screen name, so the real window must
    // be registered before a button is pressed.
    RegisterScreen(QStringLiteral("DeepF"), [](QWidget* parent) { return new DeepF(parent); });
    auto mainWindow = std::make_unique<MainMenu>();
    ASSERT_TRUE(mainWindow->Form_Load({QStringLiteral("quorvel")}));
    GenerateSet(1, 2);

    // DDS: asked, then shown modally.
    prompts.AnswerBox(MsgResult::Yes);
    // Queued before the press, because PressButton does not return until the modal window has
    // closed.
    RunNextAnalysisWindow();
    PressButton(*mainWindow, "Analize");
    for (int board = 1; board <= 2; ++board) EXPECT_EQ(Tricks(board), SolverTable(BoardSet[board])) << board;
    EXPECT_EQ(prompts.boxes().at(0).title, QStringLiteral("Peltaro DDS"));
    EXPECT_EQ(AnalysisRunning, 0);

    // The editor analyses the board it shows, without a question, and shows
    // the table when the window has closed.
    for (int board = 1; board <= 2; ++board) BoardSet[board].DdTricks.fill(0);
    auto editor = std::make_unique<Edit>(mainWindow.get());
    // Moves the editor from board 1 to board 2, so the checks can tell the shown board from the
    // first one.
    PressButton(*editor, "cmdNext");
    RunNextAnalysisWindow();
    PressButton(*editor, "Analyze");
    const auto second = SolverTable(BoardSet[2]);
    EXPECT_EQ(Tricks(2), second);
    EXPECT_EQ(Tricks(1), (std::array<std::uint8_t, 20>{}));
    for (int cell = 0; cell < 20; ++cell) {
        const QString shown = editor->findChild<QLabel*>(QStringLiteral("DF_NR_%1").arg(cell))->text();
        // The editor shows a zero as a blank, not as the digit.
        EXPECT_EQ(shown, second[cell] ? QString::number(second[cell]) : QStringLiteral(" ")) << cell;
    }
    EXPECT_EQ(LogLines().last(), QStringLiteral("    DDS: 2 ver: xx.xx  .0s"));
    // Still the one box from the main window's question: the editor asked nothing.
    EXPECT_EQ(prompts.boxes().size(), 1u);
    editor.reset();
    // Value 1 makes the main window's button choose Deep Finesse from here on.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Analyzer"), QStringLiteral("1"));

    // Deep Finesse from the main window: beside it, which stays usable.
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*mainWindow, "Analize");
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Deep Finesse"));
    // The window deletes itself when the run ends; QPointer then turns null, where a plain pointer
    // would dangle.
    QPointer<DeepF> beside = mainWindow->findChild<DeepF*>();
    ASSERT_FALSE(beside.isNull());
    EXPECT_FALSE(beside->isModal());
    EXPECT_EQ(AnalysisRunning, 1);
    EXPECT_TRUE(mainWindow->Timer2mm->isActive());
    Run(*beside);
    // Board 1 was cleared above and is solved now, while board 2 keeps the table from the editor's
    // run.
    EXPECT_EQ(Tricks(1), SolverTable(BoardSet[1]));
    EXPECT_EQ(Tricks(2), second);
    EXPECT_EQ(LogLines().last(), QStringLiteral("    Deep_Finesse: 1,2 ver: 01.00  .0s"));
    // A deferred deletion waits for an event loop to carry it out, and none is running at this
    // point, so it is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(beside.isNull()) << "the window closes itself at the end of the run";
    EXPECT_EQ(AnalysisRunning, 0);
}

// The tables of a run are kept only by a save: loading another set afterwards
// asks first, as after an edit, and Cancel keeps them.
TEST_F(DeepFTest, LoadingAnotherSetAfterAnAnalysisAsksAboutSavingIt)
{
    RegisterScreen(QStringLiteral("DeepF"), [](QWidget* parent) { return new DeepF(parent); });
    // The main window reaches the load command through this hook, so the real one is installed for
    // the menu press below.
    SetLoadCommand(LoadBoardSetCommand);
    auto mainWindow = std::make_unique<MainMenu>();
    ASSERT_TRUE(mainWindow->Form_Load({QStringLiteral("quorvel")}));
    GenerateSet(1, 3);
    // Fixes the starting point: the set counts as unchanged, so the later question can come from
    // the analysis alone.
    ASSERT_EQ(BoardSetModified, QStringLiteral("0"));
    prompts.AnswerBox(MsgResult::Yes);  // DDS
    RunNextAnalysisWindow();
    PressButton(*mainWindow, "Analize");
    const auto first = Tricks(1);
    ASSERT_EQ(first, SolverTable(BoardSet[1]));

    prompts.AnswerBox(MsgResult::Cancel);
    PressButton(*mainWindow, "menuLoad");
    // One box is the question before the DDS run, the other the warning about the unsaved set.
    ASSERT_EQ(prompts.boxes().size(), 2u);
    EXPECT_EQ(prompts.boxes().back().text, Messages[MsgSetNotSaved]);
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Load New Board Set"));
    EXPECT_TRUE(prompts.fileDialogs().empty()) << "Cancel loads nothing";
    EXPECT_EQ(LastBoard, 3);
    EXPECT_EQ(Tricks(1), first);
    EXPECT_EQ(prompts.unusedAnswers(), 0);
}

TEST_F(DeepFTest, CancelDuringABoardKeepsItsResultAndStartsNoFurtherBoard)
{
    GenerateSet(1, 4);
    Open(0, 0);
    window->DF_Timer1_Timer();
    ASSERT_NE(window->Bridge(), nullptr);
    // Pressed while the first bridge is at work and before its result has been polled.
    PressButton(*window, "DF_Cancel");
    EXPECT_EQ(Label("Label1")->text(), QStringLiteral("Canceling... Please wait"));
    // Break "98" is the request to stop. The poll must stay active after it, because the window
    // still waits for the bridge to end.
    EXPECT_EQ(Handoff("Break"), QStringLiteral("98"));
    EXPECT_TRUE(window->DF_Timer2->isActive());
    FinishRun(*window);

    EXPECT_EQ(Tricks(1), SolverTable(BoardSet[1]));
    EXPECT_EQ(BoardSetModified, QStringLiteral("1")) << "the one table stored";
    for (int board = 2; board <= 4; ++board) EXPECT_EQ(Tricks(board), (std::array<std::uint8_t, 20>{})) << board;
    // The log names board 2, the one that was not started, as the place of the cancel; board 1 was
    // completed.
    EXPECT_EQ(LogLines().last(), QStringLiteral("    DDS: 1,4 ver: xx.xx  .0s Cancel Board: 2"));
    EXPECT_EQ(window->Bridge(), nullptr);

    // The next run starts afresh.
    window.reset();
    Open(0, 0);
    EXPECT_EQ(Handoff("Break"), QStringLiteral("00"));
}

TEST_F(DeepFTest, CancelOfDeepFinesseEndsAtItsCancelledStatus)
{
    GenerateSet(1, 4);
    Link(QStringLiteral("libdf_main.so"), QStringLiteral(QUORVEL_FAKE_ENGINE_FOLDER "/libdf_main.so"));
    // No button is pressed here: the cancel comes with the scripted "@break" reply, in the middle
    // of board 1. Unlike the DDS cancel above, the board in work is therefore left without a
    // table.
    EngineScript({"", "@break " + Taken});
    Open(0, 1);
    window->DF_Timer1_Timer();
    FinishRun(*window);
    EXPECT_EQ(Tricks(1), (std::array<std::uint8_t, 20>{}));
    EXPECT_EQ(LogLines().last(), QStringLiteral("    Deep_Finesse: 1,4 ver: 01.00  .0s Cancel Board: 1"));
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(DeepFTest, EveryFailureStatusOfABridgeShowsItsMessageAndEndsTheRun)
{
    // This path fills the message when the engine says "Language not found"; for another refusal
    // the engine's own text is used, as the rows below show.
    SaveSetting(Section, QStringLiteral("Path"), QStringLiteral("/usr/share/engine/lang"));
    // Each row makes the bridge fail at a later step than the one before: finding the library,
    // finding its entry, the language, then the replies to deal, contract and leads.
    struct Row {
        const char* name;
        QString library;  // empty: no engine library in the folder
        std::vector<std::string> replies;
        MessageSlot slot;
        QString filling;  // "***" of the message
    } rows[] = {
        {"no library", {}, {}, MsgAnalysisDllNotFound, {}},
        {"no entry",
         QStringLiteral(QUORVEL_FAKE_ENGINE_WITHOUT_ENTRY_FOLDER "/libdf_main.so"),
         {},
         MsgAnalysisDllFunction,
         {}},
        {"language not found",
         QStringLiteral(QUORVEL_FAKE_ENGINE_FOLDER "/libdf_main.so"),
         {"Language not found"},
         MsgAnalysisDllPath,
         QStringLiteral("/usr/share/engine/lang")},
        {"language refused",
         QStringLiteral(QUORVEL_FAKE_ENGINE_FOLDER "/libdf_main.so"),
         {"No English here"},
         MsgAnalysisDllPath,
         QStringLiteral("No English here")},
        {"lead class x",
         QStringLiteral(QUORVEL_FAKE_ENGINE_FOLDER "/libdf_main.so"),
         {"", Taken, Classes("gxbbbbbbbbbbb")},
         MsgAnalyzerError,
         QString::fromStdString(Classes("gxbbbbbbbbbbb"))},
        {"short contract reply",
         QStringLiteral(QUORVEL_FAKE_ENGINE_FOLDER "/libdf_main.so"),
         {"", "refused"},
         MsgAnalysisError,
         QStringLiteral("refused")},
        {"classes not 13",
         QStringLiteral(QUORVEL_FAKE_ENGINE_FOLDER "/libdf_main.so"),
         {"", Taken, Classes("gbbbbbbbbbbb")},
         MsgAnalysisTricks,
         QString::fromStdString(Classes("gbbbbbbbbbbb"))},
    };
    GenerateSet(1, 3);
    BoardSet[1].DdTricks[0] = 1;  // the run starts at board 2
    for (const Row& row : rows) {
        Link(QStringLiteral("libdf_main.so"), row.library);
        EngineScript(row.replies);
        // The boxes of the earlier rows stay in the list, so each row checks for exactly one more.
        const std::size_t boxesBefore = prompts.boxes().size();
        Open(0, 1);
        Run(*window);
        ASSERT_EQ(prompts.boxes().size(), boxesBefore + 1) << row.name;
        const ShownBox& box = prompts.boxes().back();
        QString expected = Messages[row.slot];
        if (!row.filling.isEmpty()) expected.replace(QStringLiteral("***"), row.filling);
        EXPECT_EQ(box.text, expected) << row.name;
        EXPECT_EQ(box.title, QStringLiteral("Deep Finesse Error")) << row.name;
        EXPECT_EQ(box.style, MsgStyle::Critical) << row.name;
        const QStringList lines = LogLines();
        // The box is logged before the closing line of the run, which makes it the last line but
        // one.
        EXPECT_EQ(lines.at(lines.size() - 2), MessageLogLine(expected, box.title)) << row.name;
        // The range stays 1,3 although board 1 was skipped, while the error names board 2, where
        // the bridge failed.
        EXPECT_EQ(lines.last(), QStringLiteral("    Deep_Finesse: 1,3 ver: 01.00  .0s Error Board: 2")) << row.name;
        EXPECT_EQ(Tricks(2), (std::array<std::uint8_t, 20>{})) << row.name;
        EXPECT_EQ(Tricks(3), (std::array<std::uint8_t, 20>{})) << row.name;
        EXPECT_EQ(AnalysisRunning, 0) << row.name;
        // Ends this window before the next row relinks the library and opens a new one.
        window.reset();
    }
}

TEST_F(DeepFTest, BridgesThatCannotStartAndBoardsThatAreIncomplete)
{
    GenerateSet(1, 2);
    const QString evaltwo = program + QStringLiteral("/evaltwo");

    // No program.
    Link(QStringLiteral("evaltwo"), {});
    // The link has just been removed, so the start fails inside the first handler and no polling
    // is needed to see it; 2 is the system's error number for a missing file.
    Open(0, 0);
    window->DF_Timer1_Timer();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text,
              BridgeStartFailureMessage(2, QStringLiteral("No such file or directory"), evaltwo));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Peltaro DDS Error"));
    // No bridge was ever started in this run, and the line has no "ver:" part; compare the last
    // case below, where board 1 had its bridge.
    EXPECT_EQ(LogLines().last(), QStringLiteral("    DDS: 1,2 .0s Error Board: 1"));
    EXPECT_TRUE(window->Unloaded());
    EXPECT_FALSE(window->DF_Timer3->isActive());
    window.reset();

    // A program that may not be run.
    QFile file(evaltwo);
    // The name is free after the removal above, so this creates a plain empty file without execute
    // permission, and starting it fails with error 13.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Open(0, 0);
    window->DF_Timer1_Timer();
    EXPECT_EQ(prompts.boxes().back().text, BridgeStartFailureMessage(13, QStringLiteral("Permission denied"), evaltwo));
    window.reset();

    // No program folder at all: said first, then the program is missing.
    SetProgramFolderForTesting(QDir::homePath() + QStringLiteral("/gone"));
    Open(0, 0);
    window->DF_Timer1_Timer();
    // Two boxes are expected in this case, so the directory error is looked up as the last but
    // one.
    const auto& boxes = prompts.boxes();
    EXPECT_EQ(boxes.at(boxes.size() - 2).text, QStringLiteral("    Directory Error      "));
    EXPECT_EQ(boxes.at(boxes.size() - 2).title, QStringLiteral("Deep Finesse Error"));
    EXPECT_TRUE(window->Unloaded());
    window.reset();
    SetProgramFolderForTesting(program);
    // Replaces the plain file left by the permission case with the real program.
    Link(QStringLiteral("evaltwo"), QStringLiteral(QUORVEL_PROGRAM_FOLDER "/evaltwo"));

    // A card without a hand on the first board.
    const std::uint8_t holder = BoardSet[1].Holder[1];
    BoardSet[1].Holder[1] = 0;
    Open(0, 0);
    window->DF_Timer1_Timer();
    EXPECT_EQ(prompts.boxes().back().text, Messages[MsgAnalysisBadBoard]);
    // An incomplete deal is found before a process is started, so there is no bridge to clean up.
    EXPECT_EQ(window->Bridge(), nullptr);
    EXPECT_EQ(LogLines().last(), QStringLiteral("    DDS: 1,2 .0s Error Board: 1"));
    window.reset();

    // Short on a later board: the boards before keep their results.
    BoardSet[1].Holder[1] = holder;
    // Board 1 is complete and solved first; the run meets the gap at board 2 and must not lose
    // what it has stored.
    BoardSet[2].Holder[52] = 0;
    Open(0, 0);
    Run(*window);
    EXPECT_EQ(Tricks(1), SolverTable(BoardSet[1]));
    EXPECT_EQ(Tricks(2), (std::array<std::uint8_t, 20>{}));
    EXPECT_EQ(prompts.boxes().back().text, Messages[MsgAnalysisBadBoard]);
    EXPECT_EQ(LogLines().last(), QStringLiteral("    DDS: 1,2 ver: xx.xx  .0s Error Board: 2"));
    ExpectUntouchedAfter(2);
}

TEST_F(DeepFTest, ABridgeThatNeverEndsIsEndedWhenTheOperatorClosesTheWindow)
{
    GenerateSet(1, 2);
    Link(QStringLiteral("evaltwo"), QStringLiteral(QUORVEL_BRIDGE_NEVER_ENDS));
    Open(0, 0);
    window->show();
    window->DF_Timer1_Timer();
    ASSERT_NE(window->Bridge(), nullptr);
    // Taken now, because the process object is gone once the window has closed.
    const qint64 pid = window->Bridge()->processId();
    EXPECT_TRUE(ProcessAlive(pid));
    // Its malloc is backed by huge pages, which glibc takes from the environment.
    EXPECT_TRUE(ProcessEnvironment(pid).contains("GLIBC_TUNABLES=glibc.malloc.hugetlb=1"));

    // The bar estimates from the previous board's time, 5 s for the first.
    for (int tick = 0; tick < 80; ++tick) window->DF_Timer3_Timer();
    window->DF_Timer2_Timer();
    EXPECT_EQ(Bar(), 50);

    // Cancel cannot end it.
    PressButton(*window, "DF_Cancel");
    // Several polls show that a cancel just waits for the bridge; it neither ends the process nor
    // closes the window.
    for (int poll = 0; poll < 5; ++poll) window->DF_Timer2_Timer();
    EXPECT_FALSE(window->Unloaded());
    EXPECT_EQ(Label("Label1")->text(), QStringLiteral("Canceling... Please wait"));
    EXPECT_TRUE(ProcessAlive(pid));

    // The operator closes the window and stops: the bridge ends too.
    prompts.AnswerBox(MsgResult::Yes);
    window->close();
    EXPECT_TRUE(window->Unloaded());
    EXPECT_EQ(AnalysisRunning, 0);
    EXPECT_EQ(window->Bridge(), nullptr);
    // ProcessAlive would still be true for an unreaped child, so this also proves that the window
    // waited for the process it ended.
    EXPECT_FALSE(ProcessAlive(pid));
    // The 4.0 s are the 80 ticks fired above, and "Analyzed: 0" says that the board in work was
    // not counted.
    EXPECT_EQ(LogLines().last(), QStringLiteral("    DDS: 1,2 ver: xx.xx  4.0s Stopped Board: 1 Analyzed: 0"));
    // The question is the one box shown; ending the bridge on purpose must not look like a failed
    // bridge.
    EXPECT_EQ(prompts.boxes().size(), 1u);
}

// Escape and the close box ask first. While asked the run waits: a board
// finished meanwhile is taken only after a No. A Yes stops the run with the
// boards done so far kept, and says how many in the log.
TEST_F(DeepFTest, ClosingTheWindowMidRunAsksAndAStopKeepsTheBoardsDone)
{
    GenerateSet(1, 4);
    Open(0, 0);
    window->show();
    window->DF_Timer1_Timer();
    // Drives the run until it moves on from the current board or ends. It cannot use FinishRun,
    // which would carry on to the last board.
    const auto finishBoardInWork = [this] {
        const std::int16_t board = window->RunBoard;
        while (window->RunBoard == board && !window->Unloaded()) {
            if (QProcess* bridge = window->Bridge()) bridge->waitForFinished(120000);
            QCoreApplication::processEvents();
            if (window->DF_Timer2->isActive()) window->DF_Timer2_Timer();
        }
    };
    finishBoardInWork();
    ASSERT_EQ(window->RunBoard, 2);

    bool pollHeld = false;
    // This runs while the question is on the screen. It records that the poll is stopped and lets
    // the bridge finish there, so that a result is ready which must not be taken yet.
    prompts.whileOpen = [&] {
        pollHeld = !window->DF_Timer2->isActive();
        window->Bridge()->waitForFinished(120000);
        QCoreApplication::processEvents();
    };
    prompts.AnswerBox(MsgResult::No);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes straight to the window, so the test does not depend on which widget has the
    // focus.
    QCoreApplication::sendEvent(window.get(), &escape);
    // The hook refers to a local variable and would run again at the second question, so it is
    // removed after the first.
    prompts.whileOpen = nullptr;
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgStopAnalysis]);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Peltaro DDS"));
    // The second button, No, is the default, so a hasty Enter keeps the run going.
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2);
    EXPECT_TRUE(pollHeld);
    EXPECT_FALSE(window->Unloaded());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->RunBoard, 2) << "nothing taken under the question";
    EXPECT_TRUE(window->DF_Timer2->isActive());
    // The bridge has already ended under the question; after the No, its waiting result is taken
    // by the next poll and board 3 starts.
    finishBoardInWork();
    ASSERT_EQ(window->RunBoard, 3);

    prompts.AnswerBox(MsgResult::Yes);
    window->close();
    EXPECT_TRUE(window->Unloaded());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Bridge(), nullptr);
    EXPECT_EQ(AnalysisRunning, 0);
    // Boards 1 and 2 were stored before the stop. Board 3 was in work and board 4 not begun, so
    // both stay empty, which agrees with "Stopped Board: 3 Analyzed: 2" in the log.
    for (int board = 1; board <= 2; ++board) EXPECT_EQ(Tricks(board), SolverTable(BoardSet[board])) << board;
    for (int board = 3; board <= 4; ++board) EXPECT_EQ(Tricks(board), (std::array<std::uint8_t, 20>{})) << board;
    EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    EXPECT_EQ(LogLines().last(), QStringLiteral("    DDS: 1,4 ver: xx.xx  .0s Stopped Board: 3 Analyzed: 2"));
    EXPECT_EQ(prompts.boxes().size(), 2u);
}

TEST_F(DeepFTest, ABridgeThatEndsWithoutAStatusFailsTheBoardAfterAShortGrace)
{
    // Two ways to end without a report: by a signal while a cancel is pending, and by an ordinary
    // exit with code 1. The first must still be told as an error, not as a cancel.
    struct Row {
        const char* name;
        QString program;
        bool killedWhileCancelling;
        QString how;
    } rows[] = {
        {"killed", QStringLiteral(QUORVEL_BRIDGE_NEVER_ENDS), true, QStringLiteral("Ended by signal 9 (Killed)")},
        {"exit code 1", QStandardPaths::findExecutable(QStringLiteral("false")), false, QStringLiteral("Exit code: 1")},
    };
    GenerateSet(1, 3);
    for (const Row& row : rows) {
        Link(QStringLiteral("evaltwo"), row.program);
        const std::size_t boxesBefore = prompts.boxes().size();
        Open(0, 0);
        window->DF_Timer1_Timer();
        ASSERT_NE(window->Bridge(), nullptr) << row.name;
        if (row.killedWhileCancelling) {
            // With the cancel requested first, the log line below shows that a dead bridge takes
            // precedence over "Cancel Board".
            PressButton(*window, "DF_Cancel");
            ::kill(static_cast<pid_t>(window->Bridge()->processId()), SIGKILL);
        }
        ASSERT_TRUE(window->Bridge()->waitForFinished(10000)) << row.name;
        // Delivers the process's end to the window, which starts the waiting time on the manual
        // clock; without it the 499 ms below would not be measured from the end.
        QCoreApplication::processEvents();  // the end is polled at once

        // A status written just before the end would still be taken.
        clock.Advance(499);
        window->DF_Timer2_Timer();
        EXPECT_FALSE(window->Unloaded()) << row.name;
        EXPECT_EQ(prompts.boxes().size(), boxesBefore) << row.name;
        clock.Advance(1);
        window->DF_Timer2_Timer();

        ASSERT_TRUE(window->Unloaded()) << row.name;
        ASSERT_EQ(prompts.boxes().size(), boxesBefore + 1) << row.name;
        const ShownBox& box = prompts.boxes().back();
        EXPECT_EQ(box.text, QStringLiteral("The analysis program evaltwo ended without a result.\n") + row.how)
            << row.name;
        EXPECT_EQ(box.title, QStringLiteral("Peltaro DDS Error")) << row.name;
        EXPECT_EQ(box.style, MsgStyle::Critical) << row.name;
        const QStringList lines = LogLines();
        // As with the reported failures, the box reaches the log ahead of the run's closing line.
        EXPECT_EQ(lines.at(lines.size() - 2), MessageLogLine(box.text, box.title)) << row.name;
        EXPECT_EQ(lines.last(), QStringLiteral("    DDS: 1,3 ver: xx.xx  .0s Error Board: 1")) << row.name;
        for (int board = 1; board <= 3; ++board) EXPECT_EQ(Tricks(board), (std::array<std::uint8_t, 20>{})) << row.name;
        EXPECT_EQ(window->Bridge(), nullptr) << row.name;
        EXPECT_EQ(AnalysisRunning, 0) << row.name;
        window.reset();
    }
}

TEST_F(DeepFTest, ProgressOfDeepFinesseIsSeenAsSoonAsTheSettingsFileChanges)
{
    GenerateSet(1, 1);
    Link(QStringLiteral("evalone"), QStringLiteral(QUORVEL_BRIDGE_NEVER_ENDS));
    Open(0, 1);
    window->DF_Timer1_Timer();
    ASSERT_TRUE(window->DF_Timer2->isActive());
    // As evalone reports after East's third strain, under the token of its
    // start; no poll tick is fired here.
    Report(QStringLiteral("13"), RunTokenOf(window->Bridge()->processId()));
    QElapsedTimer waited;
    // Limits the wait to ten seconds, so that a change of the file that goes unnoticed fails the
    // check below instead of hanging.
    waited.start();
    while (Bar() != 40 && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(Bar(), 40);
    // A final pair leaves the bar as it was.
    Report(QStringLiteral("35"), RunTokenOf(window->Bridge()->processId()));
    // This poll is fired by hand, since waiting for a bar that must not move would prove nothing.
    window->DF_Timer2_Timer();
    EXPECT_EQ(Bar(), 40);
}

TEST_F(DeepFTest, AnalysedBoardsAreNotAnalysedAgain)
{
    GenerateSet(1, 3);
    // One nonzero result, even in the last place, marks a board as analysed.
    for (int board = 1; board <= 3; ++board) BoardSet[board].DdTricks[19] = 1;
    Open(0, 0);
    window->DF_Timer1_Timer();
    // The answer comes from the start handler itself, and the window unloads without having
    // started a bridge.
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgAllBoardsAnalysed]);
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::OkOnly | MsgStyle::Information);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Peltaro DDS Error"));
    EXPECT_TRUE(window->Unloaded());
    EXPECT_EQ(window->Bridge(), nullptr);
    EXPECT_EQ(BoardSetModified, QStringLiteral("0")) << "nothing was stored";
    // The status key was never written, which shows that the run stopped before handing anything
    // over.
    EXPECT_EQ(Handoff("Done"), QStringLiteral("(missing)"));
    // The heading is the last line: a run with nothing to do gets no closing line with engine and
    // seconds.
    EXPECT_TRUE(LogLines().last().startsWith(QStringLiteral(" Analyze: ")));
    window.reset();

    // A single board has a message of its own, different from the one for a whole set.
    Open(2, 1);
    window->DF_Timer1_Timer();
    EXPECT_EQ(prompts.boxes().back().text, Messages[MsgBoardAnalysed]);
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Deep Finesse Error"));
    EXPECT_TRUE(window->Unloaded());
}

}  // namespace

namespace {

// A run whose hand-off the store does not take starts no bridge: a "Done"
// left from an earlier board would pass for this board's result.
TEST_F(DeepFTest, ARunWhoseHandOffTheStoreDoesNotTakeStartsNoBridge)
{
    GenerateSet(1, 2);
    // The first pass blocks the store before the window opens, so the values written on opening
    // fail too. The second lets those through and blocks from the first board's status on.
    for (const bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "from the start" : "from the board's status on");
        // The optional lets each pass choose when the blocking begins; it ends with the pass,
        // after the window has been reset.
        std::optional<StoreWithoutWrites> store;
        if (fromTheStart) store.emplace(prompts);
        Open(0, 0);
        if (!fromTheStart) store.emplace(prompts);
        window->DF_Timer1_Timer();
        EXPECT_EQ(window->Bridge(), nullptr);
        EXPECT_EQ(window->StartError, 3);
        EXPECT_TRUE(window->Unloaded());
        // However many writes are refused, the operator is told once.
        EXPECT_EQ(store->BoxesTold(), 1u);
        EXPECT_TRUE(store->FileUnchanged());
        EXPECT_EQ(BoardSet[1].DdTricks, EmptyBoard.DdTricks);
        window.reset();
    }
}

}  // namespace

namespace {

// A report under another token comes from a bridge that this start did not
// make (one left from an earlier run): its progress is not shown and its
// status is not taken, even once the bridge at work has ended.
TEST_F(DeepFTest, AReportOfAnotherStartIsNeverTaken)
{
    GenerateSet(1, 1);
    // A bridge that never reports leaves the test in full control of what appears under which
    // token.
    Link(QStringLiteral("evalone"), QStringLiteral(QUORVEL_BRIDGE_NEVER_ENDS));
    Open(0, 1);
    window->DF_Timer1_Timer();
    ASSERT_NE(window->Bridge(), nullptr);
    const qint64 pid = window->Bridge()->processId();
    const QString token = RunTokenOf(pid);
    // An empty token would make the comparisons below meaningless, so the test stops here.
    ASSERT_FALSE(token.isEmpty());
    EXPECT_TRUE(ProcessEnvironment(pid).contains("QUORVEL_ANALYSIS_RUNNER=" +
                                                 QByteArray::number(QCoreApplication::applicationPid())));

    // The foreign token is the right one with a digit added, so a comparison of beginnings alone
    // would wrongly accept it.
    Report(QStringLiteral("13"), token + QStringLiteral("0"));
    window->DF_Timer2_Timer();
    EXPECT_EQ(Bar(), 0);
    Report(QStringLiteral("13"), token);
    window->DF_Timer2_Timer();
    EXPECT_EQ(Bar(), 40);

    // Finished, as an earlier run's bridge would say, just before this one ends.
    Report(QStringLiteral("99"), QStringLiteral("1-1-0000000000000000"));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(window->Bridge()->waitForFinished(10000));
    // The first poll sees that the bridge has ended and starts the 500 ms grace; the second, after
    // the clock has moved, gives the board up.
    window->DF_Timer2_Timer();
    clock.Advance(500);
    window->DF_Timer2_Timer();
    ASSERT_TRUE(window->Unloaded());
    EXPECT_EQ(Tricks(1), (std::array<std::uint8_t, 20>{}));
    EXPECT_EQ(BoardSetModified, QStringLiteral("0"));
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_TRUE(
        prompts.boxes()[0].text.startsWith(QStringLiteral("The analysis program evalone ended without a result.")));
}

// A full disk while the bridge works: it cannot leave its results, says so by
// its exit code, and the box names the settings file.
TEST_F(DeepFTest, ABridgeThatCannotLeaveItsResultsNamesTheSettingsFile)
{
    GenerateSet(1, 2);
    Open(0, 0);
    // Writes the status before the size is measured, so that the runner's own "00" needs no
    // further room under the limit.
    ASSERT_TRUE(SaveSetting(Section, QStringLiteral("Done"), QStringLiteral("00")));
    {
        // The runner's own writes fit; the bridge's further values do not.
        const FileSizeLimit full(static_cast<rlim_t>(QFileInfo(SettingsFilePath()).size()));
        // The bridge must be started inside this block, because a child process keeps the file
        // size limit in force when it was started. The test's own limit needs to last no longer
        // than that.
        window->DF_Timer1_Timer();
    }
    ASSERT_NE(window->Bridge(), nullptr);
    ASSERT_TRUE(window->Bridge()->waitForFinished(120000));
    // The same two polls as for other silent bridges, with the grace of 500 ms between them.
    window->DF_Timer2_Timer();
    clock.Advance(500);
    window->DF_Timer2_Timer();

    ASSERT_TRUE(window->Unloaded());
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QStringLiteral("The analysis program evaltwo ended without a result.\n") +
                  SettingsNotWrittenText(QStringLiteral("evaltwo could not leave its results there")));
    EXPECT_TRUE(prompts.boxes()[0].text.contains(SettingsFilePath()));
    EXPECT_EQ(LogLines().last(), QStringLiteral("    DDS: 1,2 ver: xx.xx  .0s Error Board: 1"));
    EXPECT_EQ(Tricks(1), (std::array<std::uint8_t, 20>{}));
    // The status is still the runner's: the failed write left no part of the bridge's report
    // behind.
    EXPECT_EQ(Handoff("Done"), QStringLiteral("00"));
}

// The program killed, or ended by SIGTERM, while its bridge works: the bridge
// goes with it, and writes nothing that the next run would read.
TEST_F(DeepFTest, TheBridgeEndsWithTheProgramThatStartedIt)
{
    Link(QStringLiteral("libdf_main.so"), QStringLiteral(QUORVEL_FAKE_ENGINE_FOLDER "/libdf_main.so"));
    const QString engineLog = QDir::homePath() + QStringLiteral("/engine log.txt");
    qputenv("QUORVEL_FAKE_ENGINE_LOG", QFile::encodeName(engineLog));
    // SIGKILL cannot be caught, so in that round the bridge's end cannot rest on any cleanup by
    // the program; SIGTERM covers the ordinary request to end.
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        // A log left from the first round would satisfy the wait for the engine before the second
        // bridge had got that far.
        QFile::remove(engineLog);
        // North's no-trump done, then a search that does not end.
        EngineScript({"", Taken, Classes("gbbbbbbbbbbbb"), "@hang"});
        QProcess quorvel;
        // The runner is a separate program because it has to be killed; it prints its bridge's
        // process id as a line on its output.
        quorvel.start(QStringLiteral(QUORVEL_ANALYSIS_RUNNER_PROBE), {program, QStringLiteral("1")});
        ASSERT_TRUE(quorvel.waitForStarted(10000));
        // The timer is not restarted, so the three waits of a round share one limit of 30 seconds.
        QElapsedTimer waited;
        waited.start();
        while (!quorvel.canReadLine() && waited.elapsed() < 30000) quorvel.waitForReadyRead(100);
        const qint64 bridge = quorvel.readLine().trimmed().toLongLong();
        ASSERT_GT(bridge, 0) << quorvel.readAllStandardError().toStdString();
        // At work: its first strain reported under its token, deep in the
        // engine's search of the next.
        while (!FileBytes(engineLog).contains("inputDeal7SN") && waited.elapsed() < 30000) QThread::msleep(5);
        ASSERT_TRUE(FileBytes(engineLog).contains("inputDeal7SN"));
        EXPECT_FALSE(ProcessEnded(bridge));
        // "01" is no finished hand and one finished strain, North's no-trump, and is what must
        // still stand there after the kill.
        EXPECT_EQ(Handoff("Done"), QStringLiteral("01"));
        // Ties the status to this round's bridge; the first round leaves the same "01" in the
        // file.
        EXPECT_EQ(Handoff("Run_token"), RunTokenOf(bridge));

        ::kill(static_cast<pid_t>(quorvel.processId()), signal);
        ASSERT_TRUE(quorvel.waitForFinished(10000));
        while (!ProcessEnded(bridge) && waited.elapsed() < 30000) QThread::msleep(5);
        // The bridge is no child of this test and cannot be waited for, and a zombie must count as
        // ended, so the check goes through /proc.
        EXPECT_TRUE(ProcessEnded(bridge));
        EXPECT_EQ(Handoff("Done"), QStringLiteral("01"));
        // Neither a result nor a new status was written on the way out, so a later run finds
        // nothing to mistake for its own.
        EXPECT_EQ(Handoff("Result"), QStringLiteral("(missing)"));
        // Reached with a live bridge just when the check above has failed; it keeps a hanging
        // process from outliving the test.
        if (!ProcessEnded(bridge)) ::kill(static_cast<pid_t>(bridge), SIGKILL);
    }
    qunsetenv("QUORVEL_FAKE_ENGINE_LOG");
}

}  // namespace
