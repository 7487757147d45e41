#pragma once
// The dealing screen against the simulated machine, opened as the main
// window's Deal, Read and Sort commands open it, under a manual clock.
#include "core/board_set.h"
#include "core/screens.h"
#include "dealing/dealin_prog.h"
#include "generator/log_lines.h"
#include "support/machine_screen_test.h"
#include "support/operator_press.h"

#include <QFile>

#include <algorithm>

class DealingScreenTest : public MachineScreenTest<DealinProg, DealingLinkTimeout, &DealinProg::Timer3d_Timer> {
protected:
    void SetUp() override
    {
        MachineScreenTest::SetUp();
        FirstBoard = 1;
        LastBoard = 4;
    }

    // Opens the link and loads the screen in the mode given.
    void Open(std::int16_t readMode = 0, std::uint8_t sortMode = 0)
    {
        ReadMode = readMode;
        SortMode = sortMode;
        MachineScreenTest::Open();
    }

    // Loads the screen and runs its identification.
    void OpenAndIdentify(std::int16_t readMode = 0, std::uint8_t sortMode = 0)
    {
        ReadMode = readMode;
        SortMode = sortMode;
        MachineScreenTest::OpenAndIdentify();
    }

    bool ScreenOpen() const { return UsbHandle != -1 && screen->Timer1->isActive(); }

    // The pocket each card of board `board` went to is its hand's.
    ::testing::AssertionResult PocketsHold(int board) const
    {
        for (int suit = 1; suit <= 4; ++suit)
            for (int rank = 1; rank <= 13; ++rank) {
                const int card = (suit - 1) * 13 + rank;
                const auto& pocket = machine.PocketCards(HandToMachine[BoardSet[board].Holder[card]]);
                if (std::find(pocket.begin(), pocket.end(), MachineCardIndex(suit, rank)) == pocket.end())
                    return ::testing::AssertionFailure() << "board " << board << " card " << card;
            }
        return ::testing::AssertionSuccess();
    }
    void ExpectPocketsHold(int board) const { EXPECT_TRUE(PocketsHold(board)); }
};
