// The main window: start-up, second starts, commands, event boxes, closing.
#include "core/board_set.h"
#include "core/deal_fixtures.h"
#include "core/history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/pending_request.h"
#include "core/screens.h"
#include "core/set_statistics.h"
#include "core/startup.h"
#include "generator/entropy_pool.h"
#include "generator/log_lines.h"
#include "generator/shuffle.h"
#include "link/machine_link.h"
#include "main_window/main_menu.h"
#include "main_window/single_instance.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "simulator/simulated_machine.h"
#include "support/main_window_test.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <random>

namespace {

// A screen that records what it saw when it opened and closes at once.
struct ScreenVisit {
    // Taken from the program's globals while the screen is up, since the command that opened it
    // may have changed them again by the time the test looks.
    QString name;
    std::int16_t readMode;
    std::uint8_t sortMode;
    bool timerRunning;
    bool linkOpen;
};

// Lets the socket traffic between two instances through; `done` ends it early.
template <typename Done>
void PumpSockets(Done done)
{
    // `done` is asked before each round of events, so a condition that already holds costs
    // nothing. Running out of the half second is not reported: the caller must check the outcome
    // itself. A `done` that always answers false waits the full time, which shows that nothing
    // more arrives.
    QElapsedTimer bound;
    bound.start();
    while (!done() && bound.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class MainMenuTest : public MainWindowTest {
protected:
    void RecordScreen(const QString& name)
    {
        RegisterScreen(name, [this, name](QWidget* parent) {
            auto* screen = new QDialog(parent);
            // The dialog is the timer's context object, so the call is dropped if the dialog is
            // destroyed before the event loop gets to it.
            QTimer::singleShot(0, screen, [this, name, screen] {
                visits.push_back({name, ReadMode, SortMode, window->Timer2mm->isActive(), UsbHandle != -1});
                // The hook runs after the visit is stored and before the link is closed, so it can
                // look at `visits.back()` and still finds the machine link as the command left it.
                if (onScreenOpen) onScreenOpen();
                CloseMachineLink();
                screen->reject();
            });
            return screen;
        });
    }

    // Finds a child of the window by object name and type together. The result is null when either
    // does not match, and the tests use it unchecked, so a renamed control has to be renamed here
    // too.
    template <typename T>
    T* Control(const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    std::vector<ScreenVisit> visits;
    std::function<void()> onScreenOpen;
};

TEST_F(MainMenuTest, StartUpAsANewcomer)
{
    // Has to come before Start, because the visibility of the menu entries checked below is
    // settled by the time Start returns.
    StandInBuildSwitchesForTesting(BuildSwitchValues{});  // as shipped
    Start();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Control<QLabel>("lblVersion")->text(), QStringLiteral("Quorvel  ver: ") + ProgramVersion);
    EXPECT_FALSE(ProgramVersion.isEmpty());
    EXPECT_FALSE(Control<QAction>("menuSort")->isVisible());
    EXPECT_FALSE(Control<QAction>("menuPoker")->isVisible());
    EXPECT_FALSE(Control<QAction>("Read_Service_File")->isVisible());
    EXPECT_TRUE(window->Timer2mm->isActive());
    EXPECT_EQ(UsbHandle, -1);
    // Current board 1 with last board 0 is how an empty set looks; other tests set FirstBoard and
    // LastBoard to 1 to have a set at all.
    EXPECT_EQ(CurrentBoard, 1);
    EXPECT_EQ(LastBoard, 0);

    EXPECT_TRUE(QDir(QDir::homePath() + QStringLiteral("/Quorvel_Data")).exists());
    EXPECT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/Quorvel_Data/history1.dat")));
    EXPECT_TRUE(LogFilePath.endsWith(QStringLiteral("/Quorvel_Data/Log_2026_12.txt")));
    const QStringList lines = LogLines();
    // ASSERT rather than EXPECT, since the lines are indexed below. One start writes exactly
    // three: a separator, the time, and the start-up parameters.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("---"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Start ")));
    EXPECT_EQ(ProgramVersion, QStringLiteral("4.54"));
    // The line carries both halves of the congruential generator's state, so it must be written
    // after they are seeded.
    EXPECT_EQ(
        lines[2],
        QStringLiteral("   Start up parameters: %1,%2  %3  ").arg(LcgStateHigh).arg(LcgStateLow).arg(ProgramVersion));
    // `mid(0, 1)` gives an empty list when no text was written, so the comparison fails cleanly
    // instead of indexing into nothing.
    EXPECT_EQ(statusTexts.mid(0, 1), QStringList{QStringLiteral("Loading...")});
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Ready"));

    // Random state: the congruential generator from the cursor and the date,
    // a fresh pool saved at once with the cursor in its last two bytes.
    EXPECT_EQ(LcgStateLow, ((300 * 256 + 200) | 1) & 65535);
    // The high half is a day count, 6925 for this clock date, so it changes once a day and not
    // with each start.
    EXPECT_EQ(LcgStateHigh, QDate(2008, 1, 1).daysTo(QDate(2026, 12, 17)));
    const QString stored = GetSetting(QStringLiteral("Init_settings"), QStringLiteral("Seedm"), {});
    // Two characters stand for one byte, so 128 characters hold the 64 bytes SeedPool[1] to
    // SeedPool[64]. The first 124 cover 62 bytes; the last two bytes hold the cursor and are
    // checked one by one in the live pool.
    ASSERT_EQ(stored.size(), 128);
    EXPECT_EQ(stored.left(124), SeedPoolText().left(124));
    EXPECT_EQ(SeedPool[63], 200);
    // Only the low byte of the x position fits: 300 & 255 = 44.
    EXPECT_EQ(SeedPool[64], 300 & 255);
    EXPECT_EQ(SeedCounter, 16);
    EXPECT_EQ(Deck[52], 52);
}

TEST_F(MainMenuTest, StartUpBuildsTheTablesItReads)
{
    // As a process finds them before its start-up.
    Messages.fill(QString());
    // These tables are globals that outlive a window, so an earlier test in the same process may
    // have filled them. Unless they are emptied here, the checks below would pass even if Start
    // built nothing.
    RankLetters.clear();
    CardRankChar.fill(0);
    ShapePatternCount = 0;
    BoardCodeTable.fill(0);
    Start();
    EXPECT_FALSE(Messages[MsgAlreadyRunning].isEmpty());
    EXPECT_EQ(RankLetters, QStringLiteral("AKQJT98765432"));
    EXPECT_EQ(CardRankChar[14], 'A');
    EXPECT_EQ(ShapePatternCount, 39);
    EXPECT_EQ(BoardCodeTable[240], 70);
}

TEST_F(MainMenuTest, StartLineUsesTheGeneralDateFormat)
{
    // The default locale belongs to the whole process. It is set before Start, which writes the
    // line, and put back right after it so that later tests do not inherit it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    clock.Set(QDateTime(QDate(2026, 12, 17), QTime(1, 59, 12)));
    Start();
    QLocale::setDefault(QLocale::system());
    // The expected text has a twelve-hour clock and no leading zero on the hour. `value(1)` yields
    // an empty string if the line is missing, so the test fails without an index error.
    EXPECT_EQ(LogLines().value(1), QStringLiteral("Start 12/17/2026 1:59:12 AM"));
}

TEST_F(MainMenuTest, CommandLineBoardFileIsLoadedAfterTheStartLines)
{
    QStringList loaded;
    // Stands in for the real load. It notes the requested name and empties it, and checks from
    // inside the call that the three start lines are already in the log.
    SetLoadCommand([&](MainWindowView&) {
        loaded << RequestedBoardFile;
        EXPECT_EQ(LogLines().size(), 3);
        RequestedBoardFile.clear();
    });
    // The folder name contains a space: the path must arrive as one argument and is logged in
    // quotes.
    Start({QStringLiteral("quorvel"), QStringLiteral("/home/op/My Sets/club.pbn")});
    EXPECT_EQ(loaded, QStringList{QStringLiteral("/home/op/My Sets/club.pbn")});
    EXPECT_TRUE(LogLines()[2].endsWith(QStringLiteral("  \"/home/op/My Sets/club.pbn\"")));
}

// The program moves into its data folder at start-up; a path given relative
// to the folder it was started in still names the same file, also when a
// second start started elsewhere hands it over.
TEST_F(MainMenuTest, RelativePathsAreTakenFromTheStartFolder)
{
    QStringList loaded;
    SetLoadCommand([&](MainWindowView&) {
        loaded << RequestedBoardFile;
        RequestedBoardFile.clear();
    });
    const QString home = QDir::homePath();
    // Only the first argument after the program name is taken as the file, while the log line
    // below shows both.
    Start({QStringLiteral("quorvel"), QStringLiteral("sets/club.pbn"), QStringLiteral("--later")});
    EXPECT_EQ(loaded, QStringList{home + QStringLiteral("/sets/club.pbn")});
    // The log shows the command line as it was given.
    EXPECT_TRUE(LogLines()[2].endsWith(QStringLiteral("  \"sets/club.pbn\" \"--later\"")))
        << LogLines()[2].toStdString();

    // PumpSockets processes timer events as well. A running request timer could take the forwarded
    // request and set PendingRequest back to 0 before it is checked.
    window->Timer2mm->stop();
    QDir().mkpath(home + QStringLiteral("/other"));
    // The folder has to exist before it can become the current one. From here on the second start
    // has another start folder than the first, whose window is still up in the same process.
    QDir::setCurrent(home + QStringLiteral("/other"));
    MainMenu second;
    // False means that this window is not to run as the program: another instance is there and has
    // been given the file.
    EXPECT_FALSE(second.Form_Load({QStringLiteral("quorvel"), QStringLiteral("../sets/next.pbn")}));
    PumpSockets([] { return PendingRequest != 0; });
    EXPECT_EQ(PendingRequest, 1);
    // The relative path is joined to the second start's folder without being tidied, so the `..`
    // stays in it. The receiver gets an absolute path and need not know where the sender was
    // started.
    EXPECT_EQ(RequestedBoardFile, home + QStringLiteral("/other/../sets/next.pbn"));
}

TEST_F(MainMenuTest, CommandLineFirmwareFileRunsMaintenance)
{
    bool loaded = false;
    SetLoadCommand([&](MainWindowView&) { loaded = true; });
    // A machine interface that lists no serial numbers, so no machine is found. It is put in place
    // before Start because Start itself runs the maintenance command for a firmware file.
    SimulatedMachine machine({.serials = {}});
    SetMachineApiForTesting(&machine);
    // The mixed-case ending does not keep the file from being taken as firmware: the load command
    // is not called.
    Start({QStringLiteral("quorvel"), QStringLiteral("/fw/Quorvel_291.aDc")});
    // The interface points to a local object, so it is taken back before the test returns and the
    // object goes out of scope.
    SetMachineApiForTesting(nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(FirmwareRequested, 1);
    // No machine present: the maintenance command shows nothing and the request waits.
    EXPECT_EQ(RequestedFirmwareFile, QStringLiteral("/fw/Quorvel_291.aDc"));
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(MainMenuTest, SecondStartForwardsItsFileAndTheTimerLoadsTheFirst)
{
    QStringList loaded;
    // The name came with the request, so loading must not ask the operator for one; the check for
    // file dialogs runs at the moment of the load.
    SetLoadCommand([&](MainWindowView&) {
        loaded << RequestedBoardFile;
        EXPECT_TRUE(prompts.fileDialogs().empty());
        RequestedBoardFile.clear();
    });
    Start();
    window->Timer2mm->stop();  // the test fires the ticks itself

    // Each second window lives for one pass only. On the second pass PendingRequest is already
    // set, so the pump returns at once and proves nothing about the second file.
    for (const char* path : {"/sets/first.pbn", "/sets/second.pbn"}) {
        MainMenu second;
        EXPECT_FALSE(second.Form_Load({QStringLiteral("quorvel"), QString::fromLatin1(path)}));
        PumpSockets([] { return PendingRequest != 0; });
    }
    // Gives the second file the whole half second to arrive, so that the checks below show what
    // becomes of it and not merely that it was late.
    PumpSockets([] { return false; });
    EXPECT_EQ(PendingRequest, 1);
    window->Timer2mm_Timer();
    EXPECT_EQ(loaded, QStringList{QStringLiteral("/sets/first.pbn")});
    EXPECT_EQ(PendingRequest, 0);
    // The first request was taken by the tick before. Another tick loads nothing, which shows that
    // a file forwarded while a request was waiting is dropped and not queued.
    window->Timer2mm_Timer();
    EXPECT_EQ(loaded.size(), 1);
}

TEST_F(MainMenuTest, SecondStartWithoutAFileSaysTheProgramRuns)
{
    Start();
    // Kept to show that the refused start leaves the log alone: it adds neither a separator nor a
    // start line.
    const QStringList linesBefore = LogLines();
    MainMenu second;
    EXPECT_FALSE(second.Form_Load({QStringLiteral("quorvel")}));
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Application Start Error"));
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgAlreadyRunning]);
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Critical);
    EXPECT_EQ(LogLines(), linesBefore);
    // Without a file there is nothing to hand over, so the running window gets no request to act
    // on.
    EXPECT_EQ(PendingRequest, 0);
}

TEST_F(MainMenuTest, RequestTimerSamplesTheCursorOnlyOnDiagonalMoves)
{
    Start();
    window->Timer2mm_Timer();  // the first sample counts from (0, 0)
    SeedCounter = 0;
    // Only x differs from the position sampled before, so this move adds nothing to the pool. The
    // next one changes both x and y and is taken.
    cursor = {301, 200};
    window->Timer2mm_Timer();
    EXPECT_EQ(SeedCounter, 0);
    cursor = {302, 201};
    window->Timer2mm_Timer();
    EXPECT_EQ(SeedCounter, 8);
    // One accepted sample puts one byte into the pool, made of the low four bits of each
    // coordinate: 302 & 15 = 14 and 201 & 15 = 9 give 14 * 16 + 9 = 233. The counter rises by 8
    // for it.
    EXPECT_EQ(SeedPool[64], (302 & 15) * 16 + (201 & 15));
}

TEST_F(MainMenuTest, ActivationNotesTheTimeAndFocusesTheEventName)
{
    Start();
    clock.Set(QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9, 250)));
    window->Form_Activate();
    // Milliseconds since midnight: 14:05:09.250 is 50709 seconds and 250 ms, so 50709250. The date
    // plays no part.
    EXPECT_EQ(ActivationTimeMs, ((14 * 60 + 5) * 60 + 9) * 1000 + 250);
    EXPECT_EQ(window->focusWidget(), Control<QLineEdit>("txtEventName"));
}

// Switching to another program and back leaves the operator's typing where
// it was; a screen closing over the main window sends the focus back to the
// event name and notes the time.
TEST_F(MainMenuTest, ActivationRunsWhenAScreenClosesNotOnEverySwitch)
{
    Start();
    RecordScreen(QStringLiteral("Edit"));
    const std::int32_t atStart = ActivationTimeMs;
    // Start has already run one activation, at the fixture's clock time of 14:05:09. This is the
    // value that must survive the switch below.
    EXPECT_EQ(atStart, ((14 * 60 + 5) * 60 + 9) * 1000);
    QLineEdit* site = Control<QLineEdit>("txtEventSite");
    site->setFocus();
    // The clock is moved on first, so that an activation running by mistake would leave a
    // different time and be noticed.
    clock.Set(QDateTime(QDate(2026, 12, 17), QTime(14, 6, 0)));

    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // Sets Qt's own idea of the active window in addition to asking the window system, which may
    // be slow to grant the request or may not grant it.
    QApplication::setActiveWindow(&elsewhere);
    QCoreApplication::processEvents();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    // Makes sure the switch back took place; otherwise the unchanged focus and time would prove
    // nothing.
    EXPECT_TRUE(window->isActiveWindow());
    EXPECT_EQ(window->focusWidget(), site);
    EXPECT_EQ(ActivationTimeMs, atStart);

    PressButton(*window, "menuEdit");
    EXPECT_EQ(visits.size(), 1u);
    EXPECT_EQ(window->focusWidget(), Control<QLineEdit>("txtEventName"));
    // 14:06:00 is 846 minutes, so 50760000 ms: the time at which the screen closed, not the time
    // of the start.
    EXPECT_EQ(ActivationTimeMs, (14 * 60 + 6) * 60 * 1000);
}

TEST_F(MainMenuTest, ShowStatButtonSwitchesTheDetailedPanel)
{
    Start();
    FirstBoard = 1;
    LastBoard = 2;
    for (int n = 1; n <= 2; ++n) {
        // Gives each card to the seat numbered like its suit, the same in both boards. Hands
        // therefore repeat completely from one board to the next, which yields the extreme figures
        // expected below: 13 cards and 100%.
        for (int card = 1; card <= 52; ++card) BoardSet[n].Holder[card] = CardSuit[card];
        // The holders are written directly into the set, so the figures of each board have to be
        // worked out here before the panel is shown.
        ComputeBoardStats(BoardSet[n]);
    }
    auto* button = Control<QPushButton>("ShowStat");
    auto* shapes = Control<QTreeWidget>("lbxShapes");
    PressButton(button);
    // The ampersand marks the shortcut letter in Qt. It is part of the text that is compared, and
    // the letter stays the same in both states.
    EXPECT_EQ(button->text(), QStringLiteral("Hide S&tatistics"));
    EXPECT_GT(shapes->topLevelItemCount(), 0);
    EXPECT_EQ(Control<QLineEdit>("txtInDeals")->text(), QStringLiteral("13, 2N:1N"));
    EXPECT_EQ(Control<QLineEdit>("txtMaxFreq")->text(), QStringLiteral("100% A\u2660 N"));

    PressButton(button);
    EXPECT_EQ(button->text(), QStringLiteral("Show S&tatistics"));
    EXPECT_EQ(shapes->topLevelItemCount(), 0);
    // Hiding takes away the detailed figures only; the number of completed boards stays on view.
    EXPECT_EQ(Control<QLineEdit>("txtCompleted")->text(), QStringLiteral("2"));
    EXPECT_TRUE(Control<QLineEdit>("txtInDeals")->text().isEmpty());
}

// On a fresh start, in the font at hand or a larger one, the lists show
// their headings whole and the hand statistics show every column within the
// list, none behind its edge; the panel has its width from the start, so a
// set that fills it does not widen the window.
TEST_F(MainMenuTest, FreshStatisticsListsShowEveryColumnWhole)
{
    // Kept outside the loop so that the second scale is applied to the original size and not to an
    // already enlarged one.
    const QFont font = QApplication::font();
    for (double scale : {1.0, 1.6}) {
        SCOPED_TRACE(scale);
        QFont scaled = font;
        scaled.setPointSizeF(font.pointSizeF() * scale);
        // Set before Start, so that the window is built and its columns are measured in this font.
        QApplication::setFont(scaled);
        Start();
        for (const char* name : {"HandStat", "lbxShapes"}) {
            auto* list = Control<QTreeWidget>(name);
            ASSERT_EQ(list->topLevelItemCount(), 0) << name;
            const QFontMetrics metrics(list->header()->font());
            // Headings are drawn in the header's font, which may differ from the list's own. Four
            // pixels are asked for beyond the bare text width.
            for (int column = 0; column < list->columnCount(); ++column)
                EXPECT_GE(list->columnWidth(column), metrics.horizontalAdvance(list->headerItem()->text(column)) + 4)
                    << name << " column " << column;
        }
        auto* hands = Control<QTreeWidget>("HandStat");
        // No column lies behind the list's edge, to be scrolled to.
        const auto everyColumnShows = [hands] {
            // Lets pending layout work finish first, since the positions read below may otherwise
            // be those from before it. Columns run from left to right, so it is enough that the
            // right edge of the last one lies within the viewport.
            QCoreApplication::processEvents();
            const int last = hands->columnCount() - 1;
            return hands->header()->sectionViewportPosition(last) + hands->columnWidth(last) <=
                   hands->viewport()->width();
        };
        EXPECT_TRUE(everyColumnShows());
        EXPECT_LT(hands->geometry().right(), Control<QTreeWidget>("lbxShapes")->geometry().left());

        // Taken while the lists are still empty and compared after they are filled, so a panel
        // that grows with its contents would show up as a wider window.
        const int width = window->width();
        std::mt19937 random(5);
        SetBoards(1, RandomDeals(random, 26));
        ShowStatistics = 1;
        window->ShowSetStatistics();
        EXPECT_TRUE(everyColumnShows());
        EXPECT_EQ(window->width(), width);
        // The window and the history file are released before the next pass calls Start again, and
        // the font is put back so that neither the next pass nor a later test starts from the
        // enlarged one.
        window.reset();
        CloseHistory();
        QApplication::setFont(font);
    }
}

TEST_F(MainMenuTest, StatisticsListsShowEveryValueWhole)
{
    Start();
    // A fixed seed gives the same deals on every run, so a column that is too narrow fails each
    // time and not now and then.
    std::mt19937 random(11);
    SetBoards(1, RandomDeals(random, 40));
    ShowStatistics = 1;
    window->ShowSetStatistics();
    for (const char* name : {"HandStat", "lbxShapes"}) {
        auto* list = Control<QTreeWidget>(name);
        ASSERT_GT(list->topLevelItemCount(), 0) << name;
        const QFontMetrics metrics(list->font());
        for (int column = 0; column < list->columnCount(); ++column) {
            // Starts from the heading and then takes in every row, so the column must hold the
            // widest of them all with four pixels to spare.
            int widest = metrics.horizontalAdvance(list->headerItem()->text(column));
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(list->topLevelItem(row)->text(column)));
            EXPECT_GE(list->columnWidth(column), widest + 4) << name << " column " << column;
        }
        // No column lies behind the edge, to be scrolled to.
        const int last = list->columnCount() - 1;
        EXPECT_LE(list->header()->sectionViewportPosition(last) + list->columnWidth(last), list->viewport()->width())
            << name;
    }
    // The two lists still stand side by side within the window.
    const QRect hands = Control<QTreeWidget>("HandStat")->geometry();
    const QRect shapes = Control<QTreeWidget>("lbxShapes")->geometry();
    EXPECT_LT(hands.right(), shapes.left());
    EXPECT_LE(shapes.right(), window->width());
}

// The status line keeps its text until the program writes another: the
// mouse over the menu bar (a status tip, empty here) clears the status bar's
// passing message, which must not be where the text stands.
TEST_F(MainMenuTest, TheStatusLineKeepsItsTextWhenTheMouseCrossesTheMenuBar)
{
    // Made directly and not through Start: the test reads what the status bar itself shows instead
    // of the recorded `statusTexts`.
    window = std::make_unique<MainMenu>();
    window->show();
    QStatusBar* bar = window->statusBar();
    // Collects the text from both places where it could stand, the passing message and the visible
    // labels. Comparing with a one-element list thus also rules out the same text showing twice.
    const auto shown = [bar] {
        QStringList texts;
        if (!bar->currentMessage().isEmpty()) texts << bar->currentMessage();
        for (const QLabel* field : bar->findChildren<QLabel*>())
            if (field->isVisible() && !field->text().isEmpty()) texts << field->text();
        return texts;
    };
    ShowStatus(QStringLiteral("Boards loaded: 8"));
    ASSERT_EQ(shown(), QStringList{QStringLiteral("Boards loaded: 8")});
    for (QAction* title : window->menuBar()->actions()) {
        if (!title->isVisible()) continue;
        // Sends the same status tip event as the mouse resting on the title. Hidden titles are
        // skipped because the mouse cannot reach them.
        title->showStatusText(window->menuBar());
        EXPECT_EQ(shown(), QStringList{QStringLiteral("Boards loaded: 8")}) << title->text().toStdString();
    }
    ShowStatus(QStringLiteral("Ready"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Ready")});
}

TEST_F(MainMenuTest, DealWithoutASetIsRefusedWithoutTheLink)
{
    Start();
    RecordScreen(QStringLiteral("DealinProg"));
    // Start has written its own texts, which would otherwise come before those of the command.
    statusTexts.clear();
    PressButton(*window, "menuDeal");
    // The refusal goes to the status line as well as to the box, and the command ends with "Ready"
    // on this path too.
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Dealing"), Messages[MsgNoBoardSet], QStringLiteral("Ready")}));
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Dealing Error"));
    EXPECT_EQ(prompts.boxes()[0].style, MsgStyle::Critical);
    EXPECT_TRUE(visits.empty());
    EXPECT_TRUE(window->Timer2mm->isActive());
}

TEST_F(MainMenuTest, ReadAndPrintWithoutASetAreRefusedToo)
{
    Start();
    RecordScreen(QStringLiteral("DealinProg"));
    RecordScreen(QStringLiteral("HandRecord"));
    struct Case {
        // The commands are called as member functions rather than through their buttons. Print
        // differs from Read in that it writes no text of its own before the refusal.
        void (MainMenu::*command)();
        const char* title;
        QStringList statuses;
    };
    const Case cases[] = {
        {&MainMenu::menuRead_Click,
         "Reading Error",
         {QStringLiteral("Reading"), Messages[MsgNoBoardSet], QStringLiteral("Ready")}},
        {&MainMenu::menuPrint_Click, "Printing Error", {Messages[MsgNoBoardSet], QStringLiteral("Ready")}},
    };
    for (const Case& c : cases) {
        statusTexts.clear();
        (window.get()->*c.command)();
        EXPECT_EQ(statusTexts, c.statuses) << c.title;
        // The boxes pile up over the cases, so the last one belongs to the command just run.
        EXPECT_EQ(prompts.boxes().back().title, QString::fromLatin1(c.title));
        EXPECT_EQ(prompts.boxes().back().text, Messages[MsgNoBoardSet]);
    }
    EXPECT_TRUE(visits.empty());
}

TEST_F(MainMenuTest, ScreensWithoutTheLinkAndTheTimerTheyLeave)
{
    SimulatedMachine machine;
    SetMachineApiForTesting(&machine);
    // Brings up the service-file entry, which is hidden with the default switches and is pressed
    // below.
    StandInBuildSwitchesForTesting(BuildSwitchValues{.serviceLevel = 1});
    Start();
    for (const char* name : {"Edit", "HandRecord", "Read_Service", "Maintenance"})
        RecordScreen(QString::fromLatin1(name));
    // A set of one board, since Print would otherwise be refused before its screen opens.
    FirstBoard = LastBoard = 1;
    statusTexts.clear();
    PressButton(*window, "menuEdit");
    PressButton(*window, "menuPrint");
    PressButton(*window, "Read_Service_File");
    PressButton(*window, "cmdMaintenance");
    // Taken back before the first ASSERT, which leaves the test at once on failure and would keep
    // a pointer to the local machine.
    SetMachineApiForTesting(nullptr);

    ASSERT_EQ(visits.size(), 4u);
    EXPECT_FALSE(visits[0].timerRunning);
    EXPECT_FALSE(visits[0].linkOpen);
    EXPECT_FALSE(visits[1].timerRunning);
    EXPECT_TRUE(visits[2].timerRunning);  // the service-file viewer leaves forwarded requests on
    EXPECT_TRUE(visits[3].linkOpen);
    EXPECT_FALSE(visits[3].timerRunning);
    // Only Edit and Print write to the status line. The service-file viewer and maintenance leave
    // it as it was.
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Edit Board"), QStringLiteral("Ready"),
                                        QStringLiteral("Printing"), QStringLiteral("Ready")}));
    EXPECT_TRUE(window->Timer2mm->isActive());
}

TEST_F(MainMenuTest, ReadWhileAnalysingShowsOnlyTheBox)
{
    Start();
    statusTexts.clear();
    AnalysisRunning = 1;
    // Set to a known value so that the check below can tell that the refusal comes before the
    // command switches to reading.
    ReadMode = 0;
    PressButton(*window, "menuRead");
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Read Error"));
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgBusyAnalysing]);
    EXPECT_EQ(ReadMode, 0);
    EXPECT_TRUE(statusTexts.isEmpty());
    AnalysisRunning = 0;
}

TEST_F(MainMenuTest, MachineCommandsOpenTheLinkAndTheirScreen)
{
    SimulatedMachine machine;
    SetMachineApiForTesting(&machine);
    StandInBuildSwitchesForTesting(BuildSwitchValues{.pokerEnabled = 1, .sortEnabled = 1});
    Start();
    RecordScreen(QStringLiteral("DealinProg"));
    RecordScreen(QStringLiteral("Poker"));
    FirstBoard = LastBoard = 1;
    AnalysisRunning = 1;  // dealing goes on while an analysis runs

    PressButton(*window, "menuSort");
    PressButton(*window, "menuDeal");
    PressButton(*window, "menuPoker");
    // Reading is refused during an analysis, unlike the three commands before it, so the flag has
    // to be cleared first.
    AnalysisRunning = 0;
    PressButton(*window, "menuRead");
    SetMachineApiForTesting(nullptr);

    ASSERT_EQ(visits.size(), 4u);
    // Sorting opens the same screen as dealing and is told apart by SortMode alone. The next visit
    // shows that Deal sets it back to 0, and the last that Read differs only by ReadMode.
    EXPECT_EQ(visits[0].sortMode, 1);
    EXPECT_EQ(visits[1].sortMode, 0);
    EXPECT_EQ(visits[1].readMode, 0);
    EXPECT_EQ(visits[2].name, QStringLiteral("Poker"));
    EXPECT_EQ(visits[3].readMode, 1);
    for (const ScreenVisit& visit : visits) {
        EXPECT_TRUE(visit.linkOpen) << visit.name.toStdString();
        // Only the poker screen leaves the request timer running.
        EXPECT_EQ(visit.timerRunning, visit.name == QStringLiteral("Poker")) << visit.name.toStdString();
    }
    EXPECT_TRUE(window->Timer2mm->isActive());
    EXPECT_EQ(UsbHandle, -1);
}

// Over the poker screen a forwarded firmware file waits: the maintenance
// screen would take over the link the poker screen deals on, and close it.
TEST_F(MainMenuTest, AFirmwareRequestWaitsForThePokerScreenToClose)
{
    SimulatedMachine machine;
    SetMachineApiForTesting(&machine);
    StandInBuildSwitchesForTesting(BuildSwitchValues{.pokerEnabled = 1});
    Start();
    RecordScreen(QStringLiteral("Poker"));
    RecordScreen(QStringLiteral("Maintenance"));
    onScreenOpen = [this] {
        // The hook runs for every recorded screen, so it must leave the maintenance screen alone,
        // or opening that would raise a new request.
        if (visits.back().name != QStringLiteral("Poker")) return;
        PendingRequest = 2;
        // The tick is fired by hand while the poker screen is open and its link is still up,
        // exactly when a request must not be taken.
        window->Timer2mm_Timer();
    };
    PressButton(*window, "menuPoker");
    ASSERT_EQ(visits.size(), 1u);
    // The tick neither opened maintenance nor dropped the request: 2, the firmware request, is
    // still waiting for the next tick.
    EXPECT_EQ(PendingRequest, 2);
    onScreenOpen = nullptr;
    window->Timer2mm_Timer();
    SetMachineApiForTesting(nullptr);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[1].name, QStringLiteral("Maintenance"));
    EXPECT_EQ(PendingRequest, 0);
}

// A machine command whose screen cannot be made closes the link it opened,
// so that the next command opens it afresh.
TEST_F(MainMenuTest, LinkIsClosedWhenTheScreenCannotBeMade)
{
    SimulatedMachine machine;
    SetMachineApiForTesting(&machine);
    Start();
    FirstBoard = LastBoard = 1;
    PressButton(*window, "menuDeal");  // no dealing screen registered
    EXPECT_EQ(UsbHandle, -1);
    RecordScreen(QStringLiteral("DealinProg"));
    PressButton(*window, "menuDeal");
    SetMachineApiForTesting(nullptr);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_TRUE(visits[0].linkOpen);
    EXPECT_EQ(UsbHandle, -1);
}

TEST_F(MainMenuTest, WithoutAMachineDealEndsQuietly)
{
    Start();
    RecordScreen(QStringLiteral("DealinProg"));
    FirstBoard = LastBoard = 1;
    statusTexts.clear();
    // Contrast with the missing set: a missing machine brings no error box from this command, only
    // the return to "Ready".
    SimulatedMachine machine({.serials = {}});
    SetMachineApiForTesting(&machine);
    PressButton(*window, "menuDeal");
    SetMachineApiForTesting(nullptr);
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Dealing"), QStringLiteral("Ready")}));
    EXPECT_TRUE(visits.empty());
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(MainMenuTest, AnalyzeChoosesTheEngineFromTheExactSetting)
{
    Start();
    RecordScreen(QStringLiteral("DeepF"));
    struct Case {
        const char* analyzer;  // nullptr: not stored
        std::uint8_t engine;
        const char* title;
    };
    // The case without a stored value must come first, because each later one stores a value that
    // stays. A missing setting or exactly "0" gives engine 0; anything else, the empty text
    // included, gives engine 1.
    for (Case c : {Case{nullptr, 0, "Peltaro DDS"}, Case{"0", 0, "Peltaro DDS"}, Case{"1", 1, "Deep Finesse"},
                   Case{"", 1, "Deep Finesse"}, Case{"x", 1, "Deep Finesse"}}) {
        if (c.analyzer)
            SaveSetting(QStringLiteral("Setup"), QStringLiteral("Analyzer"), QString::fromLatin1(c.analyzer));
        // Any number but 0 would do: it shows that the command resets the board even when the
        // operator then answers No.
        AnalysisBoard = 7;
        // The answer is laid down before the press, because the box is opened and answered while
        // the press is still being handled.
        prompts.AnswerBox(MsgResult::No);
        PressButton(*window, "Analize");
        EXPECT_EQ(AnalysisEngine, c.engine) << (c.analyzer ? c.analyzer : "(none)");
        EXPECT_EQ(AnalysisBoard, 0);
        EXPECT_EQ(prompts.boxes().back().title, QString::fromLatin1(c.title));
        EXPECT_EQ(prompts.boxes().back().style, MsgStyle::YesNo | MsgStyle::Exclamation);
    }
    EXPECT_TRUE(visits.empty());

    // Deep Finesse runs beside the main window, whose request timer goes on.
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*window, "Analize");
    // The stored value is still "x", so this is engine 1. Its screen does not hold up the command,
    // so the press may return before the visit is recorded and events must be pumped.
    PumpSockets([&] { return !visits.empty(); });
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_TRUE(visits[0].timerRunning);

    SaveSetting(QStringLiteral("Setup"), QStringLiteral("Analyzer"), QStringLiteral("0"));
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*window, "Analize");
    // With engine 0 the visit is there as soon as the press returns, without pumping: the command
    // waits for its screen and stops the request timer meanwhile.
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_FALSE(visits[1].timerRunning);
    EXPECT_TRUE(window->Timer2mm->isActive());
}

TEST_F(MainMenuTest, NewAsksAboutAnUnsavedSet)
{
    Start();
    RecordScreen(QStringLiteral("Generate"));
    int saves = 0;
    // Only counts. Cancel must leave both the count and the visits at zero; Yes must save once and
    // then go on to the Generate screen.
    SetSaveCommand([&](MainWindowView&) { ++saves; });
    BoardSetModified = QStringLiteral("1");

    prompts.AnswerBox(MsgResult::Cancel);
    PressButton(*window, "menuNew");
    EXPECT_TRUE(visits.empty());
    prompts.AnswerBox(MsgResult::Yes);
    PressButton(*window, "menuNew");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(visits.size(), 1u);
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Generate New Board Set"));

    // A running analysis refuses the command before the question about the unsaved set, so no
    // answer is laid down here.
    AnalysisRunning = 1;
    PressButton(*window, "menuNew");
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("New Error"));
    AnalysisRunning = 0;
}

TEST_F(MainMenuTest, EventBoxesRefuseOverlongTextAndMarkTheSetModified)
{
    Start();
    struct Case {
        // The limit is the first length refused: 199 characters pass for the name and 200 do not.
        // `value` points to the global that follows the box, so it is read after each change.
        const char* box;
        int limit;
        const QString* value;
    };
    for (Case c : {Case{"txtEventName", 200, &EventName}, Case{"txtEventSite", 200, &EventSite},
                   Case{"txtEventDate", 50, &EventDate}}) {
        QLineEdit* box = Control<QLineEdit>(c.box);
        BoardSetModified = QStringLiteral("0");
        box->setText(QString(c.limit - 1, u'a'));
        EXPECT_EQ(*c.value, QString(c.limit - 1, u'a')) << c.box;
        EXPECT_EQ(BoardSetModified, QStringLiteral("1"));

        BoardSetModified = QStringLiteral("0");
        box->setCursorPosition(10);
        // This insert reaches the limit. The earlier text comes back and the caret moves one to
        // the left, to where it stood before the key; the set is marked as modified all the same.
        box->insert(QStringLiteral("b"));  // the caret stood at 11 after the insert
        EXPECT_EQ(box->text(), QString(c.limit - 1, u'a')) << c.box;
        EXPECT_EQ(box->cursorPosition(), 10) << c.box;
        EXPECT_EQ(BoardSetModified, QStringLiteral("1"));
    }
}

TEST_F(MainMenuTest, WideningTheWindowWidensTheBoxes)
{
    Start();
    window->resize(1000, 600);
    window->Form_Resize();
    // The boxes take the window's width less 110: 1000 gives 890, and 400 gives 290 below. The
    // date box follows the same rule but stops at 500.
    EXPECT_EQ(Control<QLineEdit>("txtEventName")->width(), 890);
    EXPECT_EQ(Control<QLineEdit>("txtFileName")->width(), 890);
    EXPECT_LE(Control<QLineEdit>("txtEventDate")->width(), 500);
    window->resize(400, 600);
    // Called by hand so that the layout is done by the time the widths are read, whether or not
    // the resize event has been delivered.
    window->Form_Resize();
    EXPECT_EQ(Control<QLineEdit>("txtEventDate")->width(), 290);
}

TEST_F(MainMenuTest, ClosingAnUnmodifiedSetLogsTheExit)
{
    Start();
    clock.Set(QDateTime(QDate(2026, 12, 17), QTime(15, 4, 5)));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.boxes().empty());
    EXPECT_EQ(LogLines().last(), QStringLiteral(" Exit: 3:04:05 PM"));
    EXPECT_EQ(HistoryEnabled, 0);
    EXPECT_FALSE(window->Timer2mm->isActive());
    // The pool is stored again on the way out, so the next start finds the state that this run
    // ended with.
    EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("Seedm"), {}), SeedPoolText());
}

TEST_F(MainMenuTest, ClosingIsRefusedWhileAnalysingOrWhenTheSaveDoesNotComplete)
{
    Start();
    // Does nothing, so BoardSetModified stays "1" after it. That is how the closing code can tell
    // that the set was not saved.
    SetSaveCommand([](MainWindowView&) {});  // the operator cancels the save dialog
    const int linesAtStart = int(LogLines().size());

    AnalysisRunning = 1;
    // A recognisable value: finding it in the settings shows that the random state is written even
    // when closing is then refused.
    SeedCounter = 77;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Exit Error"));
    EXPECT_EQ(prompts.boxes().back().text, Messages[MsgCannotExitAnalysing]);
    EXPECT_EQ(GetSetting(QStringLiteral("Init_settings"), QStringLiteral("Seedm_counter"), {}), QStringLiteral("77"));
    AnalysisRunning = 0;

    BoardSetModified = QStringLiteral("1");
    prompts.AnswerBox(MsgResult::Yes);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts.boxes().back().title, QStringLiteral("Exit"));
    EXPECT_EQ(prompts.boxes().back().style, MsgStyle::YesNoCancel | MsgStyle::Exclamation);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Timer2mm->isActive());
    // A refused exit must leave the program fully at work: window, request timer and history still
    // on, and no exit line in the log.
    EXPECT_EQ(HistoryEnabled, 1);
    EXPECT_EQ(int(LogLines().size()), linesAtStart);

    // No gives up the changes, so closing goes through without a save although the set is still
    // marked as modified.
    prompts.AnswerBox(MsgResult::No);
    EXPECT_TRUE(window->close());
}

}  // namespace
