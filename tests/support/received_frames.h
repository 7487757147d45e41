#pragma once
// What the simulated machine was sent, picked out by command code in tests.
#include "simulator/simulated_machine.h"

#include <cstddef>
#include <vector>

// The frames of command `code` the machine received, from its `first`-th
// frame on.
inline std::vector<ReceivedFrame> FramesWithCode(const SimulatedMachine& machine, int code, std::size_t first = 0)
{
    std::vector<ReceivedFrame> frames;
    const auto& received = machine.ReceivedFrames();
    for (std::size_t i = first; i < received.size(); ++i)
        if (received[i].code() == code) frames.push_back(received[i]);
    return frames;
}
