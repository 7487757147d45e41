#pragma once
// The program's general-purpose uniform random values in [0, 1), seeded from
// the clock once at start-up. Not for anything that must be unpredictable.
#include <cstdint>

double UniformRandom();
void SeedUniformRandom(std::uint64_t seed);
// Seeds from the current clock's date and time.
void SeedUniformRandomFromClock();
