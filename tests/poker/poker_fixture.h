#pragma once
// The poker screen against the simulated machine under a manual clock: the
// fixture of the poker screen's suites.
#include "poker/poker.h"

#include "core/board_set.h"
#include "platform/prompts.h"
#include "simulator/simulated_machine.h"
#include "support/machine_screen_test.h"
#include "support/operator_press.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Pocket 4 of the machine from the top down.
inline std::vector<std::uint8_t> NorthFromTop(const SimulatedMachine& machine)
{
    const auto& pile = machine.PocketCards(4);
    return {pile.rbegin(), pile.rend()};
}

class PokerScreenTest : public MachineScreenTest<Poker, DealingLinkTimeout, &Poker::PokerTimer3_Timer> {
protected:
    PokerScreenTest() : MachineScreenTest(QDateTime(QDate(2026, 12, 17), QTime(4, 5, 6))) {}

    void SetUp() override
    {
        MachineScreenTest::SetUp();
        PokerEnabled = 1;
    }

    bool On(const char* name) const { return Control<QWidget>(name)->isEnabled(); }

    // The enabled state of each named control, as one string of 0 and 1.
    std::string States(std::initializer_list<const char*> names) const
    {
        std::string states;
        for (const char* name : names) states += On(name) ? '1' : '0';
        return states;
    }
    std::string Navigation() const { return States({"First", "Prevoius", "Nextd", "Last"}); }

    void Generate(int deals, bool empty = false)
    {
        Control<QRadioButton>(empty ? "Empty_set" : "Random")->setChecked(true);
        Control<QLineEdit>("Number_deals")->setText(QString::number(deals));
        if (screen->PokerSetPresent) prompts.AnswerBox(MsgResult::Ok);
        PressButton(*screen, "Generate");
    }

    int CountOf(int code) const { return static_cast<int>(FramesOf(code).size()); }

    // The machine's start button, seen by the next poll tick.
    void StartFromMachine()
    {
        machine.PressStartButton();
        screen->PokerTimer1_Timer();
    }

    // Time passes: each of the screen's timers that runs fires once.
    void TimersFire()
    {
        if (screen->PokerTimer3->isActive()) screen->PokerTimer3_Timer();
        if (screen->PokerTimer1->isActive()) screen->PokerTimer1_Timer();
    }

    // The cards of `deal`, slot 1 first, on top of the North pile.
    ::testing::AssertionResult DealOnNorth(int deal) const
    {
        const std::vector<std::uint8_t> north = NorthFromTop(machine);
        const PokerDeal& order = screen->PokerOrder[static_cast<std::size_t>(deal)];
        if (north.size() < static_cast<std::size_t>(PokerSlots))
            return ::testing::AssertionFailure() << "North holds " << north.size() << " cards";
        for (int slot = 1; slot <= PokerSlots; ++slot)
            if (north[static_cast<std::size_t>(slot - 1)] != order[static_cast<std::size_t>(slot)])
                return ::testing::AssertionFailure() << "slot " << slot << " of deal " << deal << " is not in place";
        return ::testing::AssertionSuccess();
    }
};
