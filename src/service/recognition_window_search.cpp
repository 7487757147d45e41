/*
 * Steps a trial window over the camera picture and corrects it once a card is recognised, with no
 * memory of its own. The caller holds the window and the row count: SeedWindow fills the first,
 * NextScanPlace changes both in place, and ScanFailed and ScanProgress judge the scan from where
 * they stand. The count has to start at 0 for the progress to start at 0.
 */
#include "service/recognition_window_search.h"

#include "machine_screens/card_options.h"

#include <algorithm>
#include <cmath>

using namespace WindowScan;

QString CardIndexName(int cardIndex)
{
    switch (cardIndex) {
    case SmallIndex: return QStringLiteral("Small");
    case StandardIndex: return QStringLiteral("Standard");
    case LargeIndex: return QStringLiteral("Large");
    default: return {};
    }
}

SetupWindow SeedWindow(int cardIndex)
{
    std::int16_t y = 100;
    if (cardIndex == SmallIndex) y = 130;
    if (cardIndex == StandardIndex) y = 110;
    // The Large index gets a single row, since NextScanPlace never moves it down.
    if (cardIndex == LargeIndex) y = 22;
    return {FirstX, y, StartX, StartY};
}

SetupWindow CenteredWindow(const SetupWindow& window, const SetupBox& symbol, int cardIndex)
{
    const int left = symbol.left;
    const int right = symbol.right;
    const int top = symbol.top;
    const int bottom = symbol.bottom;
    SetupWindow centred = window;
    if (cardIndex != LargeIndex) {
        // Worked in int so that nothing wraps before the limits apply. A window at y 100 whose
        // symbol top is at 35 moves to 100 + 20 - 35 = 85.
        int y = window.positionY + SymbolTop - top;
        y = std::max<int>(y, LowestPositionY);
        if (cardIndex == StandardIndex) y = std::min<int>(y, HighestStandardY);
        if (cardIndex == SmallIndex) y = std::min<int>(y, HighestSmallY);
        centred.positionY = static_cast<std::int16_t>(std::min<int>(y, HighestByte));
    }
    // Integer division truncates toward zero, as the integer part does; a box
    // with its edges the wrong way round gives values the limits then catch.
    const int quarterX = left + (right - left) / 4;
    // A box from 50 to 90 has its quarter point at 60, so a window at x 100 moves to 104.
    centred.positionX = static_cast<std::int16_t>(std::clamp(window.positionX + SymbolQuarterX - quarterX, 1, 255));
    centred.startY = static_cast<std::int16_t>(std::clamp(top + 2 * (bottom - top) / 3, 0, 255));
    centred.startX = StartX;
    return centred;
}

// With the Standard index the rows run from y 110 down to 20, each from x 20 to 240 in steps of
// 10.
bool NextScanPlace(SetupWindow& window, std::int16_t& rowsScanned, int cardIndex)
{
    if (window.positionX < LastX) {
        window.positionX = static_cast<std::int16_t>(window.positionX + StepX);
        return true;
    }
    if (cardIndex == LargeIndex) return false;
    window.positionX = FirstX;
    if (window.positionY >= LastX || window.positionY <= LowestY) return false;
    window.positionY = static_cast<std::int16_t>(window.positionY - StepY);
    if (window.positionY < LowestY) return false;
    ++rowsScanned;
    return true;
}

// Relies on where NextScanPlace stops: Large is left at x 240, the other sizes at y 20 or below.
bool ScanFailed(const SetupWindow& window) { return window.positionX >= LastX || window.positionY <= LowestY; }

int ScanProgress(const SetupWindow& window, std::int16_t rowsScanned)
{
    constexpr int RowWidth = 220;
    constexpr double PlacesPerPercent = 48.0;
    // At x 140 in the first row this is 120 / 48 = 2.5, shown as 2.
    const double progress = (window.positionX - FirstX + rowsScanned * RowWidth) / PlacesPerPercent;
    // Halves go to the even neighbour.
    return std::clamp(static_cast<int>(std::nearbyint(progress)), 0, 100);
}

MaximaAdvice AdviseMaxima(const SetupBox& symbol, const SetupBox& suit, std::uint8_t symbolBefore,
                          std::uint8_t suitBefore, int cardIndex)
{
    MaximaAdvice advice;
    if (cardIndex != StandardIndex) return advice;
    const int symbolHeight = symbol.bottom - symbol.top;
    const int suitHeight = suit.bottom - suit.top;
    // One tall box is enough to go on.
    if (symbolHeight < TallSymbolHeight && suitHeight < TallSuitHeight) return advice;
    if (symbolBefore >= TallSymbolYMax && suitBefore >= TallSuitYMax) return advice;
    advice.show = true;
    // Symbol and suit are settled separately. With 80 and 90 before the run, the symbol is shown
    // and handed back as 86, while the suit is shown as 90 and its handed-back value stays 0.
    if (symbolBefore > TallSymbolYMax) {
        advice.symbolShown = symbolBefore;
    } else {
        advice.symbolShown = TallSymbolYMax;
        advice.symbolAfter = TallSymbolYMax;
    }
    if (suitBefore > TallSuitYMax) {
        advice.suitShown = suitBefore;
    } else {
        advice.suitShown = TallSuitYMax;
        advice.suitAfter = TallSuitYMax;
    }
    return advice;
}
