/*
 * Prints the hand records as one document, page after page. PrintHandRecords prepares the job,
 * then fills each page cell by cell from a shared HandRecordPageState, where the statistics block
 * takes a cell just as a board does. The document must have begun before its canvas is used, and
 * each way out after that ends or abandons the document or reports the failure. The result lists
 * what went into each cell and the header as it was printed.
 */
#include "printing/hand_record_pages.h"

#include "core/board_set.h"
#include "core/log.h"
#include "core/messages.h"
#include "printer/printer.h"
#include "printer/printer_setup.h"
#include "printing/board_cell.h"
#include "printing/hand_record_layout.h"
#include "printing/print_options.h"
#include "printing/statistics_block.h"

#include <algorithm>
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
    // Tries sizes 20, 18, 16 and 14, and cuts characters off the end once 14 is still too wide.
    // The caller's string is changed, which is how the shortened header gets into the result.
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
    // Set again for each page, because the cells printed since then may have left another font on
    // the canvas.
    canvas.SetFont(TimesNewRoman, headerFontSize, true);
    double x = width / 2 - canvas.TextWidth(header) / 2;
    if (x < 0) x = 0;
    canvas.SetColour(s.colours.title);
    canvas.PrintAt(x, 50, header);
    canvas.SetColour(s.colours.text);
    canvas.Line(0, 480, width, 480);
    canvas.Line(0, 504, width, 504);
}

// The pages a run prints: a cell for each board of the range, and one for
// the statistics block when it is asked for.
int PagesOfRun(const PrintOptions& options, const HandRecordMode& mode)
{
    // Used for the progress bar alone; the page loop decides for itself when to stop. Boards 1 to
    // 20 with statistics make 21 cells, and at 10 a page (21 + 9) / 10 gives 3 pages.
    const int first = std::max(options.FromBoard(), 1);
    const int last = std::min<int>(options.ToBoard(), LastBoard);
    const int cells = std::max(0, last - first + 1) + (options.statistics == StatisticsPlace::None ? 0 : 1);
    const int perPage = mode.cols * mode.rows;
    return std::max(1, (cells + perPage - 1) / perPage);
}

void PrintCellFrame(HandRecordPageState& s)
{
    TwipCanvas& canvas = *s.canvas;
    const QRectF frame = CellFrame(s);
    canvas.SetColour(s.colours.text);
    // A cell draws its bottom and right edges, and the first column also its left one. The other
    // edges are the neighbours' lines, and the top row lies under the rules of the page head.
    if (s.col == 0) canvas.Line(0, frame.top(), 0, frame.bottom());
    canvas.Line(frame.left(), frame.bottom(), frame.right(), frame.bottom());
    canvas.Line(frame.right(), frame.top(), frame.right(), frame.bottom());
}

// The statistics block, which fits its cell or not, as a board's does.
CellOutcome StatisticsCell(HandRecordPageState& s)
{
    return PrintStatisticsBlock(s) ? CellOutcome::Printed : CellOutcome::DoesNotFit;
}

}  // namespace

HandRecordRun PrintHandRecords(const PrintOptions& options, PrintDocument& document, const PrintRunHooks& hooks)
{
    HandRecordRun run;
    run.header = options.header;
    // Without the claim nothing has begun, so the run comes back with no pages and failed still
    // false.
    if (!ClaimPrintFile(document, BoardSetPrintJob(HandRecordsKind))) return run;
    WriteLogLine(PrintParametersLine(options));
    WriteLogLine(QStringLiteral("   Header: ") + options.header);
    WriteLogLine(QStringLiteral("   Print hands to: ") + document.PrinterName());

    HandRecordPageState s;
    s.options = &options;
    s.mode = &HandRecordModeFor(options.boardsPerPage);
    s.colours = ColoursFor(options.colour);
    const QSizeF printable = document.PrintableTwips();
    // A side may be at most 32767 twips, about 22.75 inches. Testing before Begin means there is
    // no document to abandon.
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
    const int pages = PagesOfRun(options, *s.mode);
    while (s.pageBudget > 0) {
        PrintPageHead(s, run.header, headerFontSize);
        int statPlace = 0;  // 1 before the first board, 2 after the last, 3 printed
        // The reference holds for this page only: the next emplace_back may move the vectors, so
        // it is taken anew in each round.
        std::vector<int>& cells = run.pages.emplace_back();
        for (s.row = 0; s.row < s.mode->rows; ++s.row) {
            for (s.col = 0; s.col < s.mode->cols; ++s.col) {
                s.cellLeft = static_cast<double>(s.grid.colWidth) * s.col;
                s.rowTop = static_cast<double>(s.grid.rowHeight) * s.row;
                // The text starts 80 twips below the top of the frame, which lies at rowTop + 510,
                // and 100 to the right of its left edge.
                s.cellY = s.rowTop + 590;
                s.canvas->CurrentX = s.cellLeft + 100;
                // The block before the first board takes the cell while boardNo still equals the
                // first board. After it statPlace is 3, so the next cell goes to that board.
                if (options.FromBoard() == s.boardNo && statPlace == 0 &&
                    options.statistics == StatisticsPlace::BeforeFirstBoard)
                    statPlace = 1;
                if (options.ToBoard() < s.boardNo && statPlace == 0 &&
                    options.statistics == StatisticsPlace::AfterLastBoard)
                    statPlace = 2;
                // Kept before the call, since boardNo is not advanced in this loop and can have
                // moved on by the time the cell is recorded.
                const int board = s.boardNo;
                const bool statistics = statPlace == 1 || statPlace == 2;
                const CellOutcome outcome = statistics ? StatisticsCell(s) : PrintBoardCell(s);
                if (outcome == CellOutcome::DoesNotFit) {
                    // One cell that does not fit gives up the whole job, not just the page.
                    AbandonPrintDocument(
                        document,
                        PageTooSmall(document, QStringLiteral("%1 boards a page").arg(s.mode->boardsPerPage)));
                    run.failed = true;
                    return run;
                }
                if (outcome == CellOutcome::Printed) PrintCellFrame(s);
                if (statistics) statPlace = 3;
                cells.push_back(statistics ? CellStatistics : outcome == CellOutcome::Printed ? board : CellEmpty);
            }
        }
        s.canvas->SetBold(false);
        if (statPlace == 3) statisticsPrinted = true;
        // The block after the last board takes the first cell of a page of its
        // own when the last board filled the page.
        const bool statisticsDue = options.statistics == StatisticsPlace::AfterLastBoard && !statisticsPrinted;
        // The decrement below turns this 0 into -1, which ends the loop and also skips NewPage, so
        // no blank page follows the last one.
        if ((s.boardNo > s.toBoard || s.boardNo > LastBoard) && !statisticsDue) s.pageBudget = 0;
        --s.pageBudget;
        // The bar moves page by page; it reaches its end with the document.
        if (hooks.setProgress) hooks.setProgress(std::min(99, int(run.pages.size()) * 100 / pages));
        if (s.pageBudget > 0 && !document.NewPage(failure)) {
            ReportPrintFailure(document, failure);
            run.failed = true;
            return run;
        }
    }

    if (hooks.setProgress) hooks.setProgress(100);
    if (hooks.delay) hooks.delay(100);
    // Ending the document can still fail, so the result is settled here and not when the last page
    // is filled.
    run.failed = !EndPrintDocument(document);
    return run;
}
