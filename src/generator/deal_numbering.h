#pragma once
// Numbering of all bridge deals: each of the D = 52!/(13!)^4 deals has exactly
// one number from 0 to D - 1 and each such number one deal. The hash generator
// draws a number below D and turns it into a deal here.
//
// A number is the mixed-radix value r_N * B_0 + r_E * B_1 + r_S, where r_X is
// the rank of hand X among the 13-card subsets of the cards left for it
// (subsets ordered by their sorted list indexes, the 13 lowest ranking 0),
// B_0 = C(39,13) * C(26,13) and B_1 = C(26,13). For the numbering the cards
// are listed by v = 53 - card number: clubs, diamonds, hearts, spades, each
// from the two up to the ace.
#include "core/board.h"

#include <array>
#include <cstdint>

// Unsigned 96-bit integer, byte 0 the most significant. A deal id stores the
// deal number in this order.
using Number96 = std::array<std::uint8_t, 12>;

// Every operation allows its result to be one of its operands.
void Zero96(Number96& x);
void One96(Number96& x);
// dst := (a + b) mod 2^96; carry 1 when the sum overflowed.
void Add96(Number96& dst, const Number96& a, const Number96& b, std::uint8_t& carry);
// dst := (a - b) mod 2^96; borrow 1 when a < b.
void Sub96(Number96& dst, const Number96& a, const Number96& b, std::uint8_t& borrow);
// result := a[i] - b[i] at the first byte where they differ, 0 when equal.
void Compare96(const Number96& a, const Number96& b, int& result);
// dst := (a * b) mod 2^96.
void Mul96(Number96& dst, const Number96& a, const Number96& b);

// C(n, k) for n 0..52, k 0..13; zero where k > n.
extern std::array<std::array<Number96, 14>, 53> BinomialTable;
// D, the number of all deals.
extern const Number96 TotalDeals;

void BuildBinomialTable();
// out := C(n, k); 0 when n > 52, k > 13, k < 0 or k > n.
void GetBinomial(int n, int k, Number96& out);

// Per hand (0 North .. 3 West) and card 0..12: the card's skip position.
using HandTable = std::array<std::array<std::uint8_t, 13>, 4>;

// Returns false, leaving `positions` alone, for a number not below D.
bool DealNumberToPositions(const Number96& number, HandTable& positions);
// Sets the Holder bytes of the deal and touches no other field; false,
// leaving the record alone, for a number not below D.
bool DealNumberToHolders(const Number96& number, BoardRecord& record);
