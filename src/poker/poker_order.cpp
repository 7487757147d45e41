/*
 * Fills and checks deals, gives cards their faces and plans the runs that sort a deal out of the
 * deck. The sort works on the base-3 digits of slot - 1, lowest first, one digit in each of runs 1
 * to 3; run 4 gathers the cards in North. A Prepare function sets PocketOfCard and
 * ExpectedPosition before a run. Afterwards CollectPocketLists turns ReadBackPosition into piles,
 * and a BuildNextStack function stacks them for the next PrepareLaterRun. Slots, cards and deals
 * count from 1, and 0 marks an empty slot.
 */
#include "poker/poker_order.h"

#include "core/board.h"
#include "core/uniform_random.h"
#include "protocol/machine_protocol.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SuitSize = 13;
const QString PokerRankLetters = QStringLiteral("23456789TJQKA");

}  // namespace

bool DealFilled(const PokerTables& tables, int deal)
{
    if (deal < 1 || deal > MaxPokerDeals) return false;
    // Slot 1 speaks for the whole deal: one with gaps further on still counts as filled, and
    // FirstEmptySlot finds the gap.
    return tables.PokerOrder[static_cast<std::size_t>(deal)][1] != 0;
}

bool AllDealsFilled(const PokerTables& tables)
{
    for (int deal = 1; deal <= tables.DealCount; ++deal)
        if (!DealFilled(tables, deal)) return false;
    return true;
}

std::uint64_t NewPokerOrderSerial()
{
    static std::uint64_t last = 0;
    return ++last;
}

void ClearPokerOrder(PokerTables& tables)
{
    for (PokerDeal& deal : tables.PokerOrder) deal.fill(0);
}

int FirstEmptySlot(const PokerDeal& deal)
{
    for (int slot = 1; slot <= PokerSlots; ++slot)
        if (deal[static_cast<std::size_t>(slot)] == 0) return slot;
    return 0;
}

std::optional<std::int16_t> ParseDealCount(const QString& text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok || count < 1 || count > MaxPokerDeals) return std::nullopt;
    return static_cast<std::int16_t>(count);
}

void GenerateRandomDeals(PokerTables& tables)
{
    for (int d = 1; d <= tables.DealCount; ++d) {
        PokerDeal& deal = tables.PokerOrder[static_cast<std::size_t>(d)];
        for (int s = 1; s <= PokerSlots; ++s) {
            std::uint8_t card = 0;
            bool taken = true;
            while (taken) {
                // UniformRandom must stay below 1 to keep the card within 1 to 52: 0.5 gives
                // floor(26) + 1 = 27, but 1 would give 53.
                card = static_cast<std::uint8_t>(std::floor(UniformRandom() * DeckCards) + 1);
                // Just the slots before s are searched, so cards left from an earlier order do not
                // matter. A repeat is drawn again.
                taken = std::find(deal.begin() + 1, deal.begin() + s, card) != deal.begin() + s;
            }
            deal[static_cast<std::size_t>(s)] = card;
        }
    }
}

QString CardFrequencyListing(PokerTables& tables)
{
    tables.CardFrequency.fill(0);
    for (int d = 1; d <= tables.DealCount; ++d)
        for (int s = 1; s <= DealtSlots; ++s) {
            const std::uint8_t card = tables.PokerOrder[static_cast<std::size_t>(d)][static_cast<std::size_t>(s)];
            if (card >= 1 && card <= DeckCards) ++tables.CardFrequency[card];
        }
    QString text;
    for (int card = 1; card <= DeckCards; ++card)
        text += QStringLiteral("%1  %2\r\n").arg(card).arg(tables.CardFrequency[static_cast<std::size_t>(card)]);
    return text;
}

PokerCardFace PokerCardFaceOf(std::uint8_t value)
{
    if (value == 0) return {};
    if (value > DeckCards) return {QStringLiteral("JK"), QChar(), QColor(0, 0, 255)};
    // Value 27 gives suit 26 / 13 + 1 = 3 and rank 0, the "2"; value 52 gives suit 4 and rank 12,
    // the "A".
    const int suit = (value - 1) / SuitSize + 1;
    const int rank = (value - 1) % SuitSize;
    return {PokerRankLetters.mid(rank, 1), ScreenSuitSymbol(suit),
            PokerRedSuit(value) ? QColor(255, 0, 0) : QColor(0, 0, 0)};
}

bool PokerRedSuit(std::uint8_t value)
{
    const int suit = (value - 1) / SuitSize + 1;
    return value >= 1 && value <= DeckCards && (suit == 2 || suit == 3);
}

QColor PokerSlotColour(int slot)
{
    const QColor lightBlue(175, 175, 255);
    if (slot >= 1 && slot <= 6) return QColor(223, 223, 223);
    if (slot == 13 || slot == 17 || slot == 19) return QColor(127, 255, 127);
    if ((slot >= 14 && slot <= 16) || slot == 18 || slot == 20) return lightBlue;
    return QColor(255, 255, 255);
}

void PrepareFirstRun(PokerTables& tables)
{
    const PokerDeal& deal = tables.Current();
    for (int card = 1; card <= PokerCardValues; ++card) {
        // Stays for a card that is not in the deal, so the rest of the deck goes North.
        std::uint8_t pocket = Pocket::North;
        for (int s = 1; s <= PokerSlots; ++s) {
            if (deal[static_cast<std::size_t>(s)] != card) continue;
            // Slots 1, 4, .. East; 2, 5, .. West; 3, 6, .. South.
            static constexpr std::uint8_t pocketOfRemainder[] = {Pocket::South, Pocket::East, Pocket::West};
            pocket = pocketOfRemainder[s % 3];
        }
        tables.PocketOfCard[static_cast<std::size_t>(card)] = pocket;
        tables.ExpectedPosition[static_cast<std::size_t>(card)] = 0;
    }
}

void CollectPocketLists(PokerTables& tables, int scanLimit)
{
    PocketList* lists[] = {nullptr, &tables.PocketList1, &tables.PocketList2, &tables.PocketList3};
    for (int position = 1; position <= scanLimit; ++position) {
        const auto found = std::find(tables.ReadBackPosition.begin() + 1, tables.ReadBackPosition.end(),
                                     static_cast<std::uint8_t>(position));
        if (found == tables.ReadBackPosition.end()) continue;
        const auto card = static_cast<std::size_t>(found - tables.ReadBackPosition.begin());
        const std::uint8_t pocket = tables.PocketOfCard[card];
        if (pocket < Pocket::South || pocket > Pocket::East) continue;
        // The card lands on top of its pile.
        PocketList& list = *lists[pocket];
        // The shift frees entry 1 and drops the last entry. Positions are taken in rising order,
        // so entry 1 ends up as the card dealt last.
        std::copy_backward(list.begin() + 1, list.end() - 1, list.end());
        list[1] = static_cast<std::uint8_t>(card);
    }
}

void BuildNextStackAfterFirstRun(PokerTables& tables)
{
    tables.NextStack.fill(0);
    // East took slots 1, 4, .. 28, ten cards against nine each for the other two, and lies on top
    // of the new stack.
    std::copy_n(tables.PocketList3.begin() + 1, 10, tables.NextStack.begin() + 1);
    std::copy_n(tables.PocketList2.begin() + 1, 9, tables.NextStack.begin() + 11);
    std::copy_n(tables.PocketList1.begin() + 1, 9, tables.NextStack.begin() + 20);
}

namespace {

// The last slot of the current deal that holds the card, 0 for none.
int SlotOfCard(const PokerDeal& deal, std::uint8_t card)
{
    int slot = 0;
    for (int s = 1; s <= PokerSlots; ++s)
        if (deal[static_cast<std::size_t>(s)] == card) slot = s;
    return slot;
}

// The pocket of a slot in runs 2 and 3: the base-3 digit of slot - 1 that
// the run sorts on, 0 East, 1 West, 2 South; slot 28 goes North in run 2.
std::uint8_t PocketOfSlot(int slot, int run)
{
    if (run == 4) return Pocket::North;
    // This must come before the digit: in run 3 slot 28 would give 27 / 9 = 3, past the end of
    // pocketOfDigit. Pocket 0 keeps the card out of that run.
    if (slot == PokerSlots) return run == 2 ? Pocket::North : 0;
    if (slot < 1) return 0;
    // Slot 6 gives 5, which is 012 in base 3: run 2 takes the 1, West, and run 3 the 0, East.
    const int digit = run == 2 ? ((slot - 1) / 3) % 3 : (slot - 1) / 9;
    static constexpr std::uint8_t pocketOfDigit[] = {Pocket::East, Pocket::West, Pocket::South};
    return pocketOfDigit[digit];
}

}  // namespace

// Needs NextStack from the run before. Dealing from the bottom and landing on top of a pile
// reverse the order twice, so each pile keeps the order already reached, without which the digit
// sort would fail. Run 2 takes all 28 cards, later runs the 27 without slot 28.
std::int16_t PrepareLaterRun(PokerTables& tables, int run)
{
    const std::int16_t cards = run == 2 ? PokerSlots : PokerSlots - 1;
    tables.PocketOfCard.fill(0);
    tables.ExpectedPosition.fill(NotInRun);
    tables.ExpectedPosition[0] = 0;
    const PokerDeal& deal = tables.Current();
    for (int k = cards; k >= 1; --k) {
        const std::uint8_t card = tables.NextStack[static_cast<std::size_t>(k)];
        if (card < 1 || card > PokerCardValues) continue;
        tables.PocketOfCard[card] = PocketOfSlot(SlotOfCard(deal, card), run);
        // The feeder deals the bottom of the stack first.
        tables.ExpectedPosition[card] = static_cast<std::uint8_t>(cards + 1 - k);
    }
    tables.PocketList1.fill(0);
    tables.PocketList2.fill(0);
    tables.PocketList3.fill(0);
    return cards;
}

void BuildNextStackAfterLaterRun(PokerTables& tables)
{
    tables.NextStack.fill(0);
    // After run 3 East holds slots 1 to 9, West 10 to 18 and South 19 to 27, each with its lowest
    // slot on top, so this stack is in slot order.
    std::copy_n(tables.PocketList3.begin() + 1, 9, tables.NextStack.begin() + 1);
    std::copy_n(tables.PocketList2.begin() + 1, 9, tables.NextStack.begin() + 10);
    std::copy_n(tables.PocketList1.begin() + 1, 9, tables.NextStack.begin() + 19);
}

void PrepareRead(PokerTables& tables)
{
    tables.PocketOfCard.fill(0);
    std::fill_n(tables.PocketOfCard.begin() + 1, DeckCards, Pocket::North);
    tables.ExpectedPosition.fill(0);
}

void TakeReadOrder(PokerTables& tables)
{
    PokerDeal& deal = tables.Current();
    // The card dealt last belongs to slot 1: slot 1 takes position 52 and slot 28 position 25. A
    // slot whose position was not read back keeps its old card.
    for (int slot = 1; slot <= PokerSlots; ++slot)
        for (int card = 1; card <= DeckCards; ++card)
            if (tables.ReadBackPosition[static_cast<std::size_t>(card)] == DeckCards + 1 - slot)
                deal[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(card);
}

RunCards PokerRunCards(const PokerTables& tables, int cardCount)
{
    RunCards cards;
    cards.cardsRead = cardCount;
    // The pockets must already be set for this run, since a pocket of 0 is what marks a card as
    // left out.
    for (std::size_t value = 1; value <= DeckCards; ++value) cards.inRun[value] = tables.PocketOfCard[value] != 0;
    return cards;
}
