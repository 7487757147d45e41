#pragma once
// How alike two deals are: the largest number of cards that one hand of the
// first deal shares with one hand of the second (13: a hand repeated exactly,
// perhaps at another seat). Hands are named by the letters "N", "E", "S", "W"
// as character codes.
#include "core/board.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The cards of each hand as a mask: bit (card - 1) of hand[holder - 1]. Cards
// without a holder 1..4 are in no mask. Comparing two boards is then sixteen
// intersections and bit counts.
struct alignas(32) HandMasks {
    std::array<std::uint64_t, 4> hand{};
};

HandMasks MakeHandMasks(const BoardRecord& board);

// The score of a against b; handA is the hand of a and handB the hand of b of
// the first cell (a's hands N, E, S, W in turn, each against b's) that reaches
// it. No card in common: 0 with "N" and "N".
std::uint8_t CompareHands(const BoardRecord& a, const BoardRecord& b, std::uint8_t& handA, std::uint8_t& handB);
std::uint8_t CompareHandMasks(const HandMasks& a, const HandMasks& b, std::uint8_t& handA, std::uint8_t& handB);

// The first of boards[from..count) that shares more than `best` cards between
// one of its hands and one of `query`'s, or `count` when there is none.
std::size_t FindFirstScoreAbove(const HandMasks& query, const HandMasks* boards, std::size_t from, std::size_t count,
                                int best);

// The most alike pair of boards of the current set: boardI the later and
// boardJ the earlier board, handA the hand of boardI. The first pair (i, then
// j ascending) wins among equal scores; the letters stay as they were while
// no pair scores above 0.
int FindSimilarInSet(int& boardI, int& boardJ, std::uint8_t& handA, std::uint8_t& handB);

// The recorded board most alike `board`, walking the history from its oldest
// record: boardNo and setName of that board ("<none>" and 0 when nothing
// scores), handA the hand of `board`. The oldest record wins among equal
// scores; boards whose set header the ring has overwritten take no part.
std::uint8_t FindSimilarInHistory(const BoardRecord& board, int& boardNo, QString& setName, std::uint8_t& handA,
                                  std::uint8_t& handB);

// The search kernels this processor can run, the fastest (the one in use)
// first, and the choice of one of them by name; an empty name goes back to the
// fastest. Returns false for a kernel that is not available.
QStringList SimilarityKernels();
bool SetSimilarityKernelForTesting(const QString& name);
