// Every window of the program, built as the operator meets it with the service
// and poker switches on: no two of its enabled, visible controls answer the
// same Alt key, since Qt then only moves the focus between them and neither
// acts. The menus opened from a menu bar are held to the same rule.
#include "analysis/deep_f.h"
#include "core/board_set.h"
#include "core/history.h"
#include "core/log.h"
#include "core/screens.h"
#include "dealfiles/load_number.h"
#include "dealing/dealin_prog.h"
#include "editor/edit.h"
#include "generation_dialog/generate.h"
#include "link/machine_link.h"
#include "machine_screens/error_disp.h"
#include "main_window/main_menu.h"
#include "main_window/preferences.h"
#include "maintenance/magnify.h"
#include "maintenance/maintenance.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "poker/poker.h"
#include "printing/hand_record.h"
#include "service/advance_form.h"
#include "service/auto_setup.h"
#include "service/board_calibration.h"
#include "service/firmware.h"
#include "service/read_service.h"
#include "service/service_capture.h"
#include "service/test_deal_form.h"
#include "simulator/simulated_machine.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// Alt key and the controls that take it, each as its name and caption.
using KeyHolders = std::multimap<QString, QString>;

void Take(KeyHolders& keys, const QKeySequence& key, const QString& control, const QString& caption)
{
    if (!key.isEmpty()) keys.emplace(key.toString(), control + QStringLiteral(" \"") + caption + u'"');
}

// The Alt key each enabled, visible control of `window` takes, as Qt grabs
// it: a button's shortcut (its caption's mnemonic), a group box's title, a
// label's caption when it leads to a buddy, a menu bar's titles.
KeyHolders AccessKeys(const QWidget& window)
{
    KeyHolders keys;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isEnabled() || !control->isVisibleTo(&window)) continue;
        if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
            Take(keys, button->shortcut(), button->objectName(), button->text());
        } else if (auto* group = qobject_cast<const QGroupBox*>(control)) {
            Take(keys, QKeySequence::mnemonic(group->title()), group->objectName(), group->title());
        } else if (auto* label = qobject_cast<const QLabel*>(control)) {
            if (label->buddy()) Take(keys, QKeySequence::mnemonic(label->text()), label->objectName(), label->text());
        } else if (auto* bar = qobject_cast<const QMenuBar*>(control)) {
            for (const QAction* title : bar->actions())
                if (title->isVisible() && title->isEnabled())
                    Take(keys, QKeySequence::mnemonic(title->text()),
                         title->menu() ? title->menu()->objectName() : title->objectName(), title->text());
        }
    }
    return keys;
}

// The keys that more than one control takes, each with those controls.
QStringList Clashes(const KeyHolders& keys)
{
    QStringList clashes;
    for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(it->first)) {
        if (keys.count(it->first) < 2) continue;
        QStringList holders;
        for (auto [first, last] = keys.equal_range(it->first); first != last; ++first) holders << first->second;
        clashes << it->first + QStringLiteral(": ") + holders.join(QStringLiteral(", "));
    }
    return clashes;
}

// The entries of each menu of the menu bar, a menu at a time.
QStringList MenuClashes(const QMenuBar& bar)
{
    QStringList clashes;
    for (const QMenu* menu : bar.findChildren<QMenu*>()) {
        KeyHolders keys;
        for (const QAction* entry : menu->actions())
            if (entry->isVisible() && entry->isEnabled())
                Take(keys, QKeySequence::mnemonic(entry->text()), entry->objectName(), entry->text());
        for (const QString& clash : Clashes(keys)) clashes << menu->objectName() + u' ' + clash;
    }
    return clashes;
}

class AccessKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        SetCursorSourceForTesting([] { return QPoint(10, 10); });
        SetMachineApiForTesting(&machine);
        InitLogFile();
        ServiceLevel = 2;
        PokerEnabled = 1;
    }
    void TearDown() override
    {
        CloseMachineLink();
        UnregisterAllScreens();
        CloseHistory();
        SetMachineApiForTesting(nullptr);
        SetClock(nullptr);
    }

    static void OpenLink(std::int16_t timeout)
    {
        OpenMachineLink(timeout);
        ASSERT_NE(UsbHandle, -1);
    }

    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0))};
    SimulatedMachine machine;
    ScriptedPrompts prompts;
};

#define EXPECT_NO_CLASH(window, state) EXPECT_EQ(Clashes(AccessKeys(window)).join(u'\n').toStdString(), "") << (state)

TEST_F(AccessKeysTest, MainWindowAndItsMenus)
{
    // Every switch on, so that the commands they show are checked too.
    StandInBuildSwitchesForTesting(BuildSwitchValues{.serviceLevel = 1, .pokerEnabled = 1, .sortEnabled = 1});
    MainMenu window;
    ASSERT_TRUE(window.Form_Load({QStringLiteral("quorvel")}));
    for (const char* command : {"menuSort", "menuPoker", "Read_Service_File"})
        EXPECT_TRUE(window.findChild<QAction*>(QString::fromLatin1(command))->isVisible()) << command;
    EXPECT_NO_CLASH(window, "statistics hidden");
    EXPECT_EQ(MenuClashes(*window.menuBar()).join(u'\n').toStdString(), "");
    PressButton(window.findChild<QAbstractButton*>(QStringLiteral("ShowStat")));
    EXPECT_NO_CLASH(window, "statistics shown");
}

// The editor offers its board commands while the board shown is as stored,
// Accept and Restore while it holds changes: both sets are checked.
TEST_F(AccessKeysTest, EditorWithAndWithoutChanges)
{
    FirstBoard = 1;
    LastBoard = 3;
    Edit editor;
    PressButton(editor.findChild<QAbstractButton*>(QStringLiteral("cmdNext")));
    EXPECT_NO_CLASH(editor, "board as stored");
    editor.findChild<QLineEdit*>(QStringLiteral("txtSuit_0"))->setText(QStringLiteral("AKQ"));
    ASSERT_TRUE(editor.findChild<QWidget*>(QStringLiteral("cmdAccept"))->isEnabled());
    EXPECT_NO_CLASH(editor, "board changed");
}

TEST_F(AccessKeysTest, DealingScreenInEachMode)
{
    const struct {
        const char* mode;
        std::int16_t readMode;
        std::uint8_t sortMode;
    } modes[] = {{"deal", 0, 0}, {"read", 1, 0}, {"sort", 0, 1}};
    FirstBoard = 1;
    LastBoard = 4;
    for (const auto& m : modes) {
        ReadMode = m.readMode;
        SortMode = m.sortMode;
        OpenLink(DealingLinkTimeout);
        DealinProg screen;
        screen.Timer3d_Timer();
        EXPECT_NO_CLASH(screen, m.mode);
        CloseMachineLink();
    }
}

TEST_F(AccessKeysTest, MachineScreensAfterIdentification)
{
    OpenLink(MaintenanceLinkTimeout);
    {
        Maintenance screen;
        screen.Timer3m_Timer();
        EXPECT_NO_CLASH(screen, "maintenance");
    }
    CloseMachineLink();
    OpenLink(DealingLinkTimeout);
    Poker poker;
    poker.PokerTimer3_Timer();
    EXPECT_NO_CLASH(poker, "poker");
}

// Where a key had to move, the caption reads as before: only the marked
// letter changed, or the mark went where the caption had no free letter.
TEST_F(AccessKeysTest, CaptionsKeepTheirText)
{
    Edit editor;
    Generate generation;
    const struct {
        const QWidget* window;
        const char* control;
        const char* caption;
    } captions[] = {
        {&editor, "lblHand_0", "N&orth"},
        {&editor, "lblHand_1", "&East"},
        {&editor, "lblHand_2", "Sout&h"},
        {&editor, "lblHand_3", "&West"},
        {&editor, "cmdCard_0", "A"},
        {&editor, "cmdCard_4", "T"},
        {&editor, "cmdClear", "Clear"},
        {&editor, "cmdAdd", "&Add"},
        {&editor, "cmdRestore", "Res&tore"},
        {&editor, "cmdNext", "&Next"},
        {&editor, "cmdPaste", "Pa&ste"},
        {&generation, "bigdeal", "Generate Boards using &BigDeal"},
        {&generation, "cmdDeal", "&Generate Boards using Quorvel generator"},
    };
    for (const auto& c : captions) {
        const QObject* control = c.window->findChild<QObject*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(control->property("text").toString(), QString::fromLatin1(c.caption)) << c.control;
    }
}

// Windows that need no machine to be shown as they open.
TEST_F(AccessKeysTest, OtherWindows)
{
    FirstBoard = 1;
    LastBoard = 2;
    AnalysisBoard = 1;
    const std::pair<const char*, std::function<QDialog*()>> windows[] = {
        {"Preferences", [] { return new Preferences; }},
        {"Load_number", [] { return new Load_number; }},
        {"Generate",
         [] {
             auto* dialog = new Generate;
             dialog->show();
             return dialog;
         }},
        {"HandRecord", [] { return new HandRecord; }},
        {"DeepF", [] { return new DeepF; }},
        {"Error_disp", [] { return new Error_disp(ErrorQuestion{}); }},
        {"Magnify1", [] { return new Magnify1; }},
        {"Read_Service", [] { return new Read_Service; }},
        {"Firmware", [] { return new Firmware; }},
        {"AutoSetup", [] { return new AutoSetup; }},
        {"Service_file", [] { return new Service_file; }},
        {"Board_calibration", [] { return new Board_calibration; }},
        {"TestDealForm", [] { return new TestDealForm; }},
        {"Advance_form", [] { return new Advance_form; }},
    };
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QDialog> window{make()};
        EXPECT_NO_CLASH(*window, name);
    }
}

}  // namespace
