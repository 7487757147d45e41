#pragma once
// The page geometry of the printed hand records: the values of each
// boards-per-page mode, the grid of cells, and the state that the page loop
// and the board cell share while a job runs. Lengths are twips.
#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>

class TwipCanvas;
struct PrintOptions;

// Values that depend on how many boards a page holds.
struct HandRecordMode {
    int boardsPerPage;
    int cols, rows;
    int statFontSize, cellFontSize, tableFontSize;
    int compassUnit, suitLineStep;
    float analysisTopFraction, analysisColumnFactor, analysisRowFactor, westDivisor;
    int cardGap;
    float hcpXFraction, hcpYFraction;
    int hcpSideOffset;

    int CharWidthUnit() const { return cellFontSize * 12; }
    int LineHeightUnit() const { return cellFontSize * 21; }
};

// The mode of 10, 12, 15 or 18 boards per page (10 for any other count).
const HandRecordMode& HandRecordModeFor(int boardsPerPage);

// v taken to the nearest integer, halves to the even neighbour.
std::int32_t Nearest(double v);

struct PageGrid {
    std::int32_t pageWidth = 0, pageHeight = 0;  // printable area, whole twips
    std::int32_t colWidth = 0, rowHeight = 0;
};
PageGrid ComputePageGrid(double printableWidth, double printableHeight, const HandRecordMode& mode);

struct HandRecordColours {
    QColor title, text, redSuit;
};
HandRecordColours ColoursFor(bool colourPrinting);
inline const QColor CompassFill{128, 255, 128};
inline const QColor TableFill{230, 230, 230};

// Suits are printed as the symbols ♠ ♥ ♦ ♣ (ScreenSuitSymbol) in SuitFontFamily()
// (core/suit_font.h), standing on the baseline of the letters beside them.

// What the page loop and the board cell share during a job.
struct HandRecordPageState {
    TwipCanvas* canvas = nullptr;
    const PrintOptions* options = nullptr;
    const HandRecordMode* mode = nullptr;
    HandRecordColours colours;
    PageGrid grid;
    int toBoard = 0;  // the last board of the range
    int col = 0, row = 0;
    double cellLeft = 0, rowTop = 0;
    double cellY = 0;  // the cell's running text line
    int boardNo = 1;   // the next board to print
    std::int64_t pageBudget = 1000;
};

// The frame of the cell at state.cellLeft, state.rowTop: from RowTop + 510 to
// RowTop + RowHeight + 510, a column wide. What the cell prints stays inside.
QRectF CellFrame(const HandRecordPageState& state);
