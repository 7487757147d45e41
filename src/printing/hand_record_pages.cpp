#include "printing/hand_record_pages.h"

#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/set_statistics.h"
#include "printing/board_cell.h"
#include "printing/hand_record_layout.h"
#include "printing/print_options.h"
#include "printing/printer.h"
#include "printing/printer_setup.h"

#include <limits>

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
constexpr int FirstHeaderFontSize = 20;
constexpr int SmallestHeaderFontSize = 14;
constexpr int LineWidthPixels = 4;
constexpr std::int64_t FirstPageBudget = 1000;

// Shrinks the header's font, then cuts the text, until it fits the width.
int FitHeader(TwipCanvas& canvas, QString& header, double width)
{
    int size = FirstHeaderFontSize;
    for (;;) {
        canvas.SetFont(TimesNewRoman, size, true);
        if (width / 2 - canvas.TextWidth(header) / 2 >= 0) return size;
        if (size > SmallestHeaderFontSize)
            size -= 2;
        else
            header.chop(1);
    }
}

void PrintPageHead(HandRecordPageState& s, const QString& header, int headerFontSize)
{
    TwipCanvas& canvas = *s.canvas;
    const double width = s.grid.pageWidth;
    canvas.SetColour(s.colours.text);
    canvas.Line(0, 10, width, 10);
    canvas.Line(0, 34, width, 34);
    canvas.SetFont(TimesNewRoman, headerFontSize, true);
    double x = width / 2 - canvas.TextWidth(header) / 2;
    if (x < 0) x = 0;
    canvas.SetColour(s.colours.title);
    canvas.PrintAt(x, 50, header);
    canvas.SetColour(s.colours.text);
    canvas.Line(0, 480, width, 480);
    canvas.Line(0, 504, width, 504);
}

void PrintStatisticsBlock(HandRecordPageState& s)
{
    TwipCanvas& canvas = *s.canvas;
    const double c = s.cellLeft;
    const double w = s.grid.colWidth;
    const double h = s.grid.rowHeight;
    const auto Y = [&](double f) { return s.rowTop + 504 + f * h; };

    canvas.SetFont(TimesNewRoman, 12, true);
    canvas.SetColour(s.colours.title);
    canvas.PrintAt(c + 200, s.rowTop + 590, QStringLiteral("Hands Statistics:"));
    canvas.SetFont(QStringLiteral("Arial"), s.mode->statFontSize, false);

    const std::array<std::pair<double, const char*>, 6> labels{{{0.20, "Hand: "},
                                                                 {0.30, "Average HCP:  "},
                                                                 {0.37, "Balanced: "},
                                                                 {0.44, "Voids:          "},
                                                                 {0.51, "Singletons:     "},
                                                                 {0.58, "Long suits (7+):"}}};
    for (const auto& [f, label] : labels) canvas.PrintAt(c + 150, Y(f), QString::fromLatin1(label));

    canvas.Line(c + 100, Y(0.19), c + 100, Y(0.67));
    canvas.Line(c + 100, Y(0.19), c + w - 100, Y(0.19));
    canvas.Line(c + 100, Y(0.28), c + w - 100, Y(0.28));
    canvas.Line(c + 100, Y(0.67), c + w - 100, Y(0.67));
    canvas.Line(c + w - 100, Y(0.19), c + w - 100, Y(0.67));
    canvas.Line(c + 0.32 * w, Y(0.19), c + 0.32 * w, Y(0.67));

    canvas.SetColour(s.colours.text);
    const auto printColumn = [&](int i, double y, const QString& text) {
        canvas.PrintAt(c + 0.26 * w + 0.11 * w * i - canvas.TextWidth(text) / 2, y, text);
    };
    const std::array<const char*, 7> heads{"", "N", "S", "E", "W", "NS", "EW"};
    for (int i = 1; i <= 6; ++i) printColumn(i, Y(0.20), QString::fromLatin1(heads[static_cast<std::size_t>(i)]));
    // Columns N, S, E, W, then the sums NS and EW.
    const auto printRow = [&](double y, auto value, auto format) {
        printColumn(1, y, format(value(1)));
        printColumn(2, y, format(value(3)));
        printColumn(3, y, format(value(2)));
        printColumn(4, y, format(value(4)));
        printColumn(5, y, format(value(1) + value(3)));
        printColumn(6, y, format(value(2) + value(4)));
    };
    const auto twoDecimals = [](double v) { return QString::number(v, 'f', 2); };
    const auto whole = [](int v) { return QString::number(v); };
    printRow(Y(0.30), [](int hand) { return static_cast<double>(StatAverageHcp[static_cast<std::size_t>(hand)]); }, twoDecimals);
    const std::array<std::pair<double, const std::array<std::int16_t, 5>*>, 4> counts{
        {{0.37, &StatBalanced}, {0.44, &StatVoids}, {0.51, &StatSingletons}, {0.58, &StatLongSuits}}};
    for (const auto& row : counts) {
        const std::array<std::int16_t, 5>* figures = row.second;
        printRow(Y(row.first), [figures](int hand) { return static_cast<int>((*figures)[static_cast<std::size_t>(hand)]); }, whole);
    }
}

void PrintCellFrame(HandRecordPageState& s)
{
    TwipCanvas& canvas = *s.canvas;
    const double top = s.rowTop + 510;
    const double bottom = s.rowTop + s.grid.rowHeight + 510;
    const double right = s.cellLeft + s.grid.colWidth;
    canvas.SetColour(s.colours.text);
    if (s.col == 0) canvas.Line(0, top, 0, bottom);
    canvas.Line(s.cellLeft, bottom, right, bottom);
    canvas.Line(right, top, right, bottom);
}

}  // namespace

HandRecordRun PrintHandRecords(const PrintOptions& options, PrintDocument& document, const PrintRunHooks& hooks)
{
    HandRecordRun run;
    run.header = options.header;
    if (!ClaimPrintFile(document, {QStringLiteral("hand records"), BoardSetFileName})) return run;
    WriteLogLine(PrintParametersLine(options));
    WriteLogLine(QStringLiteral("   Header: ") + options.header);
    WriteLogLine(QStringLiteral("   Print hands to: ") + document.PrinterName());

    HandRecordPageState s;
    s.options = &options;
    s.mode = &HandRecordModeFor(options.boardsPerPage);
    s.colours = ColoursFor(options.colour);
    const QSizeF printable = document.PrintableTwips();
    constexpr double Largest = std::numeric_limits<std::int16_t>::max();
    if (printable.width() > Largest || printable.height() > Largest) {
        ShowPrintFailureMessage({PrintErrorOverflow, QStringLiteral("Overflow")});
        run.failed = true;
        return run;
    }
    // A copy count of 0 (an empty box and Enter) prints one copy.
    const int copies = std::max(1, Nearest(options.Copies()));
    PrintFailure failure;
    if (!document.Begin(copies, LineWidthPixels, failure)) {
        ReportPrintFailure(document, failure);
        run.failed = true;
        return run;
    }
    s.canvas = &document.Canvas();
    s.grid = ComputePageGrid(printable.width(), printable.height(), *s.mode);
    const int headerFontSize = FitHeader(*s.canvas, run.header, s.grid.pageWidth);
    s.boardNo = options.FromBoard() >= 1 ? options.FromBoard() : 1;
    s.toBoard = options.ToBoard();
    s.pageBudget = FirstPageBudget;

    bool statisticsPrinted = false;
    while (s.pageBudget > 0) {
        PrintPageHead(s, run.header, headerFontSize);
        int statPlace = 0;   // 1 before the first board, 2 after the last, 3 printed
        std::vector<int>& cells = run.pages.emplace_back();
        for (s.row = 0; s.row < s.mode->rows; ++s.row) {
            for (s.col = 0; s.col < s.mode->cols; ++s.col) {
                s.cellLeft = static_cast<double>(s.grid.colWidth) * s.col;
                s.rowTop = static_cast<double>(s.grid.rowHeight) * s.row;
                s.cellY = s.rowTop + 590;
                s.canvas->CurrentX = s.cellLeft + 100;
                if (options.FromBoard() == s.boardNo && statPlace == 0 &&
                    options.statistics == StatisticsPlace::BeforeFirstBoard)
                    statPlace = 1;
                if (options.ToBoard() < s.boardNo && statPlace == 0 && options.statistics == StatisticsPlace::AfterLastBoard)
                    statPlace = 2;
                if (statPlace == 1 || statPlace == 2) {
                    PrintStatisticsBlock(s);
                    PrintCellFrame(s);
                    statPlace = 3;
                    cells.push_back(CellStatistics);
                    continue;
                }
                const int board = s.boardNo;
                if (PrintBoardCell(s)) {
                    PrintCellFrame(s);
                    cells.push_back(board);
                } else {
                    cells.push_back(CellEmpty);
                }
            }
        }
        s.canvas->SetBold(false);
        if (statPlace == 3) statisticsPrinted = true;
        // The block after the last board takes the first cell of a page of its
        // own when the last board filled the page.
        const bool statisticsDue = options.statistics == StatisticsPlace::AfterLastBoard && !statisticsPrinted;
        if ((s.boardNo > s.toBoard || s.boardNo > LastBoard) && !statisticsDue) s.pageBudget = 0;
        --s.pageBudget;
        if (s.pageBudget > 0 && !document.NewPage(failure)) {
            ReportPrintFailure(document, failure);
            run.failed = true;
            return run;
        }
    }

    if (hooks.setProgress) hooks.setProgress(100 / copies);
    if (hooks.delay) hooks.delay(100);
    run.failed = !EndPrintDocument(document);
    return run;
}
