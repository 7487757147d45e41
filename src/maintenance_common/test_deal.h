#pragma once
// The test deal of a flashed deck (2S..AS, 2H..AH, 2D..AD, 2C..AC from the
// bottom up) without widgets: the card options the maintenance screen hands
// to its tool windows, the dealing set-up frame that sends every card to
// pocket 4 and the card the deck had where the machine stopped.
#include "machine_screens/card_options.h"

#include <QString>
#include <cstdint>

// The card options the maintenance screen's buttons show, handed over right
// before it opens a tool window (the test deal, the automatic set-up, the
// service-file capture): what the operator sees is what the tool sends,
// whether or not the settings store took the choice.
extern CardOptions ToolCardOptions;

// Left for the maintenance screen by the test deal window.
extern std::uint8_t TestDealStarted;   // 0: the window runs the test when shown
extern std::uint8_t TestDealMismatch;  // 1: stopped on a card (or the link was lost)
extern QString TestDealCardText;       // the expected card at the stop ("6H")
extern std::uint8_t TestDealPassed;    // 1: the machine proved the deck dealt into pocket 4 (" OK")

// The set-up frame in TxCmd: the first (`resume` false, guard pair 0) or a
// resume frame (guard pair `sequence`), every card to pocket 4.
void BuildTestDealSetup(const CardOptions& options, bool resume, std::uint8_t sequence);

// Machine errors at which the deal stopped on a card: recognition errors
// and a duplicate card (25..54) and the incorrect order (62).
bool IsCardStop(std::uint8_t machineErrorCode);
// The card at place `place` (1..52) of the flashed deck: "2S", "AC"; a
// place past the deck gives its suit letter alone.
QString FlashedDeckCard(int place);

// What the maintenance screen does once the window has closed. A lost link
// ends it before it asks the machine anything more, so the operator sees the
// lost-communication box once.
enum class AfterTestDeal {
    LinkLost,          // stop: the screen is closing
    AskStoppedCard,    // ask the machine for the card it stopped at, then offer a service file
    OfferAnotherDeal,  // the deck went through: offer to deal again
    End,               // ended on a machine error the operator cancelled, or not proven
};
AfterTestDeal NextStepAfterTestDeal();
// The offer of a service file for a deal that stopped on a card: `code` is
// the machine's error for that card (byte 6 of its reply), `recognised` what
// it read there (symbol and suit).
QString TestDealStopMessage(std::uint8_t code, const QString& recognised);

// Start-up values of the shared values above.
void ResetTestDealState();
