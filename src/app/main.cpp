#include "app/machine_api_choice.h"
#include "app/register_screens.h"
#include "link/machine_link.h"
#include "main_window/main_menu.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    InstallMachineApi(ChooseMachineApi);
    RegisterScreens();
    MainMenu window;
    // A second start hands its file to the running program and ends here.
    if (!window.Form_Load(QApplication::arguments())) return 0;
    return QApplication::exec();
}
