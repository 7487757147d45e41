#pragma once
// A service window's link to the simulated machine, open as the maintenance
// screen leaves it, under a manual clock and scripted prompts.
#include "core/log.h"
#include "link/machine_link.h"
#include "platform/clock.h"
#include "simulator/simulated_machine.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <vector>

class ServiceLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        InitLogFile();
        SetMachineApiForTesting(&machine);
        OpenMachineLink(MaintenanceLinkTimeout);
        ASSERT_NE(UsbHandle, -1);
    }

    void TearDown() override
    {
        CloseMachineLink();
        SetMachineApiForTesting(nullptr);
        SetClock(nullptr);
    }

    // The frames of `code` the machine received.
    std::vector<ReceivedFrame> FramesOf(std::uint8_t code) const
    {
        std::vector<ReceivedFrame> frames;
        for (const ReceivedFrame& frame : machine.ReceivedFrames())
            if (frame.code() == code) frames.push_back(frame);
        return frames;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(14, 5, 6))};
    ScriptedPrompts prompts;
    SimulatedMachine machine;
};
