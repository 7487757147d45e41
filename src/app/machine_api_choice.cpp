/*
 * Picks the simulated machine or the device library; the caller borrows the pointer, which is null
 * when no library loads.
 */
#include "app/machine_api_choice.h"

#include "core/board_set.h"
#include "platform/usb_device_library.h"
#include "simulator/simulated_machine.h"

#include <QString>
#include <memory>

UsbXpressApi* ChooseMachineApi()
{
    if (qEnvironmentVariable("QUORVEL_MACHINE") == QLatin1String("simulated")) {
        // Its operator reads the board the dealing screen shows.
        static SimulatedMachine machine(
            SimulatorConfig{.simulatedOperator = true, .boardOnScreen = [] { return int(CurrentBoard); }});
        return &machine;
    }
    // Assigning anew destroys the library loaded before, so a pointer from an earlier call must
    // not be used.
    static std::unique_ptr<UsbDeviceLibrary> deviceLibrary;
    deviceLibrary = UsbDeviceLibrary::Load();
    return deviceLibrary.get();
}
