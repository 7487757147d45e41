#pragma once
// The maintenance screen against the simulated machine, opened as the main
// window's Maintenance command opens it, under a manual clock.
#include "core/board_set.h"
#include "generator/log_lines.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/maintenance_state.h"
#include "protocol/machine_protocol.h"
#include "support/machine_screen_test.h"
#include "support/operator_press.h"

#include <initializer_list>
#include <utility>
#include <vector>

// Frames as code and byte 1 (the page of the paged queries).
using FrameList = std::vector<std::pair<int, int>>;

inline FrameList Concat(std::initializer_list<FrameList> parts)
{
    FrameList all;
    for (const FrameList& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The paged query `code` for each of `pages`.
inline FrameList PagesOf(std::uint8_t code, std::initializer_list<int> pages)
{
    FrameList frames;
    for (int page : pages) frames.emplace_back(code, page);
    return frames;
}
inline FrameList ParameterPages(std::initializer_list<int> pages)
{
    return PagesOf(MachineCommand::ParameterPage, pages);
}
// The poll's status pages (the board-number query's pages).
inline FrameList StatusPages(std::initializer_list<int> pages) { return PagesOf(MachineCommand::BoardNumber, pages); }

class MaintenanceScreenTest
    : public MachineScreenTest<Maintenance, MaintenanceLinkTimeout, &Maintenance::Timer3m_Timer> {
protected:
    // The frames the machine received from the `first`-th on, as code and
    // byte 1 (the page of the paged queries).
    FrameList Frames(std::size_t first = 0) const
    {
        FrameList frames;
        const auto& received = machine.ReceivedFrames();
        for (std::size_t i = first; i < received.size(); ++i)
            frames.emplace_back(received[i].code(), received[i].bytes[1]);
        return frames;
    }
};
