// The preferences screen: loading, checking the board boxes, writing on close.
#include "core/messages.h"
#include "main_window/preferences.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/store_without_writes.h"
#include "support/widget_lookup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The default stands for a key that is not there, which tells a value never written from one
// stored as empty text.
QString Stored(const char* key)
{
    return GetSetting(QStringLiteral("Setup"), QString::fromLatin1(key), QStringLiteral("<missing>"));
}
// Has to be called before Open, because the screen reads its values when it is made.
void SetSetup(const char* key, const char* value)
{
    SaveSetting(QStringLiteral("Setup"), QString::fromLatin1(key), QString::fromLatin1(value));
}

class PreferencesTest : public ::testing::Test {
protected:
    template <typename T>
    T* Control(const char* name)
    {
        return FindControl<T>(screen.get(), name);
    }
    // The two board boxes are looked up anew on each call, so they always belong to the screen
    // that is open now.
    QLineEdit* First() { return Control<QLineEdit>("Setup_New_FirstBoard"); }
    QLineEdit* Last() { return Control<QLineEdit>("Setup_New_LastBoard"); }
    void Open() { screen = std::make_unique<Preferences>(); }
    // Types a whole text into a box, as the change handling sees it.
    void Type(QLineEdit* box, const char* text) { box->setText(QString::fromLatin1(text)); }
    // Declared before the screen, so it is destroyed after it and is still there for a box shown
    // while the screen goes.
    ScriptedPrompts prompts;
    std::unique_ptr<Preferences> screen;
};

TEST_F(PreferencesTest, DefaultsAreShownAndWrittenOnClose)
{
    Open();
    EXPECT_EQ(First()->text(), QStringLiteral("1"));
    EXPECT_EQ(Last()->text(), QStringLiteral("32"));
    EXPECT_TRUE(Control<QRadioButton>("Gen2")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("Analize1")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("Setup_New_Shapes")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("Setup_New_Inner")->isChecked());
    EXPECT_EQ(Control<QCheckBox>("Setup_Save_Incomplete")->text(),
              QStringLiteral("Show warning about in&complete boards for PBN and BRE  formats"));

    EXPECT_TRUE(screen->close());
    const std::pair<const char*, const char*> written[] = {
        {"New_FirstBoard", "1"}, {"New_LastBoard", "32"},  {"New_Shapes", "0"}, {"New_Inner", "1"},
        {"New_History", "1"},    {"Load_Allocation", "1"}, {"Save_Event", "1"}, {"Save_Incomplete", "1"},
        {"Save_Numbers", "1"},   {"Save_Analyze", "1"},    {"Deal_Copy", "0"},  {"Deal_Sub", "0"},
        {"Analyzer", "0"},       {"Deal_Show", "0"},       {"Generator", "2"},
    };
    // Closing writes every setting, including those the operator never touched, so an empty store
    // is complete after one visit.
    for (auto [key, value] : written) EXPECT_EQ(Stored(key), QString::fromLatin1(value)) << key;
    EXPECT_TRUE(prompts.boxes().empty());
}

TEST_F(PreferencesTest, OddStoredValuesAreShownAsTheControlsUnderstandThem)
{
    SetSetup("Analyzer", "2");
    SetSetup("Generator", "7");
    // A check box is on only for exactly "1"; the leading space here makes it off, as does "yes"
    // below. The radio buttons are more lenient: "2" selects the second analyzer and "7" the
    // generator that is the default.
    SetSetup("Deal_Copy", " 1");
    SetSetup("Save_Event", "yes");
    SetSetup("Deal_Show", "1");
    Open();
    EXPECT_TRUE(Control<QRadioButton>("Analize2")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("Gen2")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("Setup_Deal_Copy")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("Show_boards")->isChecked());
    ASSERT_TRUE(screen->close());
    // Closing stores what the controls show, so the odd values are replaced by plain ones: "2"
    // becomes "1" and "7" becomes "2".
    EXPECT_EQ(Stored("Analyzer"), QStringLiteral("1"));
    EXPECT_EQ(Stored("Generator"), QStringLiteral("2"));
    EXPECT_EQ(Stored("Deal_Copy"), QStringLiteral("0"));
    EXPECT_EQ(Stored("Save_Event"), QStringLiteral("0"));
    EXPECT_EQ(Stored("Deal_Show"), QStringLiteral("1"));
}

TEST_F(PreferencesTest, FirstBoardOutOfRangeIsRefusedOnLeavingAndOnClosing)
{
    struct Case {
        const char* first;
        bool refused;
    };
    // The first board may run from 1 to 640. Both neighbours of that range and an empty box are
    // refused.
    for (Case c : {Case{"0", true}, Case{"641", true}, Case{"", true}, Case{"640", false}}) {
        SetSetup("New_FirstBoard", c.first);
        // The highest last board, so that a first board of 640 is not refused for lying above it.
        SetSetup("New_LastBoard", "640");
        const std::size_t boxesBefore = prompts.boxes().size();
        Open();
        screen->Setup_New_FirstBoard_LostFocus();
        EXPECT_EQ(screen->BoardValueRefused, c.refused ? 1 : 0) << c.first;
        EXPECT_EQ(screen->close(), !c.refused) << c.first;
        // A bad value is told twice, once on leaving the box and again on closing, because closing
        // repeats the check.
        const int expectedBoxes = c.refused ? 2 : 0;
        ASSERT_EQ(int(prompts.boxes().size() - boxesBefore), expectedBoxes) << c.first;
        for (std::size_t i = boxesBefore; i < prompts.boxes().size(); ++i) {
            const ShownBox& box = prompts.boxes()[i];
            EXPECT_EQ(box.text, Messages[MsgPrefFirstBoardRange]);
            EXPECT_EQ(box.title, QStringLiteral("Preferences Error"));
            EXPECT_EQ(box.style, MsgStyle::Critical);
        }
        if (c.refused) {
            EXPECT_EQ(First()->palette().color(QPalette::Base), QColor(255, 127, 127));
            EXPECT_EQ(screen->focusWidget(), First());
        }
    }
}

TEST_F(PreferencesTest, LastBoardBelowFirstMovesTheFocusAndKeepsTheScreenOpen)
{
    Open();
    // The last board is still at its default of 32, so 40 is within range for the first box but
    // above the last. The complaint and the focus therefore go to the last box.
    Type(First(), "40");
    screen->Setup_New_FirstBoard_LostFocus();
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgPrefLastBoardRange]);
    EXPECT_EQ(screen->focusWidget(), Last());

    EXPECT_FALSE(screen->close());
    // A refused close writes nothing, not even the values that were in order.
    EXPECT_EQ(Stored("New_FirstBoard"), QStringLiteral("<missing>"));

    // Equal numbers are accepted: a set may consist of one board. Typing also takes away the red
    // background.
    Type(Last(), "40");
    EXPECT_NE(Last()->palette().color(QPalette::Base), QColor(255, 127, 127));
    EXPECT_TRUE(screen->close());
    EXPECT_EQ(Stored("New_FirstBoard"), QStringLiteral("40"));
    EXPECT_EQ(Stored("New_LastBoard"), QStringLiteral("40"));
}

TEST_F(PreferencesTest, LastBoardIsNotCheckedWhileTheFirstIsOutOfRange)
{
    SetSetup("New_FirstBoard", "700");
    // Also below the first board, so it would be refused by itself. One box only shows that the
    // check stops at the first fault.
    SetSetup("New_LastBoard", "5");
    Open();
    EXPECT_FALSE(screen->close());
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text, Messages[MsgPrefFirstBoardRange]);
}

TEST_F(PreferencesTest, BoardBoxesTakeOnlyNumbersUpTo999)
{
    Open();
    Type(First(), "12");
    // Refused while typing: the box goes back to the last text it accepted.
    Type(First(), "1234");
    EXPECT_EQ(First()->text(), QStringLiteral("12"));
    Type(First(), "012");
    EXPECT_EQ(First()->text(), QStringLiteral("12"));
    // Typing allows up to 999, although 640 is the highest board. The narrower range is checked
    // only on leaving the box and on closing.
    Type(First(), "999");
    EXPECT_EQ(screen->LastGoodFirstBoard, QStringLiteral("999"));
}

TEST_F(PreferencesTest, RestoreDefaultsWritesAtOnceAndLeavesDealSub)
{
    SetSetup("New_FirstBoard", "5");
    SetSetup("Generator", "0");
    SetSetup("Deal_Sub", "1");
    Open();
    PressButton(Control<QPushButton>("Restore"));
    // Read before the screen is closed, so the defaults must have been written by the button
    // itself.
    EXPECT_EQ(Stored("New_FirstBoard"), QStringLiteral("1"));
    EXPECT_EQ(Stored("Generator"), QStringLiteral("2"));
    EXPECT_EQ(Stored("Deal_Sub"), QStringLiteral("1"));
    EXPECT_EQ(First()->text(), QStringLiteral("1"));
    EXPECT_TRUE(Control<QCheckBox>("Setup_Deal_Sub")->isChecked());

    // Deal_Sub is passed over by Restore but not by closing, which stores it with the others.
    Control<QCheckBox>("Setup_Deal_Sub")->setChecked(false);
    PressButton(Control<QPushButton>("Exit"));
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(Stored("Deal_Sub"), QStringLiteral("0"));
}

}  // namespace

namespace {

// Preferences the store does not take are told in one box, whether on closing
// or on going back to the defaults, and the file stays as it was.
TEST_F(PreferencesTest, PreferencesTheStoreDoesNotTakeAreToldOnce)
{
    // The empty name stands for closing without pressing a button first.
    for (const char* button : {"", "Restore"}) {
        SCOPED_TRACE(*button ? button : "close");
        SetSetup("Generator", "1");
        Open();
        Control<QRadioButton>("Gen0")->setChecked(true);
        Control<QCheckBox>("Setup_New_Shapes")->setChecked(true);
        // Made after SetSetup and Open, so that the starting value still gets into the file; from
        // here on the store takes no writes.
        const StoreWithoutWrites store(prompts);
        if (*button) PressButton(*screen, button);
        // The failed write does not keep the operator in the screen: it closes after the box has
        // been shown.
        EXPECT_TRUE(screen->close());
        EXPECT_TRUE(store.FileUnchanged());
        EXPECT_EQ(store.BoxesTold(), *button ? 2u : 1u) << "the defaults, then the values shown on closing";
        // The screen goes before `store` leaves its scope at the end of the pass, so nothing of it
        // is left when writing works again.
        screen.reset();
    }
}

}  // namespace
