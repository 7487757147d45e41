#pragma once
// A machine screen against the simulated machine under a manual clock and
// scripted prompts: the link opened as the main window opens it for the
// screen, the screen made, and its start-up identification run by hand (the
// manual clock fires no timers). `Identify` is the handler of the screen's
// identification timer.
#include "core/log.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/clock.h"
#include "simulator/simulated_machine.h"
#include "support/received_frames.h"
#include "support/scripted_prompts.h"
#include "support/widget_lookup.h"

#include <QDateTime>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

template <typename Screen, std::int16_t LinkTimeout, void (Screen::*Identify)()>
class MachineScreenTest : public ::testing::Test {
protected:
    explicit MachineScreenTest(QDateTime start = QDateTime(QDate(2026, 3, 4), QTime(14, 5, 6)))
        : clock(std::move(start))
    {
    }

    void SetUp() override
    {
        SetClock(&clock);
        InitLogFile();
        SetMachineApiForTesting(&machine);
    }

    void TearDown() override
    {
        screen.reset();
        CloseMachineLink();
        SetMachineApiForTesting(nullptr);
        SetClock(nullptr);
    }

    // Opens the link as the main window does before it opens the screen.
    void OpenLink()
    {
        OpenMachineLink(LinkTimeout);
        ASSERT_NE(UsbHandle, -1);
    }

    // Opens the link and loads the screen.
    void Open()
    {
        OpenLink();
        if (UsbHandle != -1) screen = std::make_unique<Screen>();
    }

    // Loads the screen and runs its start-up identification.
    void OpenAndIdentify()
    {
        Open();
        if (screen) (screen.get()->*Identify)();
    }

    template <typename T = QPushButton>
    T* Control(const char* name) const
    {
        return FindControl<T>(screen.get(), name);
    }

    QStringList BoxTitles() const
    {
        QStringList titles;
        for (const ShownBox& box : prompts.boxes()) titles << box.title;
        return titles;
    }

    // Codes of the frames the machine received from the `first`-th on.
    std::vector<int> FrameCodes(std::size_t first = 0) const
    {
        std::vector<int> codes;
        const auto& frames = machine.ReceivedFrames();
        for (std::size_t i = first; i < frames.size(); ++i) codes.push_back(frames[i].code());
        return codes;
    }

    // The frames of command `code` the machine received from the `first`-th on.
    std::vector<ReceivedFrame> FramesOf(int code, std::size_t first = 0) const
    {
        return FramesWithCode(machine, code, first);
    }

    std::size_t FrameCount() const { return machine.ReceivedFrames().size(); }

    ManualClock clock;
    ScriptedPrompts prompts;
    SimulatedMachine machine;
    std::unique_ptr<Screen> screen;
};
