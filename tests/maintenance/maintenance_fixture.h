#pragma once
// The maintenance screen against the simulated machine, opened as the main
// window's Maintenance command opens it, under a manual clock.
#include "core/board_set.h"
#include "core/log.h"
#include "generator/log_lines.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "maintenance/maintenance.h"
#include "maintenance_common/maintenance_state.h"
#include "platform/clock.h"
#include "simulator/simulated_machine.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/widget_lookup.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class MaintenanceScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        InitLogFile();
        SetMachineApiForTesting(&machine);
    }

    void TearDown() override
    {
        screen.reset();
        SetMachineApiForTesting(nullptr);
        SetClock(nullptr);
    }

    void Open()
    {
        OpenMachineLink(MaintenanceLinkTimeout);
        ASSERT_NE(UsbHandle, -1);
        screen = std::make_unique<Maintenance>();
    }

    // Loads the screen and runs its start-up identification.
    void OpenAndIdentify()
    {
        Open();
        screen->Timer3m_Timer();
    }

    template <typename T>
    T* Control(const char* name) const { return FindControl<T>(screen.get(), name); }

    // The frames the machine received from the `first`-th on, as code and
    // byte 1 (the page of the paged queries).
    std::vector<std::pair<int, int>> Frames(std::size_t first = 0) const
    {
        std::vector<std::pair<int, int>> frames;
        const auto& received = machine.ReceivedFrames();
        for (std::size_t i = first; i < received.size(); ++i) frames.emplace_back(received[i].code(), received[i].bytes[1]);
        return frames;
    }

    std::size_t FrameCount() const { return machine.ReceivedFrames().size(); }

    QStringList BoxTitles() const
    {
        QStringList titles;
        for (const ShownBox& box : prompts.boxes()) titles << box.title;
        return titles;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(14, 5, 6))};
    ScriptedPrompts prompts;
    SimulatedMachine machine;
    std::unique_ptr<Maintenance> screen;
};
