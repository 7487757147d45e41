// The program's own registrations: every window name that the menus and the
// screens open makes a window of the screen that carries that name.
#include "analysis/deep_f.h"
#include "app/register_screens.h"
#include "core/screens.h"
#include "dealfiles/load_number.h"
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

#include <QDialog>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A null window gives false, and a class derived from Window passes as well. The screen's header
// has to be included, because dynamic_cast needs the complete type.
template <class Window>
bool IsA(const QDialog* window)
{
    return dynamic_cast<const Window*>(window) != nullptr;
}

struct Screen {
    QLatin1StringView name;
    bool (*isItsWindow)(const QDialog*);
};

// One row for each screen name, in any order, because the test searches by name. A name added to
// AllScreenNames needs a row here, or the size check fails.
const Screen Screens[] = {
    {ScreenName::Generate, IsA<Generate>},
    {ScreenName::DealinProg, IsA<DealinProg>},
    {ScreenName::Edit, IsA<Edit>},
    {ScreenName::DeepF, IsA<DeepF>},
    {ScreenName::HandRecord, IsA<HandRecord>},
    {ScreenName::Maintenance, IsA<Maintenance>},
    {ScreenName::Read_Service, IsA<Read_Service>},
    {ScreenName::Poker, IsA<Poker>},
    {ScreenName::Load_number, IsA<Load_number>},
    {ScreenName::Magnify1, IsA<Magnify1>},
    {ScreenName::Firmware, IsA<Firmware>},
    {ScreenName::TestDealForm, IsA<TestDealForm>},
    {ScreenName::AutoSetup, IsA<AutoSetup>},
    {ScreenName::Board_calibration, IsA<Board_calibration>},
    {ScreenName::Advance_form, IsA<Advance_form>},
    {ScreenName::Service_file, IsA<Service_file>},
};

}  // namespace

TEST(RegisterScreens, EveryScreenNameOpensThatScreensWindow)
{
    RegisterScreens();
    // Equal counts, together with the search in the loop, show that no name lacks a row, as long
    // as no row is repeated. The test stops here if they differ.
    ASSERT_EQ(std::size(Screens), AllScreenNames.size());
    for (const Screen& screen : Screens) {
        SCOPED_TRACE(screen.name.data());
        EXPECT_NE(std::find(AllScreenNames.begin(), AllScreenNames.end(), screen.name), AllScreenNames.end());
        // With a null parent no other object deletes the window, so this pointer does, before the
        // next screen is made.
        const std::unique_ptr<QDialog> window{CreateScreen(screen.name, nullptr)};
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(screen.isItsWindow(window.get()));
        EXPECT_EQ(window->objectName(), screen.name);
    }
}
