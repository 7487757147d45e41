#pragma once
// The hand records on the printer: one document of pages, each with the
// header between rules above a grid of board cells (10, 12, 15 or 18 to a
// page), and once per job a block of set statistics before the first board or
// after the last.
#include <functional>
#include <vector>

#include <QString>

class PrintDocument;
struct PrintOptions;

// What a print run needs of the window that started it.
struct PrintRunHooks {
    std::function<void(int)> setProgress;  // 0 .. 100
    std::function<void(int)> delay;        // waits that many ms, letting events run
};

// What each cell of a printed page holds.
constexpr int CellEmpty = 0;
constexpr int CellStatistics = -1;

struct HandRecordRun {
    QString header;  // the header as printed (shortened when it did not fit)
    // Per printed page, per cell row by row: a board number, CellStatistics or
    // CellEmpty.
    std::vector<std::vector<int>> pages;
    bool failed = false;
};

// Prints the boards options.FromBoard() .. options.ToBoard() of the current set
// on `document`. Failures are reported with the print-error message; the run
// always returns.
HandRecordRun PrintHandRecords(const PrintOptions& options, PrintDocument& document, const PrintRunHooks& hooks);
