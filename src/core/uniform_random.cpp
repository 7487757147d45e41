/*
 * Draws doubles from one generator shared by all callers, so the same seed followed by the same
 * calls repeats the same values.
 */
#include "core/uniform_random.h"

#include "platform/clock.h"

#include <random>

namespace {
std::mt19937_64 generator;
}  // namespace

double UniformRandom()
{
    // 53 random bits over 2^53: every value is below 1.
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

void SeedUniformRandom(std::uint64_t seed) { generator.seed(seed); }

void SeedUniformRandomFromClock()
{
    SeedUniformRandom(static_cast<std::uint64_t>(CurrentClock().Now().toMSecsSinceEpoch()));
}
