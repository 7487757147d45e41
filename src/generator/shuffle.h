#pragma once
// The shuffle generators: a riffle shuffle of the persistent Deck, cutting it
// into runs of 1 to 8 cards that go alternately onto two piles. The run
// lengths come from the 128-bit shift register (ShuffleDeckRegister, 50
// passes, for generated board sets) or from the 32-bit congruential generator
// (ShuffleDeckRnd, 10 passes, for the editor's random fill).
#include "core/board.h"

#include <array>
#include <cstdint>

// Card numbers in their current order, positions 1..52 (0 unused). Every
// shuffle starts from the order the previous one left.
extern std::array<std::uint8_t, 53> Deck;
// The last draw 1..8, or the shortened run length 0..8 of a pass.
extern std::int32_t RandomEighth;
// The congruential state x = LcgStateHigh * 65536 + LcgStateLow (low 16 bits
// of each used).
extern std::int32_t LcgStateHigh;
extern std::int32_t LcgStateLow;
// 128-bit state, word 0 the most significant.
extern std::array<std::uint32_t, 4> ShiftRegister;

// x := 69069 * x mod 2^32; RandomEighth := the top three bits of x, plus 1.
void NextRandom16();
// One step of the shift register; RandomEighth := its low three bits, plus 1.
void NextRandomRegister();

// Shuffle Deck and deal it one card to each hand in turn, North first. The
// record holds only the Holder bytes.
BoardRecord ShuffleDeckRegister();
BoardRecord ShuffleDeckRnd();

// Deck in card order, generator states zero: the state before start-up.
void ResetShuffleState();
