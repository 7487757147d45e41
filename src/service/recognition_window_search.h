#pragma once
// The arithmetic of the automatic recognition-window set-up, without widgets:
// where the scan starts for each card-index size, how it moves across the
// camera picture, how a recognised card's symbol box centres the window, the
// progress shown, and whether a tall card raises the stored y maxima.
#include <QString>
#include <cstdint>

// The window position (pos_x, pos_y) and start point (start_x, start_y) being
// tried, in camera-picture pixels.
struct SetupWindow {
    std::int16_t positionX = 0;
    std::int16_t positionY = 0;
    std::int16_t startX = 0;
    std::int16_t startY = 0;
    bool operator==(const SetupWindow&) const = default;
};

// A box the machine reports around the symbol or the suit, picture pixels.
struct SetupBox {
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    std::uint8_t top = 0;
    std::uint8_t bottom = 0;
};

// Where a row of the scan begins and ends, and where the start point sits.
namespace WindowScan {
constexpr std::int16_t FirstX = 20;
constexpr std::int16_t LastX = 240;
constexpr std::int16_t StepX = 10;
constexpr std::int16_t StepY = 10;
constexpr std::int16_t LowestY = 20;
constexpr std::int16_t StartX = 66;
constexpr std::int16_t StartY = 60;
// The confirmation puts the symbol's top at SymbolTop and its quarter point at SymbolQuarterX.
constexpr int SymbolTop = 20;
constexpr int SymbolQuarterX = 64;
// Limits of the recomputed window position.
constexpr std::int16_t LowestPositionY = 22;
constexpr std::int16_t HighestStandardY = 113;
constexpr std::int16_t HighestSmallY = 137;
constexpr std::int16_t HighestByte = 255;
}  // namespace WindowScan

// "Small", "Standard" or "Large" for the card-index value (StandardIndex ...).
QString CardIndexName(int cardIndex);

// The first place the scan tries for a card index.
SetupWindow SeedWindow(int cardIndex);

// The window centred on a recognised symbol: its top moved to row 20 (not
// with the Large index), its quarter point to x 64, the start point two
// thirds down the symbol. Each value stays within the one-byte command field
// (1..255 across, 22 up to the index's highest row down, 0..255 for the start).
SetupWindow CenteredWindow(const SetupWindow& window, const SetupBox& symbol, int cardIndex);

// Moves `window` to the next place of the scan; false when the scan is over.
// `rowsScanned` counts the rows started after the first.
bool NextScanPlace(SetupWindow& window, std::int16_t& rowsScanned, int cardIndex);

// True when the scan ended without a usable window.
bool ScanFailed(const SetupWindow& window);

// The progress shown during the scan, 0..100.
int ScanProgress(const SetupWindow& window, std::int16_t rowsScanned);

// What a successful run with the Standard index does to the y maxima: the
// two labels shown or not, the values they end in, and the values handed
// back (0: put the value before the run back).
struct MaximaAdvice {
    bool show = false;
    int symbolShown = 0;
    int suitShown = 0;
    std::uint8_t symbolAfter = 0;
    std::uint8_t suitAfter = 0;
};
constexpr int TallSymbolHeight = 72;
constexpr int TallSuitHeight = 66;
constexpr std::uint8_t TallSymbolYMax = 86;
constexpr std::uint8_t TallSuitYMax = 76;
MaximaAdvice AdviseMaxima(const SetupBox& symbol, const SetupBox& suit, std::uint8_t symbolBefore,
                          std::uint8_t suitBefore, int cardIndex);
