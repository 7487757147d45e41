#pragma once
// The dealing screen against the simulated machine, opened as the main
// window's Deal, Read and Sort commands open it, under a manual clock.
#include "core/board_set.h"
#include "core/log.h"
#include "core/screens.h"
#include "core/startup.h"
#include "dealing/dealin_prog.h"
#include "link/machine_exchange.h"
#include "link/machine_link.h"
#include "platform/clock.h"
#include "simulator/simulated_machine.h"
#include "generator/log_lines.h"
#include "support/operator_press.h"
#include "support/scripted_prompts.h"
#include "support/widget_lookup.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

class DealingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        InitLogFile();
        BuildBoardCodeTable();
        SetMachineApiForTesting(&machine);
        FirstBoard = 1;
        LastBoard = 4;
    }

    void TearDown() override
    {
        screen.reset();
        SetMachineApiForTesting(nullptr);
        SetClock(nullptr);
    }

    // Opens the link and loads the screen in the mode given.
    void Open(std::int16_t readMode = 0, std::uint8_t sortMode = 0)
    {
        ReadMode = readMode;
        SortMode = sortMode;
        OpenMachineLink(DealingLinkTimeout);
        ASSERT_NE(UsbHandle, -1);
        screen = std::make_unique<DealinProg>();
    }

    // Loads the screen and runs its identification.
    void OpenAndIdentify(std::int16_t readMode = 0, std::uint8_t sortMode = 0)
    {
        Open(readMode, sortMode);
        screen->Timer3d_Timer();
    }

    bool ScreenOpen() const { return UsbHandle != -1 && screen->Timer1->isActive(); }

    template <typename T>
    T* Control(const char* name) const { return FindControl<T>(screen.get(), name); }

    // The pocket each card of board `board` went to is its hand's.
    void ExpectPocketsHold(int board) const
    {
        for (int suit = 1; suit <= 4; ++suit)
            for (int rank = 1; rank <= 13; ++rank) {
                const int card = (suit - 1) * 13 + rank;
                const auto& pocket = machine.PocketCards(HandToMachine[BoardSet[board].Holder[card]]);
                EXPECT_NE(std::find(pocket.begin(), pocket.end(), MachineCardIndex(suit, rank)), pocket.end())
                    << "board " << board << " card " << card;
            }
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

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(14, 5, 6))};
    ScriptedPrompts prompts;
    SimulatedMachine machine;
    std::unique_ptr<DealinProg> screen;
};
