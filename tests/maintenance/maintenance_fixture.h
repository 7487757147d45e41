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

#include <functional>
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

// A step of a sequence as the machine received it: the command, with the
// page it names (code * 256 + page); the filler bytes left out.
inline int StepOf(const ReceivedFrame& frame)
{
    const std::uint8_t code = frame.code();
    int page = 0;
    if (code == MachineCommand::ParameterPage || code == MachineCommand::ParameterWrite ||
        code == MachineCommand::BoardNumber)
        page = frame.bytes[1];
    if (code == MachineCommand::Counters) page = frame.bytes[2];
    return code * 256 + page;
}

// The manual clock, with `tick` run at every pump of a sequence that lets
// events run (not again inside its own run): the status poll's timer, or
// the operator's click.
class PumpTickingClock final : public Clock {
public:
    explicit PumpTickingClock(ManualClock& clock) : clock_(clock) {}
    std::function<void()> tick;

    QDateTime Now() override { return clock_.Now(); }
    std::int64_t MonotonicMs() override { return clock_.MonotonicMs(); }
    void PumpEvents() override
    {
        clock_.PumpEvents();
        Tick();
    }
    void Wait(int ms) override
    {
        clock_.Wait(ms);
        Tick();
    }
    void Pause(int ms) override { clock_.Pause(ms); }
    bool TicksTimers() const override { return false; }

    void Tick()
    {
        if (!tick || ticking_) return;
        ticking_ = true;
        tick();
        ticking_ = false;
    }

private:
    ManualClock& clock_;
    bool ticking_ = false;
};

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
