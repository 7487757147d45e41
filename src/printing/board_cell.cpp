#include "printing/board_cell.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/fitting_size.h"
#include "core/suit_font.h"
#include "printing/print_options.h"
#include "printing/printer.h"

#include <QRectF>
#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QString Arial = QStringLiteral("Arial");

// Prints the three title lines; their places go to `taken`.
void PrintTitleLines(HandRecordPageState& s, std::vector<QRectF>& taken)
{
    TwipCanvas& canvas = *s.canvas;
    const double x = s.cellLeft + 100;
    canvas.SetFont(TimesNewRoman, 12, false);
    canvas.SetColour(s.colours.title);
    const auto print = [&](const QString& text) {
        canvas.PrintAt(x, s.cellY, text);
        taken.push_back(canvas.Ink(x, canvas.Baseline(s.cellY), text));
    };
    s.cellY += 20;
    // The number is printed as a number item: a blank before it and after it.
    print(QStringLiteral("Board: ") + QLatin1Char(' ') + QString::number(s.boardNo) + QLatin1Char(' '));
    s.cellY += 260;
    print(QStringLiteral("Dealer: ") + HandNames[DefaultDealer(static_cast<std::int16_t>(s.boardNo))].left(1));
    s.cellY += 260;
    print(VulNames[DefaultVulnerability(static_cast<std::int16_t>(s.boardNo))] + QStringLiteral(" Vul"));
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

QRectF CompassBox(const HandRecordPageState& s)
{
    const HandRecordMode& m = *s.mode;
    const double left = s.cellLeft + s.grid.colWidth / 2.0 - m.compassUnit;
    const double right = left + 5.0 * m.compassUnit;
    const double top = s.rowTop + 630 + 4.2 * m.suitLineStep;
    const double bottom = Nearest(s.rowTop + 2.0 * s.grid.rowHeight / 3 - m.compassUnit + 640 - 0.2 * m.suitLineStep);
    return {QPointF(left, top), QPointF(right, bottom)};
}

void PrintCompass(HandRecordPageState& s)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    canvas.SetBold(false);
    canvas.SetFontSize(m.cellFontSize);
    const QRectF box = CompassBox(s);
    const double left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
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

// Room kept between the ink of a hand's line and what stands beside it, and how small
// the cards of a hand that has no room for its designed size may get.
constexpr double Clearance = 40;
constexpr double SmallestCardPoints = 4, CardPointsStep = 0.5;

// The gap before each card shrinks with the cards.
double CardGap(const HandRecordPageState& s, double points) { return s.mode->cardGap * points / s.mode->cellFontSize; }

// The widest suit line of a hand with its cards at `points`.
int HandWidth(HandRecordPageState& s, int hand, double points)
{
    TwipCanvas& canvas = *s.canvas;
    canvas.SetFont(Arial, points, false);
    double widest = 0;
    for (int suit = 1; suit <= 4; ++suit) {
        double width = 0;
        for (int place = 1; place <= HandLayout[hand][suit][0]; ++place)
            width += CardGap(s, points) + canvas.TextWidth(CardLetter(s, HandLayout[hand][suit][place])) + 1;
        widest = std::max(widest, width);
    }
    return Nearest(widest);
}

int WestHandX(HandRecordPageState& s, double points)
{
    const HandRecordMode& m = *s.mode;
    const int westWidth = HandWidth(s, 4, points);
    int handX = Nearest(s.grid.colWidth / m.westDivisor);
    if (s.grid.colWidth / 2.0 - 1.2 * m.compassUnit < handX + westWidth)
        handX = Nearest(s.grid.colWidth / 2.0 - westWidth - 1.2 * m.compassUnit);
    if (1.2 * m.compassUnit + 100 > handX) handX = Nearest(1.2 * m.compassUnit + 100);
    return handX;
}

struct HandPlace {
    int handX = 0, handY = 0;
    double points = 0;   // the size of its cards
};

// The ink of a hand's suit glyphs and of its whole lines, glyph to last card.
struct HandLines {
    std::vector<QRectF> glyphs, lines;
};

HandLines LinesOf(HandRecordPageState& s, int hand, const HandPlace& place)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    HandLines lines;
    for (int suit = 1; suit <= 4; ++suit) {
        const double top = s.rowTop + place.handY + (suit - 1) * m.suitLineStep;
        canvas.SetFont(Arial, place.points, false);
        const double baseline = canvas.Baseline(top);
        QRectF line;
        double x = s.cellLeft + place.handX;
        for (int card = 1; card <= HandLayout[hand][suit][0]; ++card) {
            const QString letter = CardLetter(s, HandLayout[hand][suit][card]);
            x += CardGap(s, place.points);
            line = line.united(canvas.Ink(x, baseline, letter));
            x += canvas.TextWidth(letter);
        }
        canvas.SetFont(SuitFontFamily(), m.cellFontSize + 2, false);
        const QRectF glyph = canvas.Ink(s.cellLeft + place.handX - 1.2 * m.compassUnit, baseline, ScreenSuitSymbol(suit));
        lines.glyphs.push_back(glyph);
        lines.lines.push_back(line.united(glyph));
    }
    return lines;
}

// A hand whose lines would run into the compass, the points box, the
// analysis table, another hand or the cell's edge prints its cards smaller.
HandPlace FitHand(HandRecordPageState& s, int hand, HandPlace place, const std::vector<QRectF>& taken)
{
    const double cellRight = s.cellLeft + s.grid.colWidth - Clearance;
    place.points = LargestFittingSize(s.mode->cellFontSize, SmallestCardPoints, CardPointsStep, [&](double points) {
        HandPlace tried = place;
        tried.points = points;
        if (hand == 4) tried.handX = WestHandX(s, points);
        const HandLines lines = LinesOf(s, hand, tried);
        return std::none_of(lines.lines.begin(), lines.lines.end(), [&](const QRectF& line) {
            return line.right() > cellRight || ComesNear(line, taken, Clearance);
        });
    });
    if (hand == 4) place.handX = WestHandX(s, place.points);
    return place;
}

void PrintHand(HandRecordPageState& s, int hand, const HandPlace& place)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    int handY = place.handY;
    for (int suit = 1; suit <= 4; ++suit) {
        const bool red = suit == 2 || suit == 3;
        canvas.SetFont(Arial, place.points, false);
        const double baseline = canvas.Baseline(s.rowTop + handY);
        canvas.SetFont(SuitFontFamily(), m.cellFontSize + 2, false);
        canvas.SetColour(red ? s.colours.redSuit : s.colours.text);
        canvas.PrintOnBaseline(s.cellLeft + place.handX - 1.2 * m.compassUnit, baseline, ScreenSuitSymbol(suit));
        canvas.SetFont(Arial, place.points, false);
        canvas.CurrentX = s.cellLeft + place.handX;
        for (int card = 1; card <= HandLayout[hand][suit][0]; ++card) {
            canvas.CurrentY = s.rowTop + handY;
            canvas.CurrentX += CardGap(s, place.points);
            canvas.Print(CardLetter(s, HandLayout[hand][suit][card]));
        }
        handY += m.suitLineStep;
    }
}

// North, East and South stand where the layout puts them, West as its width
// allows; each is fitted clear of what the cell prints besides the hands
// (`taken`), of the other hands' suit glyphs and of the hands fitted before it.
void PrintHands(HandRecordPageState& s, std::vector<QRectF> taken)
{
    const HandRecordMode& m = *s.mode;
    const int colWidth = s.grid.colWidth;
    const int rowHeight = s.grid.rowHeight;
    const int sideY = Nearest(rowHeight / 3.0 + 550);
    std::array<HandPlace, 5> places;
    places[1] = {Nearest(colWidth / 2.0), 630, double(m.cellFontSize)};
    places[2] = {Nearest(colWidth / 2.0 + 6 * m.compassUnit), sideY, double(m.cellFontSize)};
    places[3] = {Nearest(colWidth / 2.0), Nearest(2.0 * rowHeight / 3 - m.compassUnit + 640), double(m.cellFontSize)};
    places[4] = {0, sideY, double(m.cellFontSize)};
    std::array<std::vector<QRectF>, 4> glyphs;
    for (int hand = 1; hand <= 3; ++hand) glyphs[std::size_t(hand)] = LinesOf(s, hand, places[std::size_t(hand)]).glyphs;
    for (int hand = 1; hand <= 4; ++hand) {
        std::vector<QRectF> around = taken;
        for (int other = 1; other <= 3; ++other)
            if (other != hand) around.insert(around.end(), glyphs[std::size_t(other)].begin(), glyphs[std::size_t(other)].end());
        HandPlace& place = places[std::size_t(hand)];
        place = FitHand(s, hand, place, around);
        PrintHand(s, hand, place);
        const HandLines lines = LinesOf(s, hand, place);
        taken.insert(taken.end(), lines.lines.begin(), lines.lines.end());
    }
}

// The analysis table's grey box, which holds all its texts.
QRectF AnalysisBox(const HandRecordPageState& s)
{
    const HandRecordMode& m = *s.mode;
    const double left = s.cellLeft + 100;
    const double top = Nearest(s.rowTop + s.grid.rowHeight * m.analysisTopFraction);
    return {left, top, 6.5 * m.compassUnit * m.analysisColumnFactor, 5.3 * m.suitLineStep * m.analysisRowFactor};
}

void PrintAnalysisTable(HandRecordPageState& s, const BoardRecord& board)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    const QRectF box = AnalysisBox(s);
    const double left = box.left();
    const double top = box.top();
    const double columnStep = m.compassUnit * m.analysisColumnFactor;
    const double rowStep = m.suitLineStep * m.analysisRowFactor;
    canvas.SetColour(TableFill);
    canvas.Box(left, top, box.right(), box.bottom());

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

struct CentredText {
    double x, y;
    QString text;
};

// The points box's centre and its five texts: "HCP", then North, East,
// South and West.
QPointF HcpCentre(const HandRecordPageState& s)
{
    const HandRecordMode& m = *s.mode;
    return {double(Nearest(s.cellLeft + s.grid.colWidth * m.hcpXFraction)), double(Nearest(s.rowTop + s.grid.rowHeight * m.hcpYFraction))};
}

std::array<CentredText, 5> HcpTexts(const HandRecordPageState& s, const BoardRecord& board)
{
    const QPointF c = HcpCentre(s);
    const double side = s.mode->hcpSideOffset;
    return {{{c.x(), c.y(), QStringLiteral("HCP")},
             {c.x(), c.y() - 300, QString::number(board.Hcp[1])},
             {c.x() + side, c.y(), QString::number(board.Hcp[2])},
             {c.x(), c.y() + 300, QString::number(board.Hcp[3])},
             {c.x() - side, c.y(), QString::number(board.Hcp[4])}}};
}

QRectF CentredBox(const TwipCanvas& canvas, const CentredText& t)
{
    const double width = canvas.TextWidth(t.text), height = canvas.TextHeight(t.text);
    return {t.x - width / 2, t.y - height / 2, width, height};
}

bool PrintsHcpBox(const HandRecordPageState& s, const BoardRecord& board)
{
    return s.options->hcp && (board.Hcp[1] || board.Hcp[2] || board.Hcp[3] || board.Hcp[4]);
}

// The places of the points box and its texts.
std::vector<QRectF> HcpPlaces(HandRecordPageState& s, const BoardRecord& board)
{
    const QPointF c = HcpCentre(s);
    std::vector<QRectF> places{QRectF(c.x() - 240, c.y() - 150, 480, 300)};
    s.canvas->SetFont(Arial, s.mode->tableFontSize, false);
    for (const CentredText& t : HcpTexts(s, board)) {
        const QRectF box = CentredBox(*s.canvas, t);
        places.push_back(s.canvas->Ink(box.left(), s.canvas->Baseline(box.top()), t.text));
    }
    return places;
}

void PrintHcpBox(HandRecordPageState& s, const BoardRecord& board)
{
    const QPointF c = HcpCentre(s);
    FramedBox(s, c.x() - 240, c.y() - 150, c.x() + 240, c.y() + 150);
    TwipCanvas& canvas = *s.canvas;
    canvas.SetFont(Arial, s.mode->tableFontSize, false);
    canvas.SetColour(s.colours.text);
    for (const CentredText& t : HcpTexts(s, board)) {
        const QRectF box = CentredBox(canvas, t);
        canvas.PrintAt(box.left(), box.top(), t.text);
    }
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
    std::vector<QRectF> taken;
    PrintTitleLines(s, taken);
    PrintCompass(s);
    taken.push_back(CompassBox(s));
    if (s.options->analysis) taken.push_back(AnalysisBox(s));
    if (PrintsHcpBox(s, board)) {
        const std::vector<QRectF> hcp = HcpPlaces(s, board);
        taken.insert(taken.end(), hcp.begin(), hcp.end());
    }
    PrintHands(s, taken);
    if (s.options->analysis) PrintAnalysisTable(s, board);
    if (PrintsHcpBox(s, board)) PrintHcpBox(s, board);
    ++s.boardNo;
    return true;
}
