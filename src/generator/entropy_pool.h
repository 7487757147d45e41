#pragma once
// The entropy pool of the generators: 64 bytes into which the program keeps
// stirring the operator's cursor movements and the timing of the operator's
// actions, with the number of bits collected since the last generation.
#include <QString>
#include <array>
#include <cstdint>

// Positions 1..64 (0 unused); 64 holds the newest byte.
extern std::array<std::uint8_t, 65> SeedPool;
// Bits collected, 0..512: +16 for a timer value, +8 for a cursor sample.
extern std::int16_t SeedCounter;
// Milliseconds since midnight when the main window was last activated.
extern std::int32_t ActivationTimeMs;
// The current and the last counted cursor sample, screen pixels. The main
// window's timer and the generation window's timer share them.
extern std::int32_t MouseSampleX;
extern std::int32_t MouseSampleY;
extern std::int32_t LastMouseSampleX;
extern std::int32_t LastMouseSampleY;

// Appends the low 16 bits of the time since ActivationTimeMs (two bytes).
void AddTimerEntropy();
// Takes one cursor sample; it counts only when both coordinates changed.
void AddMouseEntropy();

// The pool as 128 upper-case hexadecimal digits, position 1 first.
QString SeedPoolText();
// Writes "Seedm" and "Seedm_counter".
void SaveSeedPool();
// Restores the pool at start-up from "Seedm" and "Seedm_counter", given the
// cursor position read at start-up. A missing or damaged "Seedm" (anything but
// 128 hexadecimal digits) gives a fresh pool of uniform random bytes, saved at
// once; the counter is kept within 0..512.
void LoadSeedPool(int cursorX, int cursorY);

// Sets ShiftRegister from pool positions 53..64, the date and the time.
void SeedShiftRegister();

// What the shuffle generator's button does before it generates: mix the
// timer value in, save the pool, seed the shift register, log the seed and
// start counting bits afresh.
void SeedShuffleGenerator();

// An all-zero pool and samples: the state before start-up.
void ResetEntropyPool();
