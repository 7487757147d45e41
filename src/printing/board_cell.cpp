#include "printing/board_cell.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/fitting_size.h"
#include "core/suit_font.h"
#include "printer/printer.h"
#include "printing/print_options.h"

#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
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

struct PlacedText {
    double x, top;
    QString text;
};

// The compass letters, each at the top-left corner of its text.
std::array<PlacedText, 4> CompassLetters(const HandRecordPageState& s)
{
    const HandRecordMode& m = *s.mode;
    const QRectF box = CompassBox(s);
    const double left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
    const double charWidth = m.CharWidthUnit();
    const double lineHeight = m.LineHeightUnit();
    const double northX = left + (right - left) / 2 - charWidth / 2;
    const double sideY = top + (bottom - top) / 2 - lineHeight / 2;
    return {{{northX, top + 0.15 * lineHeight, QStringLiteral("N")},
             {left + 0.2 * charWidth, sideY, QStringLiteral("W")},
             {right - 1.15 * charWidth, sideY, QStringLiteral("E")},
             {northX, bottom - 1.15 * lineHeight, QStringLiteral("S")}}};
}

void SetCompassLetterFont(HandRecordPageState& s) { s.canvas->SetFont(TimesNewRoman, s.mode->cellFontSize, false); }

void PrintCompass(HandRecordPageState& s)
{
    TwipCanvas& canvas = *s.canvas;
    canvas.SetBold(false);
    canvas.SetFontSize(s.mode->cellFontSize);
    const QRectF box = CompassBox(s);
    FramedBox(s, box.left(), box.top(), box.right(), box.bottom());
    SetCompassLetterFont(s);
    canvas.SetColour(s.colours.text);
    for (const PlacedText& letter : CompassLetters(s)) canvas.PrintAt(letter.x, letter.top, letter.text);
}

// A figure (a compass letter, a points figure) and the room it keeps clear
// of the cards beside it: the width of one of its own letters, so that a
// line of cards printed smaller never reads on into it.
struct Figure {
    QRectF ink;
    double clearance = 0;
};

double LetterWidth(TwipCanvas& canvas) { return canvas.TextWidth(QStringLiteral("A")); }

// The ink of the compass letters.
std::vector<Figure> CompassLetterPlaces(HandRecordPageState& s)
{
    SetCompassLetterFont(s);
    const double clearance = LetterWidth(*s.canvas);
    std::vector<Figure> places;
    for (const PlacedText& letter : CompassLetters(s))
        places.push_back({s.canvas->Ink(letter.x, s.canvas->Baseline(letter.top), letter.text), clearance});
    return places;
}

QString CardLetter(const HandRecordPageState& s, int card)
{
    return NationalCardLetter(*s.options, QChar(CardRankChar[static_cast<std::size_t>(card)]));
}

// Room kept between the ink of a hand's letters and glyphs and what stands
// beside them, and how small the cards of a hand that has no room for its
// designed size may get.
constexpr double Clearance = 40;
constexpr double SmallestCardPoints = 4, CardPointsStep = 0.5;

// The gap before each card shrinks with the cards.
double CardGap(const HandRecordPageState& s, double points) { return s.mode->cardGap * points / s.mode->cellFontSize; }

// The suit glyphs shrink with the cards too, so that a glyph on the line of
// smaller letters never rises into the line above.
double GlyphPoints(const HandRecordPageState& s, double points)
{
    return (s.mode->cellFontSize + 2) * points / s.mode->cellFontSize;
}

// The width of one of the cards' letters at `points`.
double CardLetterWidth(HandRecordPageState& s, double points)
{
    s.canvas->SetFont(Arial, points, false);
    return LetterWidth(*s.canvas);
}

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

// West's glyphs stay at least 100 twips inside the cell.
int WestSmallestHandX(const HandRecordPageState& s) { return Nearest(1.2 * s.mode->compassUnit + 100); }

int WestHandX(HandRecordPageState& s, double points)
{
    const HandRecordMode& m = *s.mode;
    const int westWidth = HandWidth(s, 4, points);
    int handX = Nearest(s.grid.colWidth / m.westDivisor);
    if (s.grid.colWidth / 2.0 - 1.2 * m.compassUnit < handX + westWidth)
        handX = Nearest(s.grid.colWidth / 2.0 - westWidth - 1.2 * m.compassUnit);
    return std::max(handX, WestSmallestHandX(s));
}

struct HandPlace {
    int handX = 0, handY = 0;
    double points = 0;  // the size of its cards
};

// The ink of a hand: each suit glyph and each card letter on its own, so
// that only what is printed counts (a tall glyph or one letter's tail does
// not widen the rest of its line).
struct HandLines {
    std::vector<QRectF> glyphs;              // suits 1..4
    std::vector<std::vector<QRectF>> cards;  // suits 1..4, card by card

    std::vector<QRectF> All() const
    {
        std::vector<QRectF> all = glyphs;
        for (const std::vector<QRectF>& line : cards) all.insert(all.end(), line.begin(), line.end());
        return all;
    }
};

// The baseline of a suit line whose designed top is `top`, with its cards at
// `points`: a line printed smaller keeps the tops of its letters where the
// designed ones stand, so that all of it stays inside the designed line's
// place (and never rises towards the line above), its foot rising instead.
double CardBaseline(HandRecordPageState& s, double top, double points)
{
    TwipCanvas& canvas = *s.canvas;
    const QString capital = QStringLiteral("H");
    canvas.SetFont(Arial, s.mode->cellFontSize, false);
    const double letterTop = canvas.Baseline(top) + canvas.Ink(0, 0, capital).top();
    canvas.SetFont(Arial, points, false);
    return letterTop - canvas.Ink(0, 0, capital).top();
}

HandLines LinesOf(HandRecordPageState& s, int hand, const HandPlace& place)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    HandLines lines;
    for (int suit = 1; suit <= 4; ++suit) {
        const double baseline = CardBaseline(s, s.rowTop + place.handY + (suit - 1) * m.suitLineStep, place.points);
        std::vector<QRectF>& cards = lines.cards.emplace_back();
        double x = s.cellLeft + place.handX;
        for (int card = 1; card <= HandLayout[hand][suit][0]; ++card) {
            const QString letter = CardLetter(s, HandLayout[hand][suit][card]);
            x += CardGap(s, place.points);
            cards.push_back(canvas.Ink(x, baseline, letter));
            x += canvas.TextWidth(letter);
        }
        canvas.SetFont(SuitFontFamily(), GlyphPoints(s, place.points), false);
        lines.glyphs.push_back(
            canvas.Ink(s.cellLeft + place.handX - 1.2 * m.compassUnit, baseline, ScreenSuitSymbol(suit)));
    }
    return lines;
}

// What a hand keeps clear of: places (texts, boxes, other hands) by a small
// room, figures by a letter's width side by side.
struct Obstacles {
    std::vector<QRectF> places;
    std::vector<Figure> figures;
};

// The room a card keeps side by side from `figure`: a letter of the figure's
// size, and of the cards' own size when that is larger.
double FigureRoom(const Figure& figure, double cardLetter) { return std::max(figure.clearance, cardLetter); }

// The room a hand keeps: as designed (from a figure a letter's width beside a
// card, so that the figure never reads as one more card, and the small room
// from everything else, half of it above and below), or, where no size of its
// cards allows that, the least: its ink touches nothing.
enum class RoomKept { Designed, Least };

// What one of a hand's inks keeps clear of, and the room it keeps beside it
// (`across`) and above or below it (`along`).
struct RoomFrom {
    const QRectF& other;
    bool figure;
    double across, along;
};

// Each of a hand's inks with each thing it keeps clear of.
void ForEachRoomKept(HandRecordPageState& s, const HandPlace& place, const HandLines& lines, const Obstacles& around,
                     RoomKept room, const std::function<void(const QRectF& ink, const RoomFrom& from)>& kept)
{
    const double cardLetter = CardLetterWidth(s, place.points);
    const auto keep = [&](const QRectF& ink, bool card) {
        const bool least = room == RoomKept::Least;
        for (const QRectF& other : around.places)
            kept(ink, {other, false, least ? Clearance / 2 : Clearance, least ? 0 : Clearance / 2});
        for (const Figure& figure : around.figures) {
            const double across = least ? Clearance / 2 : card ? FigureRoom(figure, cardLetter) : Clearance;
            kept(ink, {figure.ink, true, across, least ? 0 : Clearance / 2});
        }
    };
    for (const QRectF& glyph : lines.glyphs) keep(glyph, false);
    for (const std::vector<QRectF>& line : lines.cards)
        for (const QRectF& card : line) keep(card, true);
}

bool Collides(HandRecordPageState& s, const HandPlace& place, const HandLines& lines, const Obstacles& around,
              RoomKept room)
{
    // The cell's frame lines keep their room too: a line of cards ends before
    // the right one, and the last line stands above the bottom one.
    const QRectF inside = CellFrame(s).adjusted(Clearance, Clearance / 2, -Clearance, -Clearance / 2);
    const std::vector<QRectF> ink = lines.All();
    if (std::any_of(ink.begin(), ink.end(), [&](const QRectF& i) { return !inside.contains(i); })) return true;
    bool near = false;
    ForEachRoomKept(s, place, lines, around, room, [&](const QRectF& ink, const RoomFrom& from) {
        near = near || ComesNear(ink, from.other, from.across, from.along);
    });
    return near;
}

// How far West must move left so that none of its cards and glyphs comes
// nearer than the designed room to a figure to its right at its height.
double WestShortfall(HandRecordPageState& s, const HandPlace& place, const HandLines& lines, const Obstacles& around)
{
    double shortfall = 0;
    ForEachRoomKept(s, place, lines, around, RoomKept::Designed, [&](const QRectF& ink, const RoomFrom& from) {
        if (from.figure) shortfall = std::max(shortfall, ShortfallBeside(ink, from.other, from.across, from.along));
    });
    return shortfall;
}

// West's place for cards at `points`: as its width puts it, moved further
// left when a figure beside it needs the room, never nearer the cell's left
// edge than the layout allows.
HandPlace PlaceWest(HandRecordPageState& s, HandPlace place, const Obstacles& around)
{
    place.handX = WestHandX(s, place.points);
    const double shortfall = WestShortfall(s, place, LinesOf(s, 4, place), around);
    if (shortfall > 0) place.handX = std::max(WestSmallestHandX(s), place.handX - int(std::ceil(shortfall)));
    return place;
}

// A hand whose letters or glyphs would run into the compass, the points box,
// the analysis table, another hand or the cell's edge prints its cards
// smaller; a hand that keeps clear at the page's size prints at it. Where no
// size keeps the designed room, the largest that touches nothing. None when
// every size touches something: the page is too small for it.
std::optional<HandPlace> FitHand(HandRecordPageState& s, int hand, HandPlace place, const Obstacles& around)
{
    const auto placed = [&](double points) {
        HandPlace tried = place;
        tried.points = points;
        return hand == 4 ? PlaceWest(s, tried, around) : tried;
    };
    const auto largestKeeping = [&](RoomKept room) {
        return LargestFittingSize(s.mode->cellFontSize, SmallestCardPoints, CardPointsStep, [&](double size) {
            const HandPlace tried = placed(size);
            return !Collides(s, tried, LinesOf(s, hand, tried), around, room);
        });
    };
    std::optional<double> points = largestKeeping(RoomKept::Designed);
    if (!points) points = largestKeeping(RoomKept::Least);
    if (!points) return std::nullopt;
    return placed(*points);
}

void PrintHand(HandRecordPageState& s, int hand, const HandPlace& place)
{
    TwipCanvas& canvas = *s.canvas;
    const HandRecordMode& m = *s.mode;
    int handY = place.handY;
    for (int suit = 1; suit <= 4; ++suit) {
        const bool red = suit == 2 || suit == 3;
        const double baseline = CardBaseline(s, s.rowTop + handY, place.points);
        canvas.SetFont(SuitFontFamily(), GlyphPoints(s, place.points), false);
        canvas.SetColour(red ? s.colours.redSuit : s.colours.text);
        canvas.PrintOnBaseline(s.cellLeft + place.handX - 1.2 * m.compassUnit, baseline, ScreenSuitSymbol(suit));
        canvas.SetFont(Arial, place.points, false);
        canvas.CurrentX = s.cellLeft + place.handX;
        for (int card = 1; card <= HandLayout[hand][suit][0]; ++card) {
            canvas.CurrentX += CardGap(s, place.points);
            canvas.PrintOnBaseline(canvas.CurrentX, baseline, CardLetter(s, HandLayout[hand][suit][card]));
        }
        handY += m.suitLineStep;
    }
}

// North, East and South stand where the layout puts them, West as its width
// allows; each is fitted clear of what the cell prints besides the hands
// (`around`), of the hands fitted before it as they are printed, and of the
// places that the glyphs of those still to come may take at any size. False
// when a hand fits at no size.
bool PrintHands(HandRecordPageState& s, Obstacles around)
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
    std::array<std::vector<QRectF>, 4> glyphPlaces;
    for (int hand = 1; hand <= 3; ++hand) {
        HandPlace smallest = places[std::size_t(hand)];
        smallest.points = SmallestCardPoints;
        const HandLines designed = LinesOf(s, hand, places[std::size_t(hand)]), shrunk = LinesOf(s, hand, smallest);
        for (std::size_t suit = 0; suit < designed.glyphs.size(); ++suit)
            glyphPlaces[std::size_t(hand)].push_back(designed.glyphs[suit].united(shrunk.glyphs[suit]));
    }
    for (int hand = 1; hand <= 4; ++hand) {
        Obstacles others = around;
        for (int later = hand + 1; later <= 3; ++later)
            others.places.insert(others.places.end(), glyphPlaces[std::size_t(later)].begin(),
                                 glyphPlaces[std::size_t(later)].end());
        const std::optional<HandPlace> place = FitHand(s, hand, places[std::size_t(hand)], others);
        if (!place) return false;
        PrintHand(s, hand, *place);
        const std::vector<QRectF> ink = LinesOf(s, hand, *place).All();
        around.places.insert(around.places.end(), ink.begin(), ink.end());
    }
    return true;
}

// The parts that keep their size whatever the page (the title lines, the
// compass with its letters, the table, the points box with its figures) each
// lie inside the cell and none over another: a page too small for its boards
// has no room for them. A part may reach over the cell's line by the small
// room, which the texts of the next cell keep from it, but never off the
// printable page.
bool FixedPartsFit(const HandRecordPageState& s, const Obstacles& parts)
{
    const QRectF page(0, 0, s.grid.pageWidth, s.grid.pageHeight);
    const QRectF cell = CellFrame(s).adjusted(-Clearance, -Clearance, Clearance, Clearance).intersected(page);
    for (std::size_t i = 0; i < parts.places.size(); ++i) {
        const QRectF place = parts.places[i].normalized();
        if (!cell.contains(place)) return false;
        for (std::size_t j = i + 1; j < parts.places.size(); ++j)
            if (place.intersects(parts.places[j].normalized())) return false;
    }
    for (const Figure& figure : parts.figures) {
        if (!cell.contains(figure.ink)) return false;
        for (const QRectF& place : parts.places) {
            // A figure stands inside its own box (a compass letter, "HCP") or clear of every box.
            const QRectF box = place.normalized();
            if (!box.contains(figure.ink) && box.intersects(figure.ink)) return false;
        }
    }
    return true;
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
    cells[0] = {QStringLiteral(" "), QStringLiteral("N"), ScreenSuitSymbol(1),
                ScreenSuitSymbol(2), ScreenSuitSymbol(3), ScreenSuitSymbol(4)};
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
    return {double(Nearest(s.cellLeft + s.grid.colWidth * m.hcpXFraction)),
            double(Nearest(s.rowTop + s.grid.rowHeight * m.hcpYFraction))};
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

// The points box and, as figures, its texts.
QRectF HcpBoxPlace(const HandRecordPageState& s)
{
    const QPointF c = HcpCentre(s);
    return {c.x() - 240, c.y() - 150, 480, 300};
}

std::vector<Figure> HcpFigures(HandRecordPageState& s, const BoardRecord& board)
{
    s.canvas->SetFont(Arial, s.mode->tableFontSize, false);
    const double clearance = LetterWidth(*s.canvas);
    std::vector<Figure> figures;
    for (const CentredText& t : HcpTexts(s, board)) {
        const QRectF box = CentredBox(*s.canvas, t);
        figures.push_back({s.canvas->Ink(box.left(), s.canvas->Baseline(box.top()), t.text), clearance});
    }
    return figures;
}

void PrintHcpBox(HandRecordPageState& s, const BoardRecord& board)
{
    const QRectF place = HcpBoxPlace(s);
    FramedBox(s, place.left(), place.top(), place.right(), place.bottom());
    TwipCanvas& canvas = *s.canvas;
    canvas.SetFont(Arial, s.mode->tableFontSize, false);
    canvas.SetColour(s.colours.text);
    for (const CentredText& t : HcpTexts(s, board)) {
        const QRectF box = CentredBox(canvas, t);
        canvas.PrintAt(box.left(), box.top(), t.text);
    }
}

}  // namespace

CellOutcome PrintBoardCell(HandRecordPageState& s)
{
    if (s.boardNo > s.toBoard || s.boardNo > MaxBoardNumber) {
        s.pageBudget = 0;
        return CellOutcome::PastTheRange;
    }
    const auto number = static_cast<std::int16_t>(s.boardNo);
    const BoardRecord& board = BoardSet[static_cast<std::size_t>(number)];
    BuildHandLayout(number);
    Obstacles around;
    PrintTitleLines(s, around.places);
    PrintCompass(s);
    around.places.push_back(CompassBox(s));
    around.figures = CompassLetterPlaces(s);
    if (s.options->analysis) around.places.push_back(AnalysisBox(s));
    if (PrintsHcpBox(s, board)) {
        around.places.push_back(HcpBoxPlace(s));
        const std::vector<Figure> hcp = HcpFigures(s, board);
        around.figures.insert(around.figures.end(), hcp.begin(), hcp.end());
    }
    if (!FixedPartsFit(s, around) || !PrintHands(s, around)) return CellOutcome::DoesNotFit;
    if (s.options->analysis) PrintAnalysisTable(s, board);
    if (PrintsHcpBox(s, board)) PrintHcpBox(s, board);
    ++s.boardNo;
    return CellOutcome::Printed;
}
