#include "printing/board_cell.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/suit_font.h"
#include "printing/print_options.h"
#include "printing/printer.h"

#include <algorithm>
#include <array>

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QString Arial = QStringLiteral("Arial");

void PrintTitleLines(HandRecordPageState& s)
{
    TwipCanvas& canvas = *s.canvas;
    const double x = s.cellLeft + 100;
    canvas.SetFont(TimesNewRoman, 12, false);
    canvas.SetColour(s.colours.title);
    s.cellY += 20;
    // The number is printed as a number item: a blank before it and after it.
    canvas.PrintAt(x, s.cellY, QStringLiteral("Board: ") + QLatin1Char(' ') + QString::number(s.boardNo) + QLatin1Char(' '));
    s.cellY += 260;
    canvas.PrintAt(x, s.cellY, QStringLiteral("Dealer: ") + HandNames[DefaultDealer(static_cast<std::int16_t>(s.boardNo))].left(1));
    s.cellY += 260;
    canvas.PrintAt(x, s.cellY, VulNames[DefaultVulnerability(static_cast<std::int16_t>(s.boardNo))] + QStringLiteral(" Vul"));
}

// A filled box (with colour printing) with its four sides in the text colour.
void FramedBox(HandRecordPageState& s, double left, double top, double right, double bottom)
{
    TwipCanvas& canvas = *s.canvas;
    if (s.options->colour) {
        canvas.SetColour(CompassFill);
        canvas.Box(left, top, right, bottom);
    }
    canvas.SetColour(s.colours.text);
    canvas.Line(left, top, right, top);
    canvas.Line(left, bottom, right, bottom);
    canvas.Line(left, top, left, bottom);
    canvas.Line(right, top, right, bottom);
}

void PrintCompass(HandRecordPageState& s)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    canvas.SetBold(false);
    canvas.SetFontSize(m.cellFontSize);
    const double left = s.cellLeft + s.grid.colWidth / 2.0 - m.compassUnit;
    const double right = left + 5.0 * m.compassUnit;
    const double top = s.rowTop + 630 + 4.2 * m.suitLineStep;
    const double bottom = Nearest(s.rowTop + 2.0 * s.grid.rowHeight / 3 - m.compassUnit + 640 - 0.2 * m.suitLineStep);
    FramedBox(s, left, top, right, bottom);

    canvas.SetFont(TimesNewRoman, m.cellFontSize, false);
    canvas.SetColour(s.colours.text);
    const double charWidth = m.CharWidthUnit();
    const double lineHeight = m.LineHeightUnit();
    const double northX = left + (right - left) / 2 - charWidth / 2;
    const double sideY = top + (bottom - top) / 2 - lineHeight / 2;
    canvas.PrintAt(northX, top + 0.15 * lineHeight, QStringLiteral("N"));
    canvas.PrintAt(left + 0.2 * charWidth, sideY, QStringLiteral("W"));
    canvas.PrintAt(right - 1.15 * charWidth, sideY, QStringLiteral("E"));
    canvas.PrintAt(northX, bottom - 1.15 * lineHeight, QStringLiteral("S"));
}

QString CardLetter(const HandRecordPageState& s, int card)
{
    return NationalCardLetter(*s.options, QChar(CardRankChar[static_cast<std::size_t>(card)]));
}

// The widest suit line of a hand in the card font.
int HandWidth(HandRecordPageState& s, int hand)
{
    TwipCanvas& canvas = *s.canvas;
    canvas.SetFont(Arial, s.mode->cellFontSize, false);
    double widest = 0;
    for (int suit = 1; suit <= 4; ++suit) {
        double width = 0;
        for (int place = 1; place <= HandLayout[hand][suit][0]; ++place)
            width += s.mode->cardGap + canvas.TextWidth(CardLetter(s, HandLayout[hand][suit][place])) + 1;
        widest = std::max(widest, width);
    }
    return Nearest(widest);
}

int WestHandX(HandRecordPageState& s)
{
    const HandRecordMode& m = *s.mode;
    const int westWidth = HandWidth(s, 4);
    int handX = Nearest(s.grid.colWidth / m.westDivisor);
    if (s.grid.colWidth / 2.0 - 1.2 * m.compassUnit < handX + westWidth)
        handX = Nearest(s.grid.colWidth / 2.0 - westWidth - 1.2 * m.compassUnit);
    if (1.2 * m.compassUnit + 100 > handX) handX = Nearest(1.2 * m.compassUnit + 100);
    return handX;
}

void PrintHand(HandRecordPageState& s, int hand, int handX, int handY)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    for (int suit = 1; suit <= 4; ++suit) {
        const bool red = suit == 2 || suit == 3;
        canvas.SetFont(Arial, m.cellFontSize, false);
        const double baseline = canvas.Baseline(s.rowTop + handY);
        canvas.SetFont(SuitFontFamily(), m.cellFontSize + 2, false);
        canvas.SetColour(red ? s.colours.redSuit : s.colours.text);
        canvas.PrintOnBaseline(s.cellLeft + handX - 1.2 * m.compassUnit, baseline, ScreenSuitSymbol(suit));
        canvas.SetFont(Arial, m.cellFontSize, false);
        canvas.CurrentX = s.cellLeft + handX;
        for (int place = 1; place <= HandLayout[hand][suit][0]; ++place) {
            canvas.CurrentY = s.rowTop + handY;
            canvas.CurrentX += m.cardGap;
            canvas.Print(CardLetter(s, HandLayout[hand][suit][place]));
        }
        handY += m.suitLineStep;
    }
}

void PrintHands(HandRecordPageState& s)
{
    const HandRecordMode& m = *s.mode;
    const int colWidth = s.grid.colWidth;
    const int rowHeight = s.grid.rowHeight;
    const int sideY = Nearest(rowHeight / 3.0 + 550);
    PrintHand(s, 1, Nearest(colWidth / 2.0), 630);
    PrintHand(s, 2, Nearest(colWidth / 2.0 + 6 * m.compassUnit), sideY);
    PrintHand(s, 3, Nearest(colWidth / 2.0), Nearest(2.0 * rowHeight / 3 - m.compassUnit + 640));
    PrintHand(s, 4, WestHandX(s), sideY);
}

void PrintAnalysisTable(HandRecordPageState& s, const BoardRecord& board)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    const double left = s.cellLeft + 100;
    const double top = Nearest(s.rowTop + s.grid.rowHeight * m.analysisTopFraction);
    const double columnStep = m.compassUnit * m.analysisColumnFactor;
    const double rowStep = m.suitLineStep * m.analysisRowFactor;
    canvas.SetColour(TableFill);
    canvas.Box(left, top, left + 6.5 * columnStep, top + 5.3 * rowStep);

    // Rows: the heads, then declarers N, S, E, W with NT, spades .. clubs.
    std::array<std::array<QString, 6>, 5> cells;
    cells[0] = {QStringLiteral(" "), QStringLiteral("N"), ScreenSuitSymbol(1), ScreenSuitSymbol(2), ScreenSuitSymbol(3), ScreenSuitSymbol(4)};
    const std::array<std::pair<const char*, int>, 4> declarers{{{"N", 0}, {"S", 10}, {"E", 5}, {"W", 15}}};
    for (std::size_t r = 1; r <= 4; ++r) {
        cells[r][0] = QString::fromLatin1(declarers[r - 1].first);
        for (std::size_t c = 1; c <= 5; ++c)
            cells[r][c] = QChar(48 + board.DdTricks[static_cast<std::size_t>(declarers[r - 1].second) + c - 1]);
    }
    const std::array<QColor, 6> columnColours{s.colours.text,    s.colours.title,   s.colours.text,
                                              s.colours.redSuit, s.colours.redSuit, s.colours.text};
    for (int r = 0; r <= 4; ++r) {
        for (int c = 0; c <= 5; ++c) {
            const bool glyph = r == 0 && c > 1;
            canvas.SetFont(Arial, m.tableFontSize, false);
            const double baseline = canvas.Baseline(top + r * rowStep);
            if (glyph) canvas.SetFont(SuitFontFamily(), m.tableFontSize + 2, false);
            const double dx = (c > 0 ? 50 : 0) + (r > 0 ? 32 : 0) - (c == 0 && r == 4 ? 26 : 0);
            canvas.SetColour(columnColours[static_cast<std::size_t>(c)]);
            const QString& text = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // A strain with no makeable contract stays blank.
            if (text == QStringLiteral("0") || text == QStringLiteral(" ")) continue;
            // The heads' glyphs stand on the line of the "N" beside them.
            canvas.PrintOnBaseline(left + c * columnStep + dx, baseline, text);
        }
    }
}

void PrintCentred(TwipCanvas& canvas, double x, double y, const QString& text)
{
    canvas.PrintAt(x - canvas.TextWidth(text) / 2, y - canvas.TextHeight(text) / 2, text);
}

void PrintHcpBox(HandRecordPageState& s, const BoardRecord& board)
{
    const HandRecordMode& m = *s.mode;
    const double x = Nearest(s.cellLeft + s.grid.colWidth * m.hcpXFraction);
    const double y = Nearest(s.rowTop + s.grid.rowHeight * m.hcpYFraction);
    FramedBox(s, x - 240, y - 150, x + 240, y + 150);
    TwipCanvas& canvas = *s.canvas;
    canvas.SetFont(Arial, m.tableFontSize, false);
    canvas.SetColour(s.colours.text);
    PrintCentred(canvas, x, y, QStringLiteral("HCP"));
    PrintCentred(canvas, x, y - 300, QString::number(board.Hcp[1]));
    PrintCentred(canvas, x + m.hcpSideOffset, y, QString::number(board.Hcp[2]));
    PrintCentred(canvas, x, y + 300, QString::number(board.Hcp[3]));
    PrintCentred(canvas, x - m.hcpSideOffset, y, QString::number(board.Hcp[4]));
}

}  // namespace

bool PrintBoardCell(HandRecordPageState& s)
{
    if (s.boardNo > s.toBoard || s.boardNo > MaxBoardNumber) {
        s.pageBudget = 0;
        return false;
    }
    const auto number = static_cast<std::int16_t>(s.boardNo);
    const BoardRecord& board = BoardSet[static_cast<std::size_t>(number)];
    BuildHandLayout(number);
    PrintTitleLines(s);
    PrintCompass(s);
    PrintHands(s);
    if (s.options->analysis) PrintAnalysisTable(s, board);
    if (s.options->hcp && (board.Hcp[1] || board.Hcp[2] || board.Hcp[3] || board.Hcp[4])) PrintHcpBox(s, board);
    ++s.boardNo;
    return true;
}
