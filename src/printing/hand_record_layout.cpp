/*
 * Works out the measures of a hand record page: a table row gives the fixed values for a number of
 * boards, and ComputePageGrid and CellFrame turn them and the paper size into cells.
 */
#include "printing/hand_record_layout.h"

#include <array>
#include <cmath>

namespace {

// Filled by position, so the order must follow HandRecordMode. The 10-board row stays first, as it
// is the fallback.
constexpr std::array<HandRecordMode, 4> Modes{{
    {10, 2, 5, 10, 10, 10, 150, 250, 0.80f, 1.2f, 0.80f, 3.2f, 30, 0.85f, 0.97f, 500},
    {12, 2, 6, 10, 10, 10, 140, 200, 0.80f, 1.2f, 0.88f, 3.2f, 30, 0.85f, 1.00f, 500},
    {15, 3, 5, 8, 10, 8, 130, 200, 0.85f, 1.2f, 0.80f, 4.0f, 10, 0.86f, 0.97f, 400},
    {18, 3, 6, 8, 10, 8, 130, 200, 0.88f, 1.1f, 0.75f, 4.0f, 10, 0.86f, 1.02f, 400},
}};

}  // namespace

const HandRecordMode& HandRecordModeFor(int boardsPerPage)
{
    for (const HandRecordMode& mode : Modes)
        if (mode.boardsPerPage == boardsPerPage) return mode;
    return Modes[0];
}

std::int32_t Nearest(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

PageGrid ComputePageGrid(double printableWidth, double printableHeight, const HandRecordMode& mode)
{
    PageGrid grid;
    grid.pageWidth = static_cast<std::int32_t>(std::floor(printableWidth));
    grid.pageHeight = static_cast<std::int32_t>(std::floor(printableHeight));
    grid.colWidth = Nearest(static_cast<double>(grid.pageWidth) / mode.cols);
    // A height of 15840 with 5 rows gives 15390 / 5 - 30 = 3048. With CellFrame's offset of 510
    // the last frame ends at 15750, still on the page.
    grid.rowHeight = Nearest(static_cast<double>(grid.pageHeight - 450) / mode.rows) - 30;
    return grid;
}

HandRecordColours ColoursFor(bool colourPrinting)
{
    if (!colourPrinting) return {Qt::black, Qt::black, Qt::black};
    return {QColor(0, 0, 255), Qt::black, QColor(255, 0, 0)};
}

QRectF CellFrame(const HandRecordPageState& state)
{
    return {state.cellLeft, state.rowTop + 510, double(state.grid.colWidth), double(state.grid.rowHeight)};
}
