#include "analysis/deep_f.h"
#include "app/machine_api_choice.h"
#include "core/main_menu.h"
#include "core/screens.h"
#include "dealfiles/load_number.h"
#include "dealfiles/load_save_commands.h"
#include "dealing/dealin_prog.h"
#include "editor/edit.h"
#include "generator/generate.h"
#include "link/machine_link.h"
#include "maintenance/magnify.h"
#include "maintenance/maintenance.h"
#include "poker/poker.h"
#include "printing/hand_record.h"
#include "service/advance_form.h"
#include "service/auto_setup.h"
#include "service/board_calibration.h"
#include "service/firmware.h"
#include "service/read_service.h"
#include "service/service_capture.h"
#include "service/test_deal_form.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    InstallMachineApi(ChooseMachineApi);
    RegisterScreen(QStringLiteral("Edit"), [](QWidget* parent) { return new Edit(parent); });
    SetLoadCommand(LoadBoardSetCommand);
    SetSaveCommand(SaveBoardSetCommand);
    RegisterScreen(QStringLiteral("Load_number"), [](QWidget* parent) { return new Load_number(parent); });
    RegisterScreen(QStringLiteral("DealinProg"), [](QWidget* parent) { return new DealinProg(parent); });
    RegisterScreen(QStringLiteral("Generate"), [](QWidget* parent) { return new Generate(parent); });
    RegisterScreen(QStringLiteral("HandRecord"), [](QWidget* parent) { return new HandRecord(parent); });
    RegisterScreen(QStringLiteral("Maintenance"), [](QWidget* parent) { return new Maintenance(parent); });
    RegisterScreen(QStringLiteral("Magnify1"), [](QWidget* parent) { return new Magnify1(parent); });
    RegisterScreen(QStringLiteral("Firmware"), [](QWidget* parent) { return new Firmware(parent); });
    RegisterScreen(QStringLiteral("Poker"), [](QWidget* parent) { return new Poker(parent); });
    RegisterScreen(QStringLiteral("DeepF"), [](QWidget* parent) { return new DeepF(parent); });
    RegisterScreen(QStringLiteral("Advance_form"), [](QWidget* parent) { return new Advance_form(parent); });
    RegisterScreen(QStringLiteral("Board_calibration"), [](QWidget* parent) { return new Board_calibration(parent); });
    RegisterScreen(QStringLiteral("TestDealForm"), [](QWidget* parent) { return new TestDealForm(parent); });
    RegisterScreen(QStringLiteral("Service_file"), [](QWidget* parent) { return new Service_file(parent); });
    RegisterScreen(QStringLiteral("AutoSetup"), [](QWidget* parent) { return new AutoSetup(parent); });
    RegisterScreen(QStringLiteral("Read_Service"), [](QWidget* parent) { return new Read_Service(parent); });
    MainMenu window;
    // A second start hands its file to the running program and ends here.
    if (!window.Form_Load(QApplication::arguments())) return 0;
    return QApplication::exec();
}
