// The poker order without a window: filled deals, the typed deal count,
// generation and its card frequencies, the card faces and slot colours of the
// display, and the tables of the first run.
#include "poker/poker_display.h"
#include "poker/poker_order.h"

#include "core/uniform_random.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Pins down the poker tables and their display by filling a zeroed PokerTables by hand or from the
// seeded generator, calling one routine and comparing the results. Deals, slots and cards all
// count from 1, and 0 stands for an empty slot, so index 0 of the arrays is passed over. The
// first-run tests follow one chain: slots give each card a pocket, read-back positions order the
// cards within the pockets, and the pockets are stacked for the next run. Each later step there
// reads tables left by the one before, so the order of calls matters.
TEST(PokerOrder, FilledMeansTheFirstSlotHoldsACard)
{
    auto tables = std::make_unique<PokerTables>();
    EXPECT_FALSE(DealFilled(*tables, 1));
    tables->PokerOrder[1][2] = 7;
    EXPECT_FALSE(DealFilled(*tables, 1)) << "other slots do not count";
    tables->PokerOrder[1] = {};
    tables->PokerOrder[1][1] = 7;
    EXPECT_TRUE(DealFilled(*tables, 1)) << "empty slots after the first do not count";
    // With two deals asked for, deal 1 alone is not enough; the check covers the deals up to
    // DealCount.
    tables->DealCount = 2;
    EXPECT_FALSE(AllDealsFilled(*tables));
    tables->PokerOrder[2][1] = 9;
    EXPECT_TRUE(AllDealsFilled(*tables));
    ClearPokerOrder(*tables);
    EXPECT_FALSE(DealFilled(*tables, 1));
}

// The refusals sit just outside both ends of the range or are not plain whole numbers, while
// blanks around a number are accepted. 65537 guards the order of conversion and range check: cut
// to sixteen bits first, it would become 1 and pass.
TEST(PokerOrder, DealCountIsAWholeNumberFromOneToHundred)
{
    const struct {
        const char* text;
        int count;  // 0: refused
    } cases[] = {{"1", 1}, {"100", 100}, {" 10 ", 10}, {"0", 0},   {"101", 0},  {"abc", 0},
                 {"", 0},  {"5.5", 0},   {"-3", 0},    {"12x", 0}, {"65537", 0}};
    for (const auto& c : cases) {
        const auto count = ParseDealCount(QString::fromLatin1(c.text));
        // A refusal comes back as an empty optional, which value_or turns into the 0 of the table.
        EXPECT_EQ(count.value_or(0), c.count) << c.text;
    }
}

TEST(PokerOrder, GeneratedDealsHoldTwentyEightDifferentCards)
{
    SeedUniformRandom(27);
    auto tables = std::make_unique<PokerTables>();
    tables->DealCount = 100;
    GenerateRandomDeals(*tables);
    std::set<std::vector<std::uint8_t>> distinctDeals;
    for (int d = 1; d <= 100; ++d) {
        const PokerDeal& deal = tables->PokerOrder[static_cast<std::size_t>(d)];
        // A set drops duplicates, so 28 entries prove 28 different cards. It is also sorted, so
        // its first and last entries are the lowest and highest card.
        const std::set<std::uint8_t> cards(deal.begin() + 1, deal.end());
        EXPECT_EQ(cards.size(), 28u) << d;
        EXPECT_GE(*cards.begin(), 1) << d;
        EXPECT_LE(*cards.rbegin(), 52) << d;
        // A vector keeps the slot order, so two deals count as equal only if the same cards lie in
        // the same slots.
        distinctDeals.insert(std::vector<std::uint8_t>(deal.begin() + 1, deal.end()));
    }
    EXPECT_EQ(distinctDeals.size(), 100u) << "deals are drawn independently";
}

TEST(PokerOrder, CardFrequenciesOfALargeOrderAreUniform)
{
    // The fixed seed makes the statistic below the same on each run; without it the bounds would
    // fail now and then by chance.
    SeedUniformRandom(20261217);
    auto tables = std::make_unique<PokerTables>();
    tables->DealCount = 100;
    GenerateRandomDeals(*tables);
    const QString listing = CardFrequencyListing(*tables);
    const QStringList lines = listing.split(QStringLiteral("\r\n"));
    // 52 card lines plus the empty piece after the last CR LF. It must stop the test on failure,
    // because the loop indexes lines by card.
    ASSERT_EQ(lines.size(), 53);
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends with CR LF";
    // 100 deals of 20 dealt slots: 2000 cards, 2000/52 of each expected.
    const double expected = 2000.0 / 52;
    double chiSquare = 0;
    int total = 0;
    for (int card = 1; card <= 52; ++card) {
        const QStringList fields = lines[card - 1].split(QStringLiteral("  "));
        ASSERT_EQ(fields.size(), 2) << card;
        EXPECT_EQ(fields[0].toInt(), card);
        const int count = fields[1].toInt();
        EXPECT_EQ(count, tables->CardFrequency[static_cast<std::size_t>(card)]);
        total += count;
        // Each card adds its squared deviation over the expected 38.46: a count of 48 is 9.54 too
        // many and adds about 2.37.
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    EXPECT_EQ(total, 2000);
    // 51 degrees of freedom: outside 0.1% .. 99.9% only for a biased or a too regular generator.
    EXPECT_LT(chiSquare, 87.97);
    EXPECT_GT(chiSquare, 24.0);
}

// Card 7 is placed five times and a joker once, but only slots 1, 20 and 5 of the first two deals
// count, hence 3.
TEST(PokerOrder, FrequencyListingCountsTheDealtSlotsOnly)
{
    auto tables = std::make_unique<PokerTables>();
    tables->DealCount = 2;
    tables->PokerOrder[1][1] = 7;
    tables->PokerOrder[1][20] = 7;
    tables->PokerOrder[2][5] = 7;
    tables->PokerOrder[1][21] = 7;  // a spare card is not dealt
    tables->PokerOrder[2][6] = 53;  // a joker has no counter
    tables->PokerOrder[3][1] = 7;   // beyond the deal count
    const QStringList lines = CardFrequencyListing(*tables).split(QStringLiteral("\r\n"));
    // Line index is card minus 1; cards that never occur still get a line with 0.
    EXPECT_EQ(lines[6], QStringLiteral("7  3"));
    EXPECT_EQ(lines[0], QStringLiteral("1  0"));
    EXPECT_EQ(lines[51], QStringLiteral("52  0"));
}

// Suits follow in blocks of 13, spades, hearts, diamonds, clubs, each from two up to ace. Card 26
// is (26 - 1) / 13 = 1, hearts, with remainder 12, the ace. The cases take the edges of the
// blocks, where an error of one would show, and values above 52 are jokers without a suit.
TEST(PokerDisplay, CardFacesBySuitAndRank)
{
    const QColor black(0, 0, 0), red(255, 0, 0), blue(0, 0, 255);
    const struct {
        int value;
        const char* rank;
        char16_t suit;
        QColor colour;
    } cases[] = {
        {1, "2", u'\u2660', black},  {9, "T", u'\u2660', black},  {13, "A", u'\u2660', black},
        {14, "2", u'\u2665', red},   {26, "A", u'\u2665', red},   {27, "2", u'\u2666', red},
        {40, "2", u'\u2663', black}, {52, "A", u'\u2663', black}, {53, "JK", 0, blue},
        {55, "JK", 0, blue},
    };
    for (const auto& c : cases) {
        const PokerCardFace face = PokerCardFaceOf(static_cast<std::uint8_t>(c.value));
        EXPECT_EQ(face.rank, QString::fromLatin1(c.rank)) << c.value;
        EXPECT_EQ(face.suit, QChar(c.suit)) << c.value;
        EXPECT_EQ(face.colour, c.colour) << c.value;
    }
    EXPECT_TRUE(PokerCardFaceOf(0).rank.isEmpty());
}

TEST(PokerDisplay, SlotFieldsShowTheirRoles)
{
    const QColor grey(223, 223, 223), white(255, 255, 255), green(127, 255, 127), blue(175, 175, 255);
    // The leading invalid colour fills index 0, so that a slot number indexes the table directly.
    // Slots 1 to 12 are the players' cards, 13, 17 and 19 the burn cards, 14 to 16, 18 and 20 the
    // board, and 21 to 28 the spares.
    const QColor expected[] = {QColor(), grey,  grey,  grey,  grey,  grey,  grey,  white, white, white,
                               white,    white, white, green, blue,  blue,  blue,  green, blue,  green,
                               blue,     white, white, white, white, white, white, white, white};
    for (int slot = 1; slot <= 28; ++slot) EXPECT_EQ(PokerSlotColour(slot), expected[slot]) << slot;

    // The picture: each field in its colour, nothing beyond the slots drawn.
    PokerDeal deal{};
    // Differs from all the field colours, so a field that was not drawn cannot pass for a white
    // one.
    const QColor background(10, 20, 30);
    const QImage twenty = DrawPokerCards(deal, 20, QSize(800, 24), background);
    const QImage all = DrawPokerCards(deal, 28, QSize(800, 24), background);
    for (int slot = 1; slot <= 28; ++slot) {
        // The deal is empty, so no card text can cover the sampled pixel.
        const QPoint inField(PokerSlotFieldLeft(slot) + 20, 15);
        EXPECT_EQ(QColor(all.pixel(inField)), PokerSlotColour(slot)) << slot;
        EXPECT_EQ(QColor(twenty.pixel(inField)), slot <= 20 ? PokerSlotColour(slot) : background) << slot;
    }
}

// Run 1 of a deal whose slot s holds card s.
class FirstRunTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int s = 1; s <= 28; ++s) tables->PokerOrder[1][static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(s);
    }
    std::unique_ptr<PokerTables> tables = std::make_unique<PokerTables>();
};

// Slots go round the pockets 3, 2, 1: slot 25 gives 3, slot 26 gives 2, slot 27 gives 1 and slot
// 28 gives 3 again. Cards found in no slot go to pocket 4.
TEST_F(FirstRunTables, PocketsFollowTheSlots)
{
    // Nonzero beforehand, so that the zeros checked at the end prove that PrepareFirstRun clears
    // the table.
    tables->ExpectedPosition.fill(9);
    tables->PokerOrder[1][4] = 2;  // card 2 in slots 2 and 4: the last one counts
    PrepareFirstRun(*tables);
    const auto& pocket = tables->PocketOfCard;
    // Slot 4 leads to pocket 3; slot 2 would have given 2.
    EXPECT_EQ(pocket[2], 3);
    EXPECT_EQ(pocket[3], 1);
    EXPECT_EQ(pocket[4], 4) << "card 4 is in no slot now";
    EXPECT_EQ(pocket[1], 3);
    EXPECT_EQ(pocket[25], 3);
    EXPECT_EQ(pocket[26], 2);
    EXPECT_EQ(pocket[27], 1);
    EXPECT_EQ(pocket[28], 3);
    for (int card = 29; card <= 55; ++card) EXPECT_EQ(pocket[static_cast<std::size_t>(card)], 4) << card;
    for (int card = 1; card <= 55; ++card) EXPECT_EQ(tables->ExpectedPosition[static_cast<std::size_t>(card)], 0);
}

TEST_F(FirstRunTables, PilesAndTheNextStackFollowTheReadBack)
{
    // Sets the pocket of each card, by which the read-back is sorted into piles below.
    PrepareFirstRun(*tables);
    // Read in the order 52, 51, .. 1: card c at position 53 - c.
    for (int card = 1; card <= 52; ++card)
        tables->ReadBackPosition[static_cast<std::size_t>(card)] = static_cast<std::uint8_t>(53 - card);
    CollectPocketLists(*tables, 55);
    // The last card to land is on top.
    const PocketList east{0, 1, 4, 7, 10, 13, 16, 19, 22, 25, 28};
    // Pocket 3 receives ten of the 28 cards and the other two nine each, so their lists end in a
    // 0. Card 2 comes first here because its position, 51, is the highest in this pocket.
    const PocketList west{0, 2, 5, 8, 11, 14, 17, 20, 23, 26, 0};
    const PocketList south{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 0};
    EXPECT_EQ(tables->PocketList3, east);
    EXPECT_EQ(tables->PocketList2, west);
    EXPECT_EQ(tables->PocketList1, south);
    BuildNextStackAfterFirstRun(*tables);
    // The piles of pockets 3, 2 and 1 follow one another, each from its top card down: 10 + 9 + 9
    // = 28 cards.
    const std::uint8_t stack[] = {1,  4,  7,  10, 13, 16, 19, 22, 25, 28, 2,  5,  8,  11,
                                  14, 17, 20, 23, 26, 3,  6,  9,  12, 15, 18, 21, 24, 27};
    for (int k = 1; k <= 28; ++k) EXPECT_EQ(tables->NextStack[static_cast<std::size_t>(k)], stack[k - 1]) << k;
    // The entry after the last card stays empty; the closing zeros of the shorter lists are not
    // copied as cards.
    EXPECT_EQ(tables->NextStack[29], 0);
}

}  // namespace
