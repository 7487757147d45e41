/*
 * Builds the main window and shows status texts in its status bar.
 */
#include "core/main_menu.h"

#include "core/messages.h"
#include "ui_main_menu.h"

#include <QStatusBar>

MainMenu::MainMenu(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::MainMenu>())
{
    ui->setupUi(this);
    SetStatusSink([this](const QString& text) { ui->StatusBar1->showMessage(text); });
}

// The sink captured `this`, so it must not outlive the window.
MainMenu::~MainMenu() { SetStatusSink(nullptr); }
