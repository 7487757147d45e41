/*
 * Stands in for an operator's click by checking that a control could be reached before it fires
 * it. The overload that takes a name looks the control up and passes it to the button or the
 * action overload, and PressInModal builds on that one. Refusals are reported at the caller's
 * source location, which is handed down through the calls.
 */
#include "support/operator_press.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Fails the test at the line that pressed, naming the control and its state.
bool Refuse(const std::source_location& where, const char* what, const QObject* control)
{
    // A non-fatal failure: the test goes on, and the false returned here tells the caller that
    // nothing was pressed.
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "pressed a " << what << ": " << (control ? control->objectName().toStdString() : std::string("(none)"));
    return false;
}

// Why the operator cannot reach `action` through the menus holding it (a
// menu, or a menu above it, hidden or disabled), or nullptr when some menu
// path to it is open. An action on no menu is reached where it stands.
const char* MenuRefusal(const QAction* action, int depth = 0)
{
    // Holds the reason of the last blocked holder; a single open path returns nullptr and
    // outweighs any blocked ones.
    const char* refusal = nullptr;
    bool onMenu = false;
    for (QObject* holder : action->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(holder)) {
            onMenu = true;
            if (!bar->isEnabled())
                refusal = "command in a disabled menu bar";
            else if (!bar->isVisibleTo(bar->window()))
                refusal = "command in a hidden menu bar";
            else
                return nullptr;
        } else if (auto* menu = qobject_cast<QMenu*>(holder)) {
            onMenu = true;
            // A menu is reached through its own title action, so the same question is asked again
            // one level up. For a command in a submenu of File the steps are submenu, File, menu
            // bar.
            const QAction* title = menu->menuAction();
            if (!title->isVisible())
                refusal = "command in a hidden menu";
            else if (!menu->isEnabled() || !title->isEnabled())
                refusal = "command in a disabled menu";
            else if (depth < 8 && (refusal = MenuRefusal(title, depth + 1)) == nullptr)
                return nullptr;
        }
    }
    return onMenu ? refusal : nullptr;
}

}  // namespace

bool PressButton(QAbstractButton* button, std::source_location where)
{
    if (button == nullptr) return Refuse(where, "button that does not exist", nullptr);
    if (!button->isEnabled()) return Refuse(where, "disabled button", button);
    // isVisibleTo asks whether the button would show if its window did, so a hidden panel around
    // it counts but a window not yet shown does not.
    if (!button->isVisibleTo(button->window())) return Refuse(where, "hidden button", button);
    button->click();
    return true;
}

bool PressButton(QAction* action, std::source_location where)
{
    if (action == nullptr) return Refuse(where, "menu command that does not exist", nullptr);
    if (!action->isVisible()) return Refuse(where, "hidden menu command", action);
    if (!action->isEnabled()) return Refuse(where, "disabled menu command", action);
    if (const char* refusal = MenuRefusal(action)) return Refuse(where, refusal, action);
    action->trigger();
    return true;
}

bool PressButton(const QObject& window, const char* name, std::source_location where)
{
    const QString objectName = QString::fromLatin1(name);
    // Buttons are looked up first, so a button wins over an action of the same name.
    if (auto* button = window.findChild<QAbstractButton*>(objectName)) return PressButton(button, where);
    if (auto* action = window.findChild<QAction*>(objectName)) return PressButton(action, where);
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no button or menu command called " << name;
    return false;
}

bool PressInModal(QDialog& dialog, const char* name, std::source_location where)
{
    if (PressButton(dialog, name, where)) return true;
    dialog.done(QDialog::Rejected);
    return false;
}
