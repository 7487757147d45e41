#pragma once
// A service window's link to the simulated machine, open as the maintenance
// screen leaves it, under a manual clock and scripted prompts.
#include "core/log.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/clock.h"
#include "simulator/simulated_machine.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <vector>

// The flashed deck from the bottom up, as the machine feeds it.
inline std::vector<std::uint8_t> FlashedDeck()
{
    std::vector<std::uint8_t> deck;
    for (int card = 1; card <= 52; ++card) deck.push_back(static_cast<std::uint8_t>(card));
    return deck;
}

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

    // Loads the expected order as the maintenance screen does before a test deal.
    static void LoadExpectedOrder()
    {
        BuildCommand(MachineCommand::ExpectedOrder, {52, 1, 0, 0, 0});
        for (int i = 0; i < 52; ++i) TxCmd[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(i + 1);
        for (int i = 60; i <= 62; ++i) TxCmd[static_cast<std::size_t>(i)] = 0;
        SendLongCommandFrame();
        ReadReplyFrame();
    }

    // The frames of `code` the machine received, from its `first`-th frame on.
    std::vector<ReceivedFrame> FramesOf(std::uint8_t code, std::size_t first = 0) const
    {
        std::vector<ReceivedFrame> frames;
        const auto& received = machine.ReceivedFrames();
        for (std::size_t i = first; i < received.size(); ++i)
            if (received[i].code() == code) frames.push_back(received[i]);
        return frames;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(14, 5, 6))};
    ScriptedPrompts prompts;
    SimulatedMachine machine;
};

