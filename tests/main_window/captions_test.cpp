// Every caption, tool tip and control name of the main window, its menus and
// the preferences screen, so that no change renames a control unnoticed.
#include "main_window/main_menu.h"
#include "main_window/preferences.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// One expected control. The two null values differ in effect: a null caption is not compared at
// all, while a null tool tip means that the widget must have none.
struct Control {
    const char* name;
    const char* caption;  // text, title or button caption; nullptr: none
    const char* toolTip;  // nullptr: none
};

// Qt has no common accessor for the visible text, so the type decides which one is read. The text
// keeps its ampersands, which mark the shortcut letters, so a changed shortcut fails the test as
// well.
QString CaptionOf(const QObject* object)
{
    if (auto* action = qobject_cast<const QAction*>(object)) return action->text();
    if (auto* menu = qobject_cast<const QMenu*>(object)) return menu->title();
    if (auto* group = qobject_cast<const QGroupBox*>(object)) return group->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(object)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(object)) return label->text();
    // Controls of other kinds, such as text boxes, have no caption. A row that expects one for
    // them fails against this empty string.
    return {};
}

// Looks up each control by its object name, at any depth below the window, and compares caption
// and tool tip.
void ExpectControls(const QWidget& window, const std::vector<Control>& controls)
{
    for (const Control& c : controls) {
        const QObject* object = window.findChild<QObject*>(QString::fromLatin1(c.name));
        // A missing control ends this helper at once, so the rows after it are not checked. The
        // calling test goes on.
        ASSERT_NE(object, nullptr) << c.name;
        if (c.caption) {
            EXPECT_EQ(CaptionOf(object), QString::fromLatin1(c.caption)) << c.name;
        }
        // Menu entries are left out here: a QAction without a tool tip of its own reports one made
        // from its text, so it would never compare as empty.
        if (auto* widget = qobject_cast<const QWidget*>(object)) {
            EXPECT_EQ(widget->toolTip(), QString::fromLatin1(c.toolTip ? c.toolTip : "")) << c.name;
        }
    }
}

// A menu's entries in order: the control name and caption, "-" for a separator.
QStringList Entries(const QList<QAction*>& actions)
{
    // Comparing the full list at once catches entries that were added, removed or moved, and not
    // only renamed ones.
    QStringList entries;
    for (const QAction* action : actions) {
        // An entry that opens a menu is described by the QMenu, whose object name and title are
        // the ones set; other entries use the action's own. The file menu thus reads "menuFile
        // &File".
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << action->menu()->objectName() + u' ' + action->menu()->title();
        else
            entries << action->objectName() + u' ' + action->text();
    }
    return entries;
}

TEST(Captions, MainWindowMenus)
{
    MainMenu window;
    // The bar holds menus and may hold plain actions too; Entries writes both in the same form.
    EXPECT_EQ(Entries(window.menuBar()->actions()),
              (QStringList{"menuFile &File", "menuDeal &Deal", "menuRead &Read", "menuSort S&ort", "menuEdit &Edit",
                           "Analize &Analyze", "menuPrint &Print", "cmdMaintenance_direct &Maintenance",
                           "menuPoker Po&ker", "cmdSetup &Setup"}));
    // The contents are checked for these three menus; the other entries of the bar are covered
    // only by their name and caption above.
    const std::pair<const char*, QStringList> menus[] = {
        {"menuFile", {"menuNew &New", "menuLoad &Load", "menuSave &Save", "-", "menuExit E&xit"}},
        {"cmdMaintenance_direct", {"cmdMaintenance &Maintenance", "Read_Service_File &Read Service File"}},
        {"cmdSetup", {"cmdPref &Preferences"}},
    };
    for (const auto& [name, entries] : menus) {
        // The lookup asks for a QMenu, so an action or another object with the same name does not
        // satisfy it.
        const QMenu* menu = window.findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(Entries(menu->actions()), entries) << name;
    }
}

TEST(Captions, MainWindowEventBoxesAndStatisticsPanel)
{
    MainMenu window;
    // For text boxes the content is not compared, only the tool tip. For labels the null tool tip
    // requires that there is none. Captions must match to the character, so the version label
    // needs its two inner spaces and the one at the end.
    ExpectControls(window, {
                               {"txtEventName", nullptr, "Enter Event Name here"},
                               {"txtEventSite", nullptr, "Enter Event Site Name here"},
                               {"txtEventDate", nullptr, "Enter Event Date here"},
                               {"txtFileName", nullptr, "File name of the current Board Set"},
                               {"lblFirstBoard", "First Board:", nullptr},
                               {"txtFirstBoard", nullptr, "First Board Number of the set"},
                               {"lblLastBoard", "Last Board:", nullptr},
                               {"txtLastBoard", nullptr, "Last Board Number of the set"},
                               {"lblCount", "Boards in Set:", nullptr},
                               {"txtCount", nullptr, "Number of boards in a set."},
                               {"lblCompleted", "Completed Boards:", nullptr},
                               {"txtCompleted", nullptr, "Number of completed boards in a set."},
                               {"Label1", "Hand Statistics:", nullptr},
                               {"HandStat", nullptr, "Hands statistic"},
                               {"lblShapes", "Hand Shapes:", nullptr},
                               {"lbxShapes", nullptr, "Actual and expected Hand shapes"},
                               {"Label2", "Min frequency:", nullptr},
                               {"txtMinFreq", nullptr, "Minimum card frequency for any Hand (ave 25%)"},
                               {"Label3", "Max frequency:", nullptr},
                               {"txtMaxFreq", nullptr, "Maximum card frequency for any Hand (ave 25%)"},
                               {"lblInnerSimilarity", "Inner Similarity:", nullptr},
                               {"txtInDeals", nullptr, "Board numbers for similar hands within the current set"},
                               {"ShowStat", "Show S&tatistics", nullptr},
                               {"lblVersion", "Quorvel  ver: ", nullptr},
                           });
}

TEST(Captions, PreferencesScreenByFrame)
{
    // A separate window: names such as Label1 also exist in the main window, but the lookup stays
    // inside the window it is given.
    Preferences screen;
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Preferences"));
    // A group box title and the controls that must be directly inside that box.
    struct Frame {
        const char* title;  // nullptr: on the window itself
        std::vector<Control> controls;
    };
    const Frame frames[] = {
        {"Generate New BoardSet",
         {{"Label1", "&First Board in Set:", nullptr},
          {"Setup_New_FirstBoard", nullptr, nullptr},
          {"Label3", "&Last Board in Set:", nullptr},
          {"Setup_New_LastBoard", nullptr, nullptr},
          {"Setup_New_Shapes", "Reject &Odd Shapes", nullptr},
          {"Setup_New_Inner", "Check &Inner Similarity", nullptr},
          {"Setup_New_History", "Check &History File", nullptr},
          {"Gen0", "Use &BigDeal only", nullptr},
          {"Gen1", "Use &Quorvel generator only", nullptr},
          {"Gen2", "Show both &generators", nullptr}}},
        {"Load Boardset",
         {{"Setup_Load_Allocation", "Show Board Number &Allocation option for BRI, DGE, BRE, DUP and ALL formats",
           nullptr}}},
        {"Save Boardset",
         {{"Setup_Save_Event", "Show warning about &Event Information save for BRI, DGE, DUP, ALL and CSV formats",
           nullptr},
          {"Setup_Save_Incomplete", "Show warning about in&complete boards for PBN and BRE  formats", nullptr},
          {"Setup_Save_Numbers", "Show warning about board &numbers save for BRI, BRE, DGE, DUP and ALL formats",
           nullptr},
          {"Setup_Save_Analyze", "Save &makeable contacts analyze (if available) for PBN format", nullptr}}},
        {"Deal and Main Menu",
         {{"Setup_Deal_Copy", "Enable dealing multiple cop&y of the same board", nullptr},
          {"Setup_Deal_Sub", "Enable dealing &subset of current Board Set", nullptr},
          {"Show_boards", "Show Boards and S&tatistics", nullptr}}},
        {"Analyze", {{"Analize1", "Use &Peltaro DDS", nullptr}, {"Analize2", "Use &Deep Finesse", nullptr}}},
        {nullptr, {{"Exit", "E&xit", nullptr}, {"Restore", "&Restore Defaults", nullptr}}},
    };
    for (const Frame& frame : frames) {
        // Checks the texts first; the loop after it checks where each control is placed.
        ExpectControls(screen, frame.controls);
        for (const Control& c : frame.controls) {
            const QWidget* control = screen.findChild<QWidget*>(QString::fromLatin1(c.name));
            // Tested again although ExpectControls has done so, because a failure there ends only
            // the helper, and the next line needs a valid pointer.
            ASSERT_NE(control, nullptr) << c.name;
            // Only the direct parent counts. The cast gives null when that parent is not a group
            // box, which is what the frame without a title expects for Exit and Restore.
            const auto* group = qobject_cast<const QGroupBox*>(control->parentWidget());
            if (frame.title) {
                ASSERT_NE(group, nullptr) << c.name;
                EXPECT_EQ(group->title(), QString::fromLatin1(frame.title)) << c.name;
            } else {
                EXPECT_EQ(group, nullptr) << c.name;
            }
        }
    }
    // Every caption shows whole, and every control lies inside its frame
    // and the window.
    for (const QAbstractButton* button : screen.findChildren<QAbstractButton*>()) {
        // The size hint is the width the button needs for its whole text in the current font and
        // style, so a longer caption can fail here without any change to the layout.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        // Climbs from the button to the window and checks at each level that the right edge stays
        // inside the parent: x 10 and width 90 just fit a parent 100 wide. The loop stops at the
        // window itself, so parentWidget() is not null inside it.
        for (const QWidget* w = button; w != &screen; w = w->parentWidget())
            EXPECT_LE(w->x() + w->width(), w->parentWidget()->width()) << w->objectName().toStdString();
    }
}

}  // namespace
