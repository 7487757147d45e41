#pragma once
// The poker order and the per-card tables of a machine run, with the plain
// procedures on them: filled deals, generation, the card-frequency listing,
// the card names of the deal display and the pockets of the first run.
//
// Poker card values are not the bridge card coding of the rest of the
// program: 1..13 are the spades from the two to the ace, 14..26 the hearts,
// 27..39 the diamonds, 40..52 the clubs; 0 is an empty slot, and a value
// above 52 (only a loaded file can hold one) is a joker. They match the
// machine's own card order, so the tables go to the machine as they are.
#include "machine_screens/run_watch.h"

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

constexpr int MaxPokerDeals = 100;
constexpr int PokerSlots = 28;
constexpr int DealtSlots = 20;       // the hand of six players: holes, burns, flop, turn, river
constexpr int PokerCardValues = 55;  // table entries 1..55; 53..55 are in no standard deck
constexpr int DeckCards = 52;
constexpr int PocketListLength = 10;

// Index 0 of every table is unused, so that deals, slots and card values
// keep their own numbers.
using PokerDeal = std::array<std::uint8_t, PokerSlots + 1>;
using PokerCardTable = std::array<std::uint8_t, PokerCardValues + 1>;
using PocketList = std::array<std::uint8_t, PocketListLength + 1>;

// ExpectedPosition of a card that is not in the coming run.
constexpr std::uint8_t NotInRun = 127;

struct PokerTables {
    std::array<PokerDeal, MaxPokerDeals + 1> PokerOrder{};
    std::int16_t CurrentDeal = 1;
    std::int16_t DealCount = 1;
    PokerCardTable PocketOfCard{};                              // pocket 1..4 in the coming run, 0 not in it
    PokerCardTable ExpectedPosition{};                          // feed position in the coming run
    PokerCardTable ReadBackPosition{};                          // position the machine read the card at in the last run
    PocketList PocketList1{};                                   // pocket 1 (S) after the last run, top card first
    PocketList PocketList2{};                                   // pocket 2 (W)
    PocketList PocketList3{};                                   // pocket 3 (E)
    std::array<std::uint8_t, PokerCardValues + 1> NextStack{};  // back on the feeder, top first
    std::array<std::int16_t, DeckCards + 1> CardFrequency{};
    std::uint8_t PokerSetPresent = 0;  // an order exists (generated, loaded or read)
    // Which order it is, for what is printed of it: each generation and each
    // load makes another (NewPokerOrderSerial).
    std::uint64_t OrderSerial = 0;

    PokerDeal& Current() { return PokerOrder[static_cast<std::size_t>(CurrentDeal)]; }
};

// A deal counts as filled when its first slot holds a card.
bool DealFilled(const PokerTables& tables, int deal);
// Every deal 1..DealCount filled.
bool AllDealsFilled(const PokerTables& tables);
// Every slot of every deal to 0.
void ClearPokerOrder(PokerTables& tables);
// A number no order of this session had before.
std::uint64_t NewPokerOrderSerial();
// The first slot of `deal` without a card, 0 when all 28 hold one. The runs
// sort the deck by fixed pile sizes, so a deal with a gap cannot be dealt.
int FirstEmptySlot(const PokerDeal& deal);

// The deal count typed by the operator: a whole number 1..100, else nothing.
std::optional<std::int16_t> ParseDealCount(const QString& text);

// Deals 1..DealCount with 28 different cards each, drawn from the shared
// uniform random source; different deals are independent.
void GenerateRandomDeals(PokerTables& tables);

// Counts, in CardFrequency, how often each card lies in slots 1..20 of the
// deals of the order, and lists them: "c  n" and CR LF for c = 1..52.
// Empty slots and jokers are not counted.
QString CardFrequencyListing(PokerTables& tables);

// What the display shows for a card value.
struct PokerCardFace {
    QString rank;  // "2".."9", "T", "J", "Q", "K", "A"; "JK" for a joker; empty for no card
    QChar suit;    // the screen's suit symbol, null for no card and a joker
    QColor colour;
};
PokerCardFace PokerCardFaceOf(std::uint8_t value);
// A card of the deck (1..52) whose suit is hearts or diamonds.
bool PokerRedSuit(std::uint8_t value);

// The field colour of a slot: the players' first and second cards, the burn
// cards, the flop, the turn and the river, and the spare cards.
QColor PokerSlotColour(int slot);

// Run 1 of a deal: every card value goes to the pocket of the last slot that
// holds it (slot 1, 4, .. 28 East; 2, 5, .. 26 West; 3, 6, .. 27 South) or to
// North when the deal does not hold it; no feed order is expected.
void PrepareFirstRun(PokerTables& tables);
// After a run: the cards that landed in pockets 1..3, top card first, from
// the machine's read-back positions 1..scanLimit.
void CollectPocketLists(PokerTables& tables, int scanLimit);
// After run 1: the E pile, then the W pile, then the S pile, top first.
void BuildNextStackAfterFirstRun(PokerTables& tables);

// Runs 2 to 4 (run = 2, 3 or 4): the pockets of the cards of the next stack
// by the slot digit of the run (run 4 sends them all North), their feed
// positions from the bottom of the stack up, and empty pocket lists. Returns
// the number of cards of the run.
std::int16_t PrepareLaterRun(PokerTables& tables, int run);
// After run 2 or 3: the 27 cards of the three piles, E on top, S at the bottom.
void BuildNextStackAfterLaterRun(PokerTables& tables);

// What the machine's read-back of a run of `cardCount` cards, set up by the
// tables, must say: each card of the deck that has a pocket read once among
// the run's places; the other cards not read.
RunCards PokerRunCards(const PokerTables& tables, int cardCount);

// Reading a deck: every card to North, no order expected.
void PrepareRead(PokerTables& tables);
// The current deal from the read: slot 1 the last card fed (the top of the
// deck), slot 28 the card fed 25th; a slot no card was read for stays 0.
void TakeReadOrder(PokerTables& tables);
