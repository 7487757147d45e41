#pragma once
// The deal on a bridge's command line: 52 tokens of three upper-case letters,
// holder (N, E, S, W), suit (S, H, D, C) and rank (A K Q J T 9 ... 2), in card
// order: spades from the ace down, then hearts, diamonds and clubs. "NSA" is
// the ace of spades in the North hand.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace handoff {

inline constexpr std::string_view HolderLetters = "NESW";
inline constexpr std::string_view SuitLetters = "SHDC";
inline constexpr std::string_view RankLetters = "AKQJT98765432";
// Declarers and strains in the order of "Result" and of the board's tricks.
inline constexpr std::string_view DeclarerLetters = "NESW";
inline constexpr std::string_view StrainLetters = "NSHDC";

inline constexpr int DealTokenCount = 52;

// Tokens of a board whose holders are given per card 1..52 (hands 1..4 = N, E,
// S, W; index 0 unused). A card with any other holder gets no token, so the
// bridge refuses the board for its wrong number of tokens instead of being
// handed a card in a hand that does not exist.
std::vector<std::string> DealTokens(std::span<const std::uint8_t, 53> holders);

// The deal in the Portable Bridge Notation, "N:" and the hands N, E, S, W;
// a card is taken from the first token whose first three characters name it
// exactly, so tokens in lower case or of the wrong form name no card.
std::string PbnDealText(std::span<const std::string_view> tokens);

// The engine's deal text: the first three characters of each token and a blank.
// The tokens must be at least three characters long.
std::string EngineDealText(std::span<const std::string_view> tokens);

// "Result" from a table of tricks indexed [strain][hand], strains S, H, D, C,
// no-trump: for each declarer and strain (no-trump first) the tricks above six.
std::string ResultFromTrickTable(const int (&tricks)[5][4]);

}  // namespace handoff
