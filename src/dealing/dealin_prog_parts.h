#pragma once
// What the source files of the dealing screen share: the poll's timing, the
// counts a full pocket holds, the box colours and the settings it reads and
// writes. One class, DealinProg, in several files by concern: its load and
// exit (dealin_prog.cpp), the machine's replies and the poll
// (dealin_prog_replies.cpp), the deal, read and sort runs
// (dealin_prog_runs.cpp), the moves among boards and copies
// (dealin_prog_navigation.cpp), the display and the card options
// (dealin_prog_display.cpp).
#include <QString>
#include <cstdint>

class QWidget;

namespace DealingScreen {

inline constexpr int PollIntervalMs = 100;
inline constexpr int IdentificationDelayMs = 2000;
inline constexpr int FullHand = 13;
inline constexpr int FullSuitPile = 52;
inline constexpr std::uint8_t CountBits = 0x3F;

inline const QString DealingErrorTitle = QStringLiteral("Dealing Error");

// A setting of the screen, "0" when it has none.
QString Setting(const QString& section, const QString& key);
// A value of the screen's own section of the settings.
void SaveInit(const QString& key, const QString& value);
// A box filled with the colour.
void Paint(QWidget* box, int red, int green, int blue);
// A count box green when it holds `full`, else red.
void PaintCount(QWidget* box, int count, int full);

}  // namespace DealingScreen
