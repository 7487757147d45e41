#include "support/operator_press.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Fails the test at the line that pressed, naming the control and its state.
bool Refuse(const std::source_location& where, const char* what, const QObject* control)
{
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "pressed a " << what << ": " << (control ? control->objectName().toStdString() : std::string("(none)"));
    return false;
}

}  // namespace

bool PressButton(QAbstractButton* button, std::source_location where)
{
    if (button == nullptr) return Refuse(where, "button that does not exist", nullptr);
    if (!button->isEnabled()) return Refuse(where, "disabled button", button);
    if (!button->isVisibleTo(button->window())) return Refuse(where, "hidden button", button);
    button->click();
    return true;
}

bool PressButton(QAction* action, std::source_location where)
{
    if (action == nullptr) return Refuse(where, "menu command that does not exist", nullptr);
    if (!action->isVisible()) return Refuse(where, "hidden menu command", action);
    if (!action->isEnabled()) return Refuse(where, "disabled menu command", action);
    action->trigger();
    return true;
}

bool PressButton(const QObject& window, const char* name, std::source_location where)
{
    const QString objectName = QString::fromLatin1(name);
    if (auto* button = window.findChild<QAbstractButton*>(objectName)) return PressButton(button, where);
    if (auto* action = window.findChild<QAction*>(objectName)) return PressButton(action, where);
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no button or menu command called " << name;
    return false;
}
