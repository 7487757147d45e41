#pragma once
// What the source files of the poker screen share: the poll's timing, the
// deck, and the titles and texts both use. One class, Poker, in two files by
// concern: its load and exit, the machine's identification and poll, the
// display, navigation, card index, generation, files and printing
// (poker.cpp), and the machine runs, the four runs of a deal and the read of
// a deck, each followed to the end the machine confirms (poker_runs.cpp).
#include "poker/poker_order.h"

#include <QString>
#include <cstdint>

namespace PokerScreen {

inline constexpr int PollIntervalMs = 100;
inline constexpr std::int16_t WholeDeckCards = 52;
inline constexpr int AllSlots = PokerSlots;

inline const QString PokerTitle = QStringLiteral("Poker Dealing");
inline const QString DealingErrorTitle = QStringLiteral("Dealing Error");
inline const QString ReadyForFirstRun = QStringLiteral(" Ready for first run");

}  // namespace PokerScreen
