#pragma once
// The main window: menus, event fields, set statistics and the status line.
#include <QMainWindow>
#include <memory>

namespace Ui {
class MainMenu;
}

class MainMenu : public QMainWindow {
    Q_OBJECT

public:
    explicit MainMenu(QWidget* parent = nullptr);
    ~MainMenu() override;

private:
    std::unique_ptr<Ui::MainMenu> ui;
};
