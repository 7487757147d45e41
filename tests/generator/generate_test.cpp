// The generation window, on its own and opened by the main window's New.
#include "generation_dialog/generate.h"

#include "../core/deal_fixtures.h"
#include "core/board_set.h"
#include "core/history.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/screens.h"
#include "core/set_statistics.h"
#include "core/startup.h"
#include "generator/entropy_pool.h"
#include "generator/hash_generator.h"
#include "generator/log_lines.h"
#include "main_window/main_menu.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/settings.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/widget_lookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The result boxes tell their state by background: light blue while a rule is in force and not yet
// run, green after a run with no rejects, red after a run with some.
const QColor LightBlue(192, 240, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);

// QPalette::Base is the colour a line edit paints behind its text, so this reads what the operator
// sees.
QColor Background(const QLineEdit* box) { return box->palette().color(QPalette::Base); }

void SaveSetup(const char* key, const char* value)
{
    SaveSetting(QStringLiteral("Setup"), QString::fromLatin1(key), QString::fromLatin1(value));
}

class GenerateTest : public ::testing::Test {
protected:
    // The clock stands at 9:30:05 and the activation time is set to 9:30:00 in milliseconds since
    // midnight, so a seed byte taken from the elapsed time has a fixed value. The cursor is pinned
    // for the same reason: a real mouse would make runs differ.
    void SetUp() override
    {
        SetClock(&clock);
        SetCursorSourceForTesting([] { return QPoint(10, 10); });
        InitLogFile();
        ActivationTimeMs = (9 * 3600 + 30 * 60) * 1000;
    }
    // The dialog is destroyed while the manual clock is still installed. The clock is a member of
    // the fixture and dies right after this, so the global pointer to it must be cleared here.
    void TearDown() override
    {
        dialog.reset();
        CloseHistory();
        SetClock(nullptr);
    }

    Generate& Open()
    {
        // The new dialog is constructed before the assignment destroys the old one, so a second
        // Open() has two of them alive for a moment. A test that needs the old one gone first
        // calls dialog.reset() itself.
        dialog = std::make_unique<Generate>();
        dialog->show();
        return *dialog;
    }

    template <typename T>
    T* Control(const char* name)
    {
        return FindControl<T>(dialog.get(), name);
    }
    QLineEdit* Box(const char* name) { return Control<QLineEdit>(name); }
    // isVisibleTo asks whether the button would show whenever the dialog does, so the answer
    // depends on the button's own hidden state and not on the dialog being on screen.
    bool Shown(const char* button) { return Control<QPushButton>(button)->isVisibleTo(dialog.get()); }

    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(9, 30, 5))};
    ScriptedPrompts prompts;
    std::unique_ptr<Generate> dialog;
};

}  // namespace

// No setting is saved beforehand, so this pins the defaults: boards 1 to 32, the shape rule off,
// the inner and history rules on, and both generator buttons offered.
TEST_F(GenerateTest, FirstShowingWithDefaultSettings)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Generate New Boards Set");
    EXPECT_EQ(Box("txtFirstBoard")->text(), "1");
    EXPECT_EQ(Box("txtLastBoard")->text(), "32");
    EXPECT_EQ(Box("txtLastBoard")->cursorPosition(), 2);
    EXPECT_EQ(NewFirstBoard, "1");
    EXPECT_EQ(NewLastBoard, "32");
    EXPECT_TRUE(Control<QRadioButton>("generate_yes")->isChecked());

    EXPECT_FALSE(Control<QCheckBox>("Reject_shape")->isChecked());
    EXPECT_FALSE(Box("txtShpRejects")->isEnabled());
    EXPECT_NE(Background(Box("txtShpRejects")), LightBlue);
    EXPECT_FALSE(Control<QLabel>("lblShpRejects")->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>("Reject_inner")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("Reject_history")->isChecked());
    for (const char* box : {"txtInnSim", "txtInnRejects", "txtOuDeals", "txtOuSim", "txtHisRejects", "BoardsGen"}) {
        EXPECT_TRUE(Box(box)->isEnabled()) << box;
        EXPECT_EQ(Background(Box(box)), LightBlue) << box;
    }
    EXPECT_TRUE(Shown("bigdeal"));
    EXPECT_TRUE(Shown("cmdDeal"));
    EXPECT_EQ(Control<QPushButton>("cmdDeal")->text(), "&Generate Boards using Quorvel generator");
    EXPECT_EQ(Control<QPushButton>("bigdeal")->text(), "Generate Boards using &BigDeal");

    EXPECT_EQ(LogLines(), QStringList{" File-New: 9:30:05 AM"});
    EXPECT_TRUE(dialog->Timer1big->isActive());
    EXPECT_EQ(dialog->Timer1big->interval(), 50);
    // Opening the dialog already credits 16 bits, the size of the two time bytes that go into the
    // end of the pool.
    EXPECT_EQ(SeedCounter, 16);
    // Elapsed time is 5000 ms, and position 64 takes its low byte: 5000 - 19 * 256 = 136.
    EXPECT_EQ(SeedPool[64], 5000 % 256);  // 5 s after the main window's activation
}

// Once the dialog is on screen, typing into the Last Board box adds to its
// value: the caret stands after the last digit and nothing is selected.
TEST_F(GenerateTest, TypingIntoTheShownDialogAddsToTheLastBoard)
{
    // A stored "3" tells the possible outcomes apart: typing "2" gives "32" with the caret at the
    // end, "23" with it at the start, and "2" if the text were selected.
    SaveSetting(QStringLiteral("Setup"), QStringLiteral("New_LastBoard"), QStringLiteral("3"));
    Open();
    dialog->activateWindow();
    // Activation and focus arrive as events, so they must be delivered before hasFocus() can be
    // true.
    QApplication::processEvents();
    QLineEdit* last = Box("txtLastBoard");
    EXPECT_TRUE(last->hasFocus());
    EXPECT_FALSE(last->hasSelectedText());
    last->insert(QStringLiteral("2"));
    EXPECT_EQ(last->text(), QStringLiteral("32"));
}

TEST_F(GenerateTest, GeneratorSettingChoosesTheButtons)
{
    // "0" and "1" each leave a single button; "2" shows both, and so does text that is no known
    // value, such as "x" or an empty setting.
    struct Case {
        const char* value;
        bool bigdeal, cmdDeal;
    } cases[] = {{"0", true, false}, {"1", false, true}, {"2", true, true}, {"x", true, true}, {"", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SaveSetup("Generator", c.value);
        Open();
        EXPECT_EQ(Shown("bigdeal"), c.bigdeal);
        EXPECT_EQ(Shown("cmdDeal"), c.cmdDeal);
    }
}

// The shape rule is switched on first so that all three rules have something to lose and regain.
// With Generator at "1" the BigDeal button must stay hidden in both modes, which shows that
// returning from empty mode applies the setting again and does not simply show everything.
TEST_F(GenerateTest, EmptyModeSwitchesTheRulesOffAndBack)
{
    SaveSetup("Generator", "1");
    SaveSetup("New_Shapes", "1");
    Open();
    Box("txtInnRejects")->setText("4");

    Control<QRadioButton>("generate_no")->setChecked(true);
    for (const char* frame : {"FrameShp", "FrameInn", "FrameHis"}) EXPECT_FALSE(Control<QGroupBox>(frame)->isEnabled());
    for (const char* box : {"txtShpRejects", "txtInnSim", "txtOuDeals", "txtOuSim", "txtHisRejects"})
        EXPECT_NE(Background(Box(box)), LightBlue) << box;
    // Empty mode takes the colour away but leaves the count that was in the box.
    EXPECT_EQ(Box("txtInnRejects")->text(), "4");
    EXPECT_FALSE(Control<QCheckBox>("Reject_shape")->isEnabled());
    EXPECT_FALSE(Shown("bigdeal"));
    EXPECT_TRUE(Shown("cmdDeal"));
    EXPECT_EQ(Control<QPushButton>("cmdDeal")->text(), "&Generate Empty Board Set");

    // setChecked works on a disabled check box too, so the rule is changed while its frame is off.
    // On the way back txtOuSim must follow the new state and stay disabled, not return to how it
    // was before.
    Control<QCheckBox>("Reject_history")->setChecked(false);
    Control<QRadioButton>("generate_yes")->setChecked(true);
    EXPECT_TRUE(Control<QGroupBox>("FrameShp")->isEnabled());
    EXPECT_TRUE(Box("txtShpRejects")->isEnabled());
    EXPECT_EQ(Background(Box("txtShpRejects")), LightBlue);
    EXPECT_EQ(Background(Box("txtInnRejects")), LightBlue);
    EXPECT_FALSE(Box("txtOuSim")->isEnabled());
    EXPECT_FALSE(Shown("bigdeal"));
    EXPECT_EQ(Control<QPushButton>("cmdDeal")->text(), "&Generate Boards using Quorvel generator");
}

TEST_F(GenerateTest, BoardBoxesTakeOnlyNumbersUpTo999)
{
    SaveSetup("New_FirstBoard", "abc");  // refused: nothing good yet
    Open();
    QLineEdit* first = Box("txtFirstBoard");
    EXPECT_EQ(first->text(), "");
    for (const char* typed : {"7", "7a", "07", "1000", "", "999"}) first->setText(QString::fromLatin1(typed));
    EXPECT_EQ(first->text(), "999");
    first->setText("12");
    dialog.reset();

    // The last good text outlives the dialog. At the first opening there was none, so "abc" left
    // the box empty; now "12" has been accepted since, and the same bad setting falls back to it.
    Open();  // the stored text is still bad: the last good one stays
    EXPECT_EQ(Box("txtFirstBoard")->text(), "12");
}

TEST_F(GenerateTest, BadRangeIsRefusedAndTheSetKept)
{
    // A fixed seed makes the eight deals repeatable. They stand for a set the operator already
    // has, which a refused run must leave in place.
    std::mt19937 random(5);
    SetBoards(1, RandomDeals(random, 8));
    Open();
    Box("txtFirstBoard")->setText("5");
    Box("txtLastBoard")->setText("3");
    // This plays the part of an earlier run's result. It is cleared even though the range 5 to 3
    // is refused, so old figures cannot be taken for new ones.
    Box("txtOuSim")->setText("9, 5N:12E");

    PressButton(*dialog, "cmdDeal");

    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgLastBeforeFirst]);
    EXPECT_EQ(LastBoard, 8);
    EXPECT_EQ(Box("txtOuSim")->text(), "");
    EXPECT_TRUE(Control<QPushButton>("cmdExit")->isEnabled());
    // After the message the focus goes to the first board box, ready for the range to be
    // corrected.
    EXPECT_EQ(dialog->focusWidget(), Box("txtFirstBoard"));
}

TEST_F(GenerateTest, EachButtonMakesASetAndShowsTheResults)
{
    for (const char* button : {"cmdDeal", "bigdeal"}) {
        SCOPED_TRACE(button);
        // Both buttons run in one test, so the log is removed before each to let the line count
        // start from nothing.
        QFile::remove(LogFilePath);
        Open();
        PressButton(Control<QPushButton>(button));

        EXPECT_EQ(LastBoard, 32);
        EXPECT_EQ(HashGenerator.GeneratorKind, QString(button) == "bigdeal" ? 1 : 0);
        EXPECT_EQ(Box("BoardsGen")->text(), "32");
        EXPECT_EQ(Box("txtInnRejects")->text(), "0");
        EXPECT_EQ(Background(Box("txtInnRejects")), Green);
        // The form is a number, then two hands as board and seat, for example "9, 5N:12E". The
        // values depend on the random deals, so the shape of the text is matched instead.
        EXPECT_TRUE(QRegularExpression("^\\d+, \\d+[NESW]:\\d+[NESW]$").match(Box("txtInnSim")->text()).hasMatch())
            << Box("txtInnSim")->text().toStdString();
        EXPECT_EQ(Box("txtOuSim")->text(), "0,  : ");  // no history
        EXPECT_EQ(Box("txtOuDeals")->text(), "");
        EXPECT_EQ(Box("txtHisRejects")->text(), "0");
        EXPECT_EQ(Box("txtShpRejects")->text(), "");  // rule off
        EXPECT_TRUE(Control<QPushButton>("cmdExit")->isDefault());
        EXPECT_TRUE(Control<QPushButton>("cmdExit")->isEnabled());
        EXPECT_TRUE(dialog->Timer1big->isActive());
        // The run has used up the collected bits, so the count starts again from zero while the
        // timer goes on collecting.
        EXPECT_EQ(SeedCounter, 0);

        const QStringList lines = LogLines();
        // BigDeal's 38 lines are the File-New line, four from seeding, the Generate line and 32
        // boards. The other generator writes two fewer.
        ASSERT_EQ(lines.size(), 36 + (QString(button) == "bigdeal" ? 2 : 0));
        // The fields are the board range, the rules as on or off (shape off, inner and history on
        // by default), and the reject counts, all zero here.
        EXPECT_TRUE(lines.contains("  Generate: 1,32 : 0,1,1 : 0,0,0"));
        EXPECT_TRUE(lines.last().startsWith("   032 : "));

        // Switched off after the run, inner keeps its count on grey and
        // history empties its boxes.
        Control<QCheckBox>("Reject_inner")->setChecked(false);
        EXPECT_EQ(Box("txtInnRejects")->text(), "0");
        EXPECT_FALSE(Box("txtInnRejects")->isEnabled());
        EXPECT_EQ(Box("txtInnSim")->text(), "");
        Control<QCheckBox>("Reject_history")->setChecked(false);
        for (const char* box : {"txtOuSim", "txtOuDeals", "txtHisRejects"}) EXPECT_EQ(Box(box)->text(), "") << box;
    }
}

TEST_F(GenerateTest, RejectsMakeTheGeneratorTheDefaultButton)
{
    // The history must be loaded before a set can be appended to it.
    LoadHistory();
    std::mt19937 random(11);
    AppendRandomSet(random, QStringLiteral("Monday pairs"), 200);
    HistorySimilarityLimit = 9;
    Open();
    PressButton(*dialog, "cmdDeal");
    // How many deals are rejected depends on chance, so the test asks just for a count other than
    // zero, which 200 stored boards and a limit of 9 are there to bring about.
    EXPECT_NE(Box("txtHisRejects")->text(), "0");
    EXPECT_EQ(Background(Box("txtHisRejects")), Red);
    EXPECT_EQ(Box("txtOuDeals")->text(), "Monday pairs");
    // With rejects the Enter key repeats the generation; after a run without them Exit is the
    // default instead.
    EXPECT_TRUE(Control<QPushButton>("cmdDeal")->isDefault());
    EXPECT_FALSE(Control<QPushButton>("cmdExit")->isDefault());
}

TEST_F(GenerateTest, CannotBeClosedWhileARunGoesOn)
{
    Open();
    // Both flags start at the failing value, so the test also fails if the callback never gets to
    // run during generation.
    bool closedDuringRun = true;
    bool exitEnabledDuringRun = true;
    // A zero timer fires when events are next processed, which has to happen inside the run for
    // this to test anything. It tries both ways out: close() reports whether the window agreed,
    // and reject() is what Escape calls.
    QTimer::singleShot(0, dialog.get(), [&] {
        exitEnabledDuringRun = Control<QPushButton>("cmdExit")->isEnabled();
        closedDuringRun = dialog->close();
        dialog->reject();
    });
    PressButton(*dialog, "cmdDeal");
    EXPECT_FALSE(exitEnabledDuringRun);
    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->close());
    EXPECT_FALSE(dialog->Timer1big->isActive());
}

// The operator's path: New, a range, Generate, Exit; and New closed at once.
TEST_F(GenerateTest, NewFromTheMainWindow)
{
    MainMenu window;
    ASSERT_TRUE(window.Form_Load({QStringLiteral("quorvel")}));
    // The factory passes the parent on, which makes the dialog a child of the main window;
    // findChild below relies on that.
    RegisterScreen(QStringLiteral("Generate"), [](QWidget* parent) { return new Generate(parent); });
    std::mt19937 random(9);
    SetBoards(1, RandomDeals(random, 10));
    window.txtEventName()->setText("Club night");
    window.txtFileName()->setText("club.pbn");
    BoardSetFileName = QStringLiteral("club.pbn");
    BoardSetModified = QStringLiteral("0");
    const auto before = BoardSet;

    std::function<void(Generate&)> operate;
    QTimer operatorTimer;
    // menuNew does not return until the dialog is closed, so the operator's steps have to come
    // from a timer that fires in the dialog's own event loop. It keeps ticking until the dialog is
    // visible.
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        if (auto* screen = window.findChild<Generate*>(); screen && screen->isVisible()) {
            // The timer stops before the steps begin, because they process events themselves and a
            // zero timer would start them a second time.
            operatorTimer.stop();
            operate(*screen);
        }
    });

    // Leaving without generating must keep the old set of ten boards and its unmodified flag.
    operate = [](Generate& screen) { PressInModal(screen, "cmdExit"); };
    operatorTimer.start(0);
    PressButton(window, "menuNew");
    EXPECT_EQ(BoardSet, before);
    EXPECT_EQ(LastBoard, 10);
    EXPECT_EQ(BoardSetModified, "0");

    operate = [](Generate& screen) {
        // Boards 3 to 26 make 26 - 3 + 1 = 24, the count expected in the statistics and in the
        // log.
        screen.findChild<QLineEdit*>("txtFirstBoard")->setText("3");
        screen.findChild<QLineEdit*>("txtLastBoard")->setText("26");
        PressButton(screen, "bigdeal");
        PressInModal(screen, "cmdExit");
    };
    operatorTimer.start(0);
    PressButton(window, "menuNew");

    EXPECT_EQ(FirstBoard, 3);
    EXPECT_EQ(LastBoard, 26);
    EXPECT_EQ(BoardSetModified, "1");
    EXPECT_EQ(window.txtEventName()->text(), "");
    EXPECT_EQ(window.txtFileName()->text(), "");
    EXPECT_EQ(EventName, "");
    EXPECT_EQ(CompletedBoards, 24);  // the statistics panel was refreshed
    EXPECT_EQ(window.findChild<QLineEdit*>("txtCount")->text(), "24");
    EXPECT_EQ(LastStatusText, "Ready");
    const QStringList lines = LogLines();
    const qsizetype generated = lines.indexOf(QRegularExpression("^  Generate: 3,26 : 0,1,1 : \\d+,\\d+,\\d+$"));
    ASSERT_GE(generated, 0);
    // Board n stands n - 2 lines after the Generate line: board 3 directly below it, board 26 at
    // offset 24. This check keeps the loop inside the list.
    ASSERT_GT(lines.size(), generated + 24);
    for (int n = 3; n <= 26; ++n)
        EXPECT_EQ(lines[generated + n - 2],
                  QStringLiteral("   %1 : ").arg(n, 3, 10, QLatin1Char('0')) + BoardToText(BoardSet[n], 1));
}

// A power failure cut the history's last append: its end marker is gone and
// blocks of zero bytes follow the last set. Start-up says what it skipped and
// generation with the history check works against the sets before.
TEST_F(GenerateTest, AHistoryCutByAPowerFailureIsToldAndGenerationGoesOn)
{
    LoadHistory();
    std::mt19937 random(21);
    AppendRandomSet(random, QStringLiteral("Monday pairs"), 32);
    // The history is closed before its file is changed from outside, and the file is closed again
    // before Form_Load reads it.
    CloseHistory();
    QFile file(HistoryFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The 16 bytes cut off are the end marker. The 256 * 16 zero bytes written in its place count
    // as 256 records, the number in the message.
    ASSERT_TRUE(file.resize(file.size() - 16));
    ASSERT_TRUE(file.seek(file.size()));
    ASSERT_EQ(file.write(QByteArray(256 * 16, '\0')), 256 * 16);
    file.close();

    MainMenu window;
    ASSERT_TRUE(window.Form_Load({QStringLiteral("quorvel")}));
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, "256 damaged history records skipped");
    EXPECT_EQ(prompts.boxes()[0].title, "History Read Error");

    RegisterScreen(QStringLiteral("Generate"), [](QWidget* parent) { return new Generate(parent); });
    QTimer operatorTimer;
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        if (auto* screen = window.findChild<Generate*>(); screen && screen->isVisible()) {
            operatorTimer.stop();
            EXPECT_TRUE(screen->findChild<QCheckBox*>("Reject_history")->isChecked());
            PressButton(*screen, "bigdeal");
            EXPECT_EQ(screen->findChild<QLineEdit*>("txtHisRejects")->text(), "0");
            // Naming this set shows that the records before the damage were still compared with
            // the new boards.
            EXPECT_EQ(screen->findChild<QLineEdit*>("txtOuDeals")->text().trimmed(), "Monday pairs");
            PressInModal(*screen, "cmdExit");
        }
    });
    operatorTimer.start(0);
    PressButton(window, "menuNew");

    EXPECT_EQ(FirstBoard, 1);
    EXPECT_EQ(LastBoard, 32);
    // The one box is the start-up message, so generating added none.
    EXPECT_EQ(prompts.boxes().size(), 1u) << "no Cannot generate!";
}
