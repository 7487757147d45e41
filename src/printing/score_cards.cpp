/*
 * Runs the whole print job: it claims the print target, opens the document, checks that the page
 * is large enough, draws the boards one by one and closes the document. The drawing helpers work
 * in points, and PrintAtPoints and LinePoints turn these into the canvas's twips. All helpers
 * share the canvas's font and colour, so each one sets what it needs before it draws.
 */
#include "printing/score_cards.h"

#include "core/board_set.h"
#include "core/log.h"
#include "printer/printer.h"
#include "printer/printer_setup.h"
#include "printing/hand_record_pages.h"
#include "printing/print_options.h"
#include "printing/score_card_diagram.h"

#include <QString>
#include <algorithm>
#include <array>

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
constexpr double Pt = TwipsPerPoint;
constexpr int LineWidthPixels = 4;
// The two cards of a page, in points: their left edges, the table's width
// and the header line under it, the lowest text of a card.
constexpr double OddCardLeft = 15, EvenCardLeft = 300, TableWidth = 274;
constexpr double HeaderLineY = 734, HeaderLinePoints = 10;

void PrintAtPoints(TwipCanvas& canvas, double x, double y, const QString& text)
{
    canvas.PrintAt(x * Pt, y * Pt, text);
}
void LinePoints(TwipCanvas& canvas, double x1, double y1, double x2, double y2)
{
    canvas.Line(x1 * Pt, y1 * Pt, x2 * Pt, y2 * Pt);
}

void DrawHeaderBlock(TwipCanvas& canvas, std::int16_t board, double cardLeft, const ScoreCardColours& colours)
{
    canvas.SetColour(colours.Accent);
    canvas.SetFont(TimesNewRoman, 20, false);
    PrintAtPoints(canvas, cardLeft + 10, 10, QStringLiteral("Board"));
    // Only the weight changes here, so the board number keeps the 20 point size set for the word
    // before it.
    canvas.SetBold(true);
    PrintAtPoints(canvas, cardLeft + 70, 10, QLatin1Char(' ') + QString::number(board));
    canvas.SetFont(TimesNewRoman, 14, false);
    PrintAtPoints(canvas, cardLeft + 10, 32, QStringLiteral("Dealer: ") + HandNames[DefaultDealer(board)]);
    PrintAtPoints(canvas, cardLeft + 10, 48, QStringLiteral("Vul:      ") + VulNames[DefaultVulnerability(board)]);
}

// Seventeen rows from y = 300: the column titles 30 points high, then sixteen
// rows of 25 for the results, the NS pair number at the left of each.
void DrawResultTable(TwipCanvas& canvas, double cardLeft, int firstNsPair, const ScoreCardColours& colours)
{
    // Column rules as offsets from the card's left edge. The last one stands 2 points inside the
    // right border at 274, which makes a double line there.
    constexpr std::array<double, 7> rules{30, 60, 108, 138, 188, 238, 272};
    canvas.SetFont(TimesNewRoman, 16, true);
    // The rows end at 300 + 30 + 16 * 25 = 730, just above the header line at 734; a change of row
    // height or count has to keep that room.
    double top = 300;
    for (int row = 1; row <= 17; ++row) {
        const double height = row == 1 ? 30 : 25;
        // Set again for each row, because the pair number of the row before leaves the accent
        // colour on the canvas.
        canvas.SetColour(Qt::black);
        const double left = cardLeft, right = cardLeft + TableWidth, bottom = top + height;
        LinePoints(canvas, left, top, right, top);
        LinePoints(canvas, left, bottom, right, bottom);
        LinePoints(canvas, left, top, left, bottom);
        LinePoints(canvas, right, top, right, bottom);
        for (double rule : rules) LinePoints(canvas, cardLeft + rule, top, cardLeft + rule, bottom);
        if (firstNsPair > 0 && row >= 2) {
            // Row 1 holds the titles, so row 2 gets the first pair: a start of 5 numbers the rows
            // 5 to 20. A start of 0 or less leaves the column blank.
            const int pair = firstNsPair + row - 2;
            // Starts 7 points further left for each extra digit, so that numbers of one, two and
            // three digits end at about the same place.
            const double x = pair < 10 ? 18 : pair < 100 ? 11 : 4;
            canvas.SetColour(colours.Accent);
            PrintAtPoints(canvas, cardLeft + x, top + 5, QString::number(pair));
        }
        top = bottom;
    }
}

// The event header under the table, cut at the right to 280 points.
void DrawHeaderLine(TwipCanvas& canvas, double cardLeft, QString header)
{
    canvas.SetColour(Qt::black);
    // The font comes before the cutting loop, since the width is measured with it. At 280 points a
    // left card's header ends at 295 at the latest, clear of the right card at 300.
    canvas.SetFont(TimesNewRoman, HeaderLinePoints, false);
    while (!header.isEmpty() && canvas.TextWidth(header) > 280 * Pt) header.chop(1);
    if (!header.isEmpty()) PrintAtPoints(canvas, cardLeft, HeaderLineY, header);
}

void DrawColumnTitles(TwipCanvas& canvas, double cardLeft)
{
    struct Title {
        const char* first;
        double firstX;
        const char* second;
        double secondX;
    };
    // The offsets follow the rules in DrawResultTable: "Contract" at 66, for example, stands
    // between the rules at 60 and 108. Moving a rule means moving its titles too.
    constexpr std::array<Title, 7> titles{{{"NS", 9, "Pair", 7},
                                           {"EW", 39, "Pair", 37},
                                           {"Contract", 66, "Declarer", 66},
                                           {"Tricks", 111, "Made", 113},
                                           {"NS", 156, "Score", 151},
                                           {"EW", 207, "Score", 202},
                                           {"Match", 243, "Points", 243}}};
    canvas.SetColour(Qt::black);
    canvas.SetFont(TimesNewRoman, 10, false);
    for (const Title& title : titles) {
        PrintAtPoints(canvas, cardLeft + title.firstX, 304, QLatin1StringView(title.first));
        PrintAtPoints(canvas, cardLeft + title.secondX, 315, QLatin1StringView(title.second));
    }
}

// How far a page of two cards reaches, in twips: the right card's table and
// the line of the header under the tables.
QSizeF PageExtent(TwipCanvas& canvas)
{
    // The same font as in DrawHeaderLine, so the measured height is that of the line really
    // printed.
    canvas.SetFont(TimesNewRoman, HeaderLinePoints, false);
    return {(EvenCardLeft + TableWidth) * Pt, HeaderLineY * Pt + canvas.TextHeight(QStringLiteral("Header"))};
}

}  // namespace

void PrintScoreCards(const PrintOptions& options, PrintDocument& document, const PrintRunHooks& hooks)
{
    if (!ClaimPrintFile(document, BoardSetPrintJob(ScoreCardsKind))) return;
    WriteLogLine(PrintParametersLine(options));
    WriteLogLine(QStringLiteral("   Print score cards to: ") + document.PrinterName());
    const ScoreCardColours colours = ScoreCardColoursFor(options.colour);

    // A copy count of 0 (an empty box) prints one copy.
    const int copies = std::max(1, options.Copies());
    PrintFailure failure;
    if (!document.Begin(copies, LineWidthPixels, failure)) {
        ReportPrintFailure(document, failure);
        return;
    }
    TwipCanvas& canvas = document.Canvas();
    // The extent is measured on the document's canvas, so this check comes after Begin, and a page
    // that is too small abandons the job already begun.
    if (!document.PageHolds(PageExtent(canvas))) {
        AbandonPrintDocument(document, PageTooSmall(document, QStringLiteral("score cards")));
        return;
    }
    // The range is clamped to the valid board numbers. If it ends up empty, the loop draws nothing
    // and the document is still closed below.
    const int from = std::max(options.FromBoard(), 0);
    const int to = std::min(options.ToBoard(), static_cast<int>(MaxBoardNumber));
    const int firstNsPair = options.printNsPairs ? options.FirstNsPair() : 0;
    const ScoreCardDiagramParts parts{options.printBoards, options.analysis, options.hcp, options.colour};

    bool pageEnded = false;
    for (int b = from; b <= to; ++b) {
        // The new page waits until another board needs it, so a range ending on an even board
        // leaves no blank sheet. Boards 2 to 5 take three pages: 2 alone at the right, 3 with 4,
        // then 5 alone at the left.
        if (pageEnded && !document.NewPage(failure)) {
            ReportPrintFailure(document, failure);
            return;
        }
        pageEnded = false;
        const auto board = static_cast<std::int16_t>(b);
        const double cardLeft = b % 2 == 1 ? OddCardLeft : EvenCardLeft;
        DrawHeaderBlock(canvas, board, cardLeft, colours);
        DrawScoreCardDiagram(canvas, options, board, cardLeft, colours, parts);
        DrawResultTable(canvas, cardLeft, firstNsPair, colours);
        DrawHeaderLine(canvas, cardLeft, options.header);
        DrawColumnTitles(canvas, cardLeft);
        // An even board fills the right half: the page is done.
        if (b % 2 == 0) pageEnded = true;
        // Four boards report 25, 50, 75 and 100. The divisor is at least 1, since the loop body
        // runs only when from <= to.
        if (hooks.setProgress) hooks.setProgress((b - from + 1) * 100 / (to - from + 1));
    }

    if (hooks.delay) hooks.delay(100);
    EndPrintDocument(document);
}
