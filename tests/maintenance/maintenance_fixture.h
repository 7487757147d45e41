#pragma once
// The maintenance screen against the simulated machine, opened as the main
// window's Maintenance command opens it, under a manual clock.
#include "core/board_set.h"
#include "generator/log_lines.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/maintenance_state.h"
#include "support/machine_screen_test.h"
#include "support/operator_press.h"

#include <utility>
#include <vector>

class MaintenanceScreenTest : public MachineScreenTest<Maintenance, MaintenanceLinkTimeout, &Maintenance::Timer3m_Timer> {
protected:
    // The frames the machine received from the `first`-th on, as code and
    // byte 1 (the page of the paged queries).
    std::vector<std::pair<int, int>> Frames(std::size_t first = 0) const
    {
        std::vector<std::pair<int, int>> frames;
        const auto& received = machine.ReceivedFrames();
        for (std::size_t i = first; i < received.size(); ++i) frames.emplace_back(received[i].code(), received[i].bytes[1]);
        return frames;
    }
};
