#include "generator/shuffle.h"

#include "core/uniform_random.h"

#include <cmath>

namespace {

constexpr std::array<std::uint8_t, 53> CardOrder()
{
    std::array<std::uint8_t, 53> order{};
    for (int i = 0; i <= 52; ++i) order[i] = static_cast<std::uint8_t>(i);
    return order;
}

}  // namespace

std::array<std::uint8_t, 53> Deck = CardOrder();
std::int32_t RandomEighth = 0;
std::int32_t LcgStateHigh = 0;
std::int32_t LcgStateLow = 0;
std::array<std::uint32_t, 4> ShiftRegister{};

void NextRandom16()
{
    // 69069 = 65536 + 3533, worked on the 16-bit halves.
    const std::uint32_t low = static_cast<std::uint32_t>(LcgStateLow) & 0xFFFF;
    const std::uint32_t high = static_cast<std::uint32_t>(LcgStateHigh) & 0xFFFF;
    const std::uint32_t product = low * 3533;
    const std::uint32_t newHigh = ((product >> 16) + high * 3533 + low) & 0xFFFF;
    LcgStateLow = static_cast<std::int32_t>(product & 0xFFFF);
    LcgStateHigh = static_cast<std::int32_t>(newHigh);
    RandomEighth = static_cast<std::int32_t>(newHigh >> 13) + 1;
}

namespace {

// One step of the register `w`; returns the draw 1..8.
inline std::int32_t StepRegister(std::array<std::uint32_t, 4>& w)
{
    const std::uint32_t taps = (w[0] >> 27) ^ (w[0] >> 25) ^ (w[0] >> 4) ^ (w[0] >> 2);
    std::uint32_t feedback = ~taps & 1;
    // The all-ones state would otherwise repeat for ever.
    if (w[0] == 0xFFFFFFFF && w[1] == 0xFFFFFFFF && w[2] == 0xFFFFFFFF && w[3] == 0xFFFFFFFF) feedback = 0;
    w[0] = (w[0] << 1) | (w[1] >> 31);
    w[1] = (w[1] << 1) | (w[2] >> 31);
    w[2] = (w[2] << 1) | (w[3] >> 31);
    w[3] = (w[3] << 1) | feedback;
    return static_cast<std::int32_t>(w[3] & 7) + 1;
}

}  // namespace

void NextRandomRegister() { RandomEighth = StepRegister(ShiftRegister); }

namespace {

// One riffle pass: runs of RandomEighth cards alternately onto piles A and B,
// then B on top of A. The run that reaches the end takes just the cards left.
template <typename Draw>
void RifflePass(Draw draw)
{
    std::array<std::uint8_t, 52> pileA{};
    std::array<std::uint8_t, 52> pileB{};
    int sizeA = 0;
    int sizeB = 0;
    int k = 1;
    auto takeRun = [&](std::array<std::uint8_t, 52>& pile, int& size) {
        draw();
        int run = RandomEighth;
        if (k + run > 52) {
            run = 53 - k;
            RandomEighth = run;
        }
        for (int i = 0; i < run; ++i) pile[size++] = Deck[k++];
    };
    while (k <= 52) {
        takeRun(pileA, sizeA);
        takeRun(pileB, sizeB);
    }
    int position = 1;
    for (int i = 0; i < sizeB; ++i) Deck[position++] = pileB[i];
    for (int i = 0; i < sizeA; ++i) Deck[position++] = pileA[i];
}

BoardRecord DealDeck()
{
    BoardRecord record{};
    for (int i = 1; i <= 52; ++i) record.Holder[Deck[i]] = static_cast<std::uint8_t>((i - 1) % 4 + 1);
    return record;
}

}  // namespace

// The register stays in a local copy for the 50 passes, so that its steps run
// in processor registers; a set of 640 boards takes about two million steps.
BoardRecord ShuffleDeckRegister()
{
    std::array<std::uint32_t, 4> state = ShiftRegister;
    for (int pass = 0; pass < 50; ++pass) {
        RifflePass([&state] {
            StepRegister(state);
            StepRegister(state);
            RandomEighth = StepRegister(state);
        });
    }
    ShiftRegister = state;
    return DealDeck();
}

BoardRecord ShuffleDeckRnd()
{
    for (int pass = 0; pass < 10; ++pass) {
        RifflePass([] {
            // 1 to 11 steps; halves round to the even number.
            const int steps = static_cast<int>(std::nearbyint(UniformRandom() * 10 + 1));
            for (int i = 0; i < steps; ++i) NextRandom16();
        });
    }
    return DealDeck();
}

void ResetShuffleState()
{
    Deck = CardOrder();
    RandomEighth = 0;
    LcgStateHigh = 0;
    LcgStateLow = 0;
    ShiftRegister.fill(0);
}
