/*
 * Lays out a poker order on landscape pages and sends it to the print document. PrintPokerOrder
 * claims the job, opens the document, checks that the page is large enough, and then composes each
 * page as header, column headings, deal lines and page number. The helpers share one TwipCanvas,
 * whose position, font and colour carry over from call to call, so each helper relies on what the
 * one before it left. Columns stand at fixed twip positions, while the cards inside a column
 * follow one another by their printed width.
 */
#include "poker/poker_print.h"

#include "core/suit_font.h"
#include "printer/printer.h"
#include "printer/printer_setup.h"

#include <QPrinter>
#include <algorithm>
#include <vector>

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Grey(127, 127, 127);
const QColor LightRed(255, 127, 127);

// Player columns start at 2000, 3200, up to 8000 for player 6, whose column ends at 9200, just
// before the first burn column at 9300.
constexpr double PlayerColumnX = 2000;
constexpr double PlayerColumnWidth = 1200;
constexpr double PlayerHeadingOffset = 230;
constexpr double CardGap = 30;
constexpr double HeadingsGap = 100;
constexpr double PageNumberX = 7500;
constexpr double PageNumberY = 10300;
constexpr int Players = 6;

// The board's columns after the players': the burn cards, the flop, the
// turn and the river, each heading standing over its first card.
struct BoardColumn {
    const char* heading;
    double x;
    // Slot numbers of the deal, printed left to right from x.
    std::vector<int> cardSlots;
};

const std::vector<BoardColumn>& BoardColumns()
{
    // Built once and kept in printing order; PageExtent takes the last entry as the rightmost
    // column, so the river must stay at the end.
    static const std::vector<BoardColumn> columns{
        {"BC", 9300, {13}}, {"FLOP", 10140, {14, 15, 16}}, {"BC", 11940, {17}},
        {"T", 12660, {18}}, {"BC", 13380, {19}},           {"R", 14100, {20}},
    };
    return columns;
}

// Burn cards get the paler colours in PrintCard: grey for black suits, light red for red ones.
bool BurnSlot(int slot) { return slot == 13 || slot == 17 || slot == 19; }

// A number as the printer writes it: a blank for the sign, the digits, a blank.
QString PrintedNumber(int number) { return QLatin1Char(' ') + QString::number(number) + QLatin1Char(' '); }

// The card of `slot` at the current position: the rank letter, then its suit
// glyph on the letter's baseline; an empty slot prints nothing.
void PrintCard(TwipCanvas& canvas, const PokerDeal& deal, int slot)
{
    const std::uint8_t value = deal[static_cast<std::size_t>(slot)];
    if (value == 0) return;
    const PokerCardFace face = PokerCardFaceOf(value);
    // A joker has no suit symbol, so only its rank is printed, in blue.
    if (value > DeckCards) {
        canvas.SetFont(TimesNewRoman, 14, false);
        canvas.SetColour(Blue);
        canvas.Print(face.rank);
        return;
    }
    const bool red = PokerRedSuit(value);
    canvas.SetColour(BurnSlot(slot) ? (red ? LightRed : Grey) : (red ? Red : Black));
    canvas.SetFont(TimesNewRoman, 14, false);
    const double lineY = canvas.CurrentY;
    // Taken while the 14 point rank font is still set; after the switch to the larger suit font
    // the baseline would be that of the wrong font.
    const double baseline = canvas.Baseline(lineY);
    canvas.Print(face.rank);
    canvas.SetFont(SuitFontFamily(), 18, false);
    canvas.PrintOnBaseline(canvas.CurrentX, baseline, face.suit);
    // Puts the next card back on the same line, whatever the suit glyph did to the vertical
    // position.
    canvas.CurrentY = lineY;
}

void PrintPageHeader(TwipCanvas& canvas, const PokerPrintHeader& header)
{
    canvas.SetFont(TimesNewRoman, 20, false);
    canvas.SetColour(Blue);
    canvas.Print(QStringLiteral(" "));
    canvas.EndLine();
    for (const QString* text : {&header.event, &header.site, &header.date, &header.file}) {
        canvas.Print(QStringLiteral("     ") + *text);
        canvas.EndLine();
    }
    canvas.EndLine();
}

// Sets no colour of its own: the headings come out in the blue that PrintPageHeader left.
void PrintColumnHeadings(TwipCanvas& canvas)
{
    canvas.SetFont(TimesNewRoman, 14, true);
    canvas.Print(QStringLiteral("      Player: "));
    for (int player = 1; player <= Players; ++player) {
        canvas.CurrentX = PlayerColumnX + PlayerColumnWidth * (player - 1) + PlayerHeadingOffset;
        canvas.Print(PrintedNumber(player));
    }
    for (const BoardColumn& column : BoardColumns()) {
        canvas.CurrentX = column.x;
        canvas.Print(QString::fromLatin1(column.heading));
    }
    canvas.EndLine();
    canvas.SetBold(false);
    canvas.CurrentY += HeadingsGap;
}

void PrintDealLine(TwipCanvas& canvas, const PokerDeal& deal, int dealNumber)
{
    canvas.SetFont(TimesNewRoman, 14, false);
    // The last card of the line above may have left its own colour.
    canvas.SetColour(Blue);
    canvas.Print(QStringLiteral("      Deal  :"));
    canvas.Print(PrintedNumber(dealNumber));
    for (int player = 1; player <= Players; ++player) {
        canvas.CurrentX = PlayerColumnX + PlayerColumnWidth * (player - 1);
        PrintCard(canvas, deal, player);
        canvas.CurrentX += CardGap;
        // The second hole card lies six slots after the first: player 2 holds slots 2 and 8.
        PrintCard(canvas, deal, player + Players);
    }
    for (const BoardColumn& column : BoardColumns()) {
        canvas.CurrentX = column.x;
        for (std::size_t i = 0; i < column.cardSlots.size(); ++i) {
            // The gap counts from where the previous card ended, so an empty slot 15 adds only its
            // gap and slot 16 moves left.
            if (i > 0) canvas.CurrentX += CardGap;
            PrintCard(canvas, deal, column.cardSlots[i]);
        }
    }
    canvas.EndLine();
}

// Shared by PrintPageNumber and PageExtent, so that the height measured is that of the font
// printed.
void SetPageNumberFont(TwipCanvas& canvas) { canvas.SetFont(TimesNewRoman, 12, false); }

void PrintPageNumber(TwipCanvas& canvas, int page)
{
    SetPageNumberFont(canvas);
    canvas.SetColour(Blue);
    canvas.CurrentX = PageNumberX;
    canvas.CurrentY = PageNumberY;
    canvas.Print(QStringLiteral("Page:") + PrintedNumber(page));
}

// How far a page reaches, in twips: the widest card (a joker's "JK" too) in
// the river's column, and the line of the page number at the foot.
QSizeF PageExtent(TwipCanvas& canvas)
{
    double widest = 0;
    // Goes one past the deck: 53 stands for the jokers, measured by rank alone.
    for (int value = 1; value <= DeckCards + 1; ++value) {
        const PokerCardFace face = PokerCardFaceOf(static_cast<std::uint8_t>(value));
        canvas.SetFont(TimesNewRoman, 14, false);
        double width = canvas.TextWidth(face.rank);
        canvas.SetFont(SuitFontFamily(), 18, false);
        if (value <= DeckCards) width += canvas.TextWidth(face.suit);
        widest = std::max(widest, width);
    }
    SetPageNumberFont(canvas);
    return {BoardColumns().back().x + widest, PageNumberY + canvas.TextHeight(QStringLiteral("Page:"))};
}

}  // namespace

QString PokerPrintName(const QString& file) { return PrintNameOf(file, PokerOrderKind); }

// A refused claim returns zero pages with failed still false, which sets it apart from a printer
// failure.
PokerPrintRun PrintPokerOrder(const PokerTables& tables, const PokerPrintHeader& header, PrintDocument& document)
{
    PokerPrintRun run;
    if (!ClaimPrintFile(document, {PokerOrderKind, PokerPrintName(header.file), tables.OrderSerial})) return run;
    PrintFailure failure;
    if (!document.Begin(document.Printer().copyCount(), 1, failure, QPageLayout::Landscape)) {
        AbandonPrintDocument(document, failure);
        run.failed = true;
        return run;
    }
    TwipCanvas& canvas = document.Canvas();
    // Checked before anything is drawn, since the column positions are fixed and do not shrink to
    // a smaller page.
    if (!document.PageHolds(PageExtent(canvas), QPageLayout::Landscape)) {
        AbandonPrintDocument(document, PageTooSmall(document, PokerOrderKind));
        run.failed = true;
        return run;
    }
    // Keeps the deal index inside PokerOrder; with a count of 0 the loop composes no page.
    const int dealCount = std::clamp<int>(tables.DealCount, 0, MaxPokerDeals);
    for (int first = 1; first <= dealCount; first += PokerDealsPerPage) {
        // The first page is already there after Begin, so only later ones are asked for. With 40
        // deals the pages start at deals 1, 17 and 33, and the last holds 33 to 40.
        if (first > 1 && !document.NewPage(failure)) {
            AbandonPrintDocument(document, failure);
            run.failed = true;
            return run;
        }
        ++run.pages;
        // The page number left the position at the foot of the page before.
        canvas.CurrentX = 0;
        canvas.CurrentY = 0;
        PrintPageHeader(canvas, header);
        PrintColumnHeadings(canvas);
        const int last = std::min(first + PokerDealsPerPage - 1, dealCount);
        for (int deal = first; deal <= last; ++deal)
            PrintDealLine(canvas, tables.PokerOrder[static_cast<std::size_t>(deal)], deal);
        PrintPageNumber(canvas, run.pages);
    }
    run.failed = !EndPrintDocument(document);
    return run;
}
