// Pressing menu commands as the operator does: a command in a menu that is
// hidden or disabled, or under such a menu, cannot be chosen.
#include "support/operator_press.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A window with File > Recent > Open; the test closes one menu on the way.
struct MenuWindow {
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QMenu* recent = file->addMenu(QStringLiteral("&Recent"));
    QAction* open = recent->addAction(QStringLiteral("&Open"));
    int opened = 0;

    MenuWindow()
    {
        open->setObjectName(QStringLiteral("cmdOpen"));
        QObject::connect(open, &QAction::triggered, [this] { ++opened; });
    }
};

struct ClosedMenuCase {
    const char* name;
    std::function<void(MenuWindow&)> close;
    const char* refusal;
};

TEST(OperatorPress, CommandUnderAHiddenOrDisabledMenuIsRefused)
{
    const ClosedMenuCase cases[] = {
        {"menu hidden", [](MenuWindow& w) { w.recent->menuAction()->setVisible(false); }, "command in a hidden menu"},
        {"menu disabled", [](MenuWindow& w) { w.recent->setEnabled(false); }, "command in a disabled menu"},
        {"menu above hidden", [](MenuWindow& w) { w.file->menuAction()->setVisible(false); },
         "command in a hidden menu"},
        {"menu above disabled", [](MenuWindow& w) { w.file->menuAction()->setEnabled(false); },
         "command in a disabled menu"},
    };
    for (const ClosedMenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWindow w;
        c.close(w);
        bool pressed = true;
        EXPECT_NONFATAL_FAILURE(pressed = PressButton(w.window, "cmdOpen"), c.refusal);
        EXPECT_FALSE(pressed);
        EXPECT_EQ(w.opened, 0);
    }
}

TEST(OperatorPress, CommandUnderOpenMenusIsChosen)
{
    MenuWindow w;
    EXPECT_TRUE(PressButton(w.window, "cmdOpen"));
    EXPECT_EQ(w.opened, 1);
}

}  // namespace
