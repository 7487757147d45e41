#pragma once
// Pressing a window's buttons and menu commands as the operator does: a
// control that is disabled or hidden cannot be pressed, and trying fails the
// test at the line that tried. Tests fire a handler directly only to prove
// that it refuses while its control is off.
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QObject>

#include <source_location>

// Clicks `button` if the operator could: enabled and shown in its window
// (windows under test need not be on screen). Otherwise fails the test and
// returns false.
bool PressButton(QAbstractButton* button, std::source_location where = std::source_location::current());

// Triggers the menu command `action` if it is enabled and visible and a menu
// holding it can be opened (every menu above it shown and enabled); otherwise
// fails the test and returns false.
bool PressButton(QAction* action, std::source_location where = std::source_location::current());

// Presses the button or menu command called `name` in `window`; a name that
// is neither fails the test.
bool PressButton(const QObject& window, const char* name, std::source_location where = std::source_location::current());

// Presses `name` in the modal `dialog` as PressButton does. A button the
// operator could not press fails the test and shuts the dialog (Rejected), so
// the modal loop waiting on it ends and the test goes on to its checks.
bool PressInModal(QDialog& dialog, const char* name, std::source_location where = std::source_location::current());
