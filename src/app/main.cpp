#include "core/board.h"
#include "core/board_set.h"
#include "core/main_menu.h"
#include "core/messages.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetBuildSwitches();
    BuildMessages();
    InitBoardTables();
    MainMenu window;
    window.show();
    return app.exec();
}
