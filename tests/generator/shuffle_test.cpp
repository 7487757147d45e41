/*
 * Drives the two deck shufflers and the two generators under them, and compares their results with
 * known values. Generators and shufflers keep their state in globals, so the tests load the
 * generator words directly, step them and read the globals back. RandomEighth is the number from 1
 * to 8 that a generator step leaves behind. A shuffle works on Deck in place, so boards depend on
 * the deck order left by earlier ones as well as on the generator state.
 */
#include "generator/shuffle.h"

#include "core/log.h"
#include "core/uniform_random.h"
#include "generator/entropy_pool.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Joins the two 16-bit halves into the 32-bit state: high 1 and low 3533 give 65536 + 3533 =
// 69069.
std::uint32_t LcgState()
{
    // The cast comes before the shift so that a high half of 32768 or more is shifted as an
    // unsigned number.
    return static_cast<std::uint32_t>(LcgStateHigh) << 16 | static_cast<std::uint32_t>(LcgStateLow);
}

void ExpectPermutedDeckAndFullHands(const BoardRecord& record)
{
    // Cards sit in Deck[1] to Deck[52]. Sorting a copy leaves the order of Deck untouched for the
    // next shuffle.
    std::array<std::uint8_t, 52> cards{};
    std::copy(Deck.begin() + 1, Deck.end(), cards.begin());
    std::sort(cards.begin(), cards.end());
    for (int i = 0; i < 52; ++i) ASSERT_EQ(cards[i], i + 1);
    int count[5] = {};
    for (int card = 1; card <= 52; ++card) ++count[record.Holder[card]];
    // Hands are numbered 1 to 4, so a count under 0 would mean a card that nobody holds.
    EXPECT_EQ(count[0], 0);
    for (int hand = 1; hand <= 4; ++hand) EXPECT_EQ(count[hand], 13);
    EXPECT_EQ(record.BoardNumber, 0);
    EXPECT_EQ(record.Status, 0);
    EXPECT_EQ(record.DealId, BoardRecord{}.DealId);
}

}  // namespace

TEST(Congruential, StepsMultiplyBy69069)
{
    LcgStateHigh = 0;
    LcgStateLow = 1;
    NextRandom16();
    EXPECT_EQ(LcgStateHigh, 1);
    EXPECT_EQ(LcgStateLow, 3533);
    EXPECT_EQ(RandomEighth, 1);
    // Starting from state 1, the state after n steps is 69069 to the power n, modulo 2^32, which
    // unsigned overflow gives for free. The second pass of the loop reaches 2801775573, whose top
    // three bits are 5, so RandomEighth is 6.
    std::uint32_t x = 69069;
    for (int i = 0; i < 1000; ++i) {
        x *= 69069u;
        NextRandom16();
        ASSERT_EQ(LcgState(), x);
        ASSERT_EQ(RandomEighth, static_cast<int>(x >> 29) + 1);
        ASSERT_GE(LcgStateHigh, 0);
        ASSERT_LT(LcgStateHigh, 65536);
    }
}

TEST(ShiftRegister, Steps)
{
    using State = std::array<std::uint32_t, 4>;
    const std::uint32_t ones = 0xFFFFFFFF;
    // The register moves left by one bit, with word 0 the highest, and the feedback enters at bit
    // 0 of word 3. Each eighth is the lowest three bits plus 1: a last word of 3 gives 4, and 15
    // gives 8. The feedback is 1 with all taps clear and 0 with one tap or all four set.
    struct Case {
        State from;
        std::vector<State> states;
        std::vector<int> eighths;
    } cases[] = {
        {{0, 0, 0, 1}, {{0, 0, 0, 3}, {0, 0, 0, 7}, {0, 0, 0, 15}}, {4, 8, 8}},
        {{0, 0, 0, 0}, {{0, 0, 0, 1}}, {2}},
        {{ones, ones, ones, ones}, {{ones, ones, ones, ones - 1}}, {7}},
        // Each tap alone (bits 123, 121, 100, 98) gives feedback 0, any other
        // bit 1; bits move on across the word boundaries.
        {{1u << 27, 0x80000000, 0x80000000, 0x80000000}, {{1u << 28 | 1, 1, 1, 0}}, {1}},
        {{1u << 25, 0, 0, 0}, {{1u << 26, 0, 0, 0}}, {1}},
        {{1u << 4, 0, 0, 0}, {{1u << 5, 0, 0, 0}}, {1}},
        {{1u << 2, 0, 0, 0}, {{1u << 3, 0, 0, 0}}, {1}},
        {{1u << 26 | 1u << 31, 0, 0, 0}, {{1u << 27, 0, 0, 1}}, {2}},
    };
    for (const Case& c : cases) {
        // Loaded once per case, so the listed states are successive steps.
        ShiftRegister = c.from;
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            NextRandomRegister();
            EXPECT_EQ(ShiftRegister, c.states[i]);
            EXPECT_EQ(RandomEighth, c.eighths[i]);
        }
    }
}

TEST(ShuffleDeckRegister, DealsTheKnownBoardFromTheSeededRegister)
{
    ManualClock clock(QDateTime(QDate(2008, 1, 2), QTime(0, 0, 1)));
    SetClock(&clock);
    for (int i = 0; i < 12; ++i) SeedPool[53 + i] = static_cast<std::uint8_t>(i + 1);
    SeedShiftRegister();

    const BoardRecord first = ShuffleDeckRegister();
    EXPECT_EQ(BoardToText(first, 0), "QJ85.93.A6542.42 92.AQ542.T9.AKT5 73.JT7.J73.J9876 AKT64.K86.KQ8.Q3 ");
    ExpectPermutedDeckAndFullHands(first);
    EXPECT_LE(RandomEighth, 8);  // the last run is cut to the cards left
    EXPECT_GE(RandomEighth, 1);

    // The next board goes on from this deck order, not from the sorted deck.
    const auto register_ = ShiftRegister;
    const BoardRecord second = ShuffleDeckRegister();
    ExpectPermutedDeckAndFullHands(second);
    const auto deckAfterSecond = Deck;
    ResetShuffleState();
    // Put back after the reset, so that both boards start from the same register and differ only
    // through the deck order.
    ShiftRegister = register_;
    const BoardRecord fromSorted = ShuffleDeckRegister();
    EXPECT_NE(BoardToText(second, 0), BoardToText(fromSorted, 0));
    EXPECT_NE(deckAfterSecond, Deck);
}

TEST(ShuffleDeckRnd, ShufflesFromTheCongruentialGenerator)
{
    SeedUniformRandom(7);
    LcgStateHigh = 6;
    LcgStateLow = 12345;
    const auto before = LcgState();
    BoardRecord record = ShuffleDeckRnd();
    ExpectPermutedDeckAndFullHands(record);
    EXPECT_NE(LcgState(), before);
    const auto deck = Deck;
    const auto state = LcgState();

    // The same uniform values and state give the same shuffle again.
    SeedUniformRandom(7);
    // The first shuffle has reordered Deck, so the repeat needs the starting order back as well as
    // both seeds.
    ResetShuffleState();
    LcgStateHigh = 6;
    LcgStateLow = 12345;
    EXPECT_EQ(ShuffleDeckRnd(), record);
    EXPECT_EQ(Deck, deck);
    EXPECT_EQ(LcgState(), state);

    for (int i = 0; i < 200; ++i) ExpectPermutedDeckAndFullHands(ShuffleDeckRnd());
}
