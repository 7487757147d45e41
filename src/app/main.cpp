#include "core/main_menu.h"
#include "core/screens.h"
#include "dealing/dealin_prog.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    RegisterScreen(QStringLiteral("DealinProg"), [](QWidget* parent) { return new DealinProg(parent); });
    MainMenu window;
    // A second start hands its file to the running program and ends here.
    if (!window.Form_Load(QApplication::arguments())) return 0;
    return QApplication::exec();
}
