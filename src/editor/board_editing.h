#pragma once
// Operations of the board editor on one board, without any window.
//
// The editor shows a board in 16 suit boxes: box = (hand - 1) * 4 + (suit - 1),
// so box 0 is North's spades and box 15 West's clubs. A box's text is the
// rank letters of the cards that its hand holds in its suit, highest first.
#include "core/board.h"

#include <QString>
#include <array>
#include <cstdint>

constexpr int SuitBoxCount = 16;

inline int HandOfBox(int box) { return box / 4 + 1; }
inline int SuitOfBox(int box) { return box % 4 + 1; }

// The letters of the cards of the box's suit that the box's hand holds.
QString HoldingText(const BoardRecord& board, int box);
// The letters of the cards of `suit` that no hand holds.
QString SpareCardsText(const BoardRecord& board, int suit);

// Applies a box's text: the box's hand gives up its cards of the suit, then
// takes every card whose letter the text holds (any case, any order, from
// whichever hand held it). Characters that are no rank letter enter nothing,
// so the ten is "T" and the digits 1 and 0 are ignored.
void SetHolding(BoardRecord& board, int box, const QString& text);

// Every card of hand a goes to hand b and every card of b to a.
void SwapHands(BoardRecord& board, int a, int b);
// Every held card moves from hand h to hand h + k (k 1 clockwise, 3 counter-
// clockwise), wrapping past West to North.
void RotateHands(BoardRecord& board, int k);
// The editor's swap button k: 0 N-W, 1 N-E, 2 S-E, 3 S-W, 4 N-S, 5 E-W,
// 6 clockwise, 7 counter-clockwise. Dealer and vulnerability stay.
void ApplySwapButton(BoardRecord& board, int k);

// Hands the cards without a holder out in the order of `deck` (positions
// 1..52), one to each hand in turn from North, skipping hands that hold 13
// or more; the turn carries over from card to card.
void FillUnheldCards(BoardRecord& board, const std::array<std::uint8_t, 53>& deck);

// The clipboard as the editor shows it: per hand "N: " and its letters with
// "." between the suits, each line ending in CR LF.
QString ClipboardText(const BoardRecord& board);

// Enter moves to the spade box of the next hand clockwise.
int SuitBoxAfterEnter(int activeBox);

bool HasHeldCard(const BoardRecord& board);
bool HasUnheldCard(const BoardRecord& board);
// True when any of the 52 holders differ.
bool CardsDiffer(const BoardRecord& a, const BoardRecord& b);

// The working board's analysis follows the stored board: while the two are
// the same board (cards, number, dealer and vulnerability) it is the stored
// analysis, so an edit undone by hand has it again; once they differ there is
// none. Returns true when they differ.
bool FollowStoredAnalysis(BoardRecord& work, const BoardRecord& stored);
