/*
 * Ties screen names to functions that make their windows, and hands over the load and save
 * commands. It makes no window itself; a window comes into being when its function is called with
 * a parent.
 */
#include "app/register_screens.h"

#include "analysis/deep_f.h"
#include "core/screens.h"
#include "dealfiles/load_number.h"
#include "dealfiles/load_save_commands.h"
#include "dealing/dealin_prog.h"
#include "editor/edit.h"
#include "generation_dialog/generate.h"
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

namespace {

template <class Window>
void Register(QLatin1StringView name)
{
    // The lambda captures nothing, so Window must have a constructor that takes the parent alone.
    // Making the window late matters for DeepF, which reads AnalysisEngine while it is
    // constructed.
    RegisterScreen(name, [](QWidget* parent) { return new Window(parent); });
}

}  // namespace

// main() calls this before it makes MainMenu, so names and commands are in place when Form_Load
// gets the start arguments.
void RegisterScreens()
{
    Register<Generate>(ScreenName::Generate);
    Register<DealinProg>(ScreenName::DealinProg);
    Register<Edit>(ScreenName::Edit);
    Register<DeepF>(ScreenName::DeepF);
    Register<HandRecord>(ScreenName::HandRecord);
    Register<Maintenance>(ScreenName::Maintenance);
    Register<Read_Service>(ScreenName::Read_Service);
    Register<Poker>(ScreenName::Poker);
    Register<Load_number>(ScreenName::Load_number);
    Register<Magnify1>(ScreenName::Magnify1);
    Register<Firmware>(ScreenName::Firmware);
    Register<TestDealForm>(ScreenName::TestDealForm);
    Register<AutoSetup>(ScreenName::AutoSetup);
    Register<Board_calibration>(ScreenName::Board_calibration);
    Register<Advance_form>(ScreenName::Advance_form);
    Register<Service_file>(ScreenName::Service_file);
    SetLoadCommand(LoadBoardSetCommand);
    SetSaveCommand(SaveBoardSetCommand);
}
