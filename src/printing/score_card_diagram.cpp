#include "printing/score_card_diagram.h"

#include "core/board_set.h"
#include "core/fitting_size.h"
#include "core/suit_font.h"
#include "printer/printer.h"
#include "printing/card_letters.h"
#include "printing/hand_record_layout.h"
#include "printing/print_options.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QString Arial = QStringLiteral("Arial");

// The canvas works in twips; the card is laid out in points.
constexpr double Pt = TwipsPerPoint;

void PrintAtPoints(TwipCanvas& canvas, double x, double y, const QString& text)
{
    canvas.PrintAt(x * Pt, y * Pt, text);
}
double WidthPoints(const TwipCanvas& canvas, const QString& text) { return canvas.TextWidth(text) / Pt; }
double HeightPoints(const TwipCanvas& canvas, const QString& text) { return canvas.TextHeight(text) / Pt; }

// A filled box from (left, top) to (right, bottom) in `fill`.
void FillBox(TwipCanvas& canvas, double left, double top, double right, double bottom, const QColor& fill)
{
    canvas.SetColour(fill);
    canvas.Box(left * Pt, top * Pt, right * Pt, bottom * Pt);
}

// The four edges of a box in black: top, bottom, left, right.
void BoxEdges(TwipCanvas& canvas, double left, double top, double right, double bottom)
{
    canvas.SetColour(Qt::black);
    canvas.Line(left * Pt, top * Pt, right * Pt, top * Pt);
    canvas.Line(left * Pt, bottom * Pt, right * Pt, bottom * Pt);
    canvas.Line(left * Pt, top * Pt, left * Pt, bottom * Pt);
    canvas.Line(right * Pt, top * Pt, right * Pt, bottom * Pt);
}

bool IsRedSuit(int suit) { return suit == 2 || suit == 3; }

// The compass square and the HCP cross, in points from the card's left edge.
constexpr double CompassLeft = 100, CompassTop = 140, CompassRight = 170, CompassBottom = 210;
constexpr double HcpX = 230, HcpY = 250, HcpSide = 27;
// Where the cards' lines must end: the table's last rule, and a little short
// of the compass square.
constexpr double CardRight = 272;
constexpr double Clearance = 3;
// At the smallest size thirteen cards of any card set, the ten as "10"
// included, fit the narrowest room (West's, before the compass).
constexpr double CardFontPoints = 14, SmallestCardFontPoints = 4, CardFontStep = 0.5;

// A hand's anchor and where its lines must end, from the card's left edge.
struct HandPlace {
    double x, y, right;
};

// South's lines run towards the HCP cross's West figure: they end a letter of
// the figure's own size short of it, so that the figure never reads as one
// more card.
double SouthRightBeforeHcpCross(TwipCanvas& canvas, const BoardRecord& board)
{
    canvas.SetFont(Arial, 12, false);
    const QString west = QString::number(board.Hcp[4]);
    return HcpX - HcpSide - WidthPoints(canvas, west) / 2 - WidthPoints(canvas, QStringLiteral("A"));
}

std::array<HandPlace, 5> HandPlaces(double southRight)
{
    return {{{0, 0, 0},
             {100, 77, CardRight},
             {180, 147, CardRight},
             {100, 217, southRight},
             {15, 147, CompassLeft - Clearance}}};
}

// The offsets of a suit's cards from the anchor, as printed: 10 before the
// first, then each card's text and 2 points, to the whole point.
std::vector<double> CardOffsets(const TwipCanvas& canvas, const QStringList& cards)
{
    std::vector<double> offsets;
    double offset = 10;
    for (const QString& text : cards) {
        offsets.push_back(offset);
        offset = std::round(offset + WidthPoints(canvas, text) + 2);
    }
    return offsets;
}

// Where the longest of a hand's lines ends, from its anchor.
double LongestLine(const TwipCanvas& canvas, const std::array<QStringList, 5>& suits)
{
    double longest = 0;
    for (int suit = 1; suit <= 4; ++suit) {
        const QStringList& cards = suits[static_cast<std::size_t>(suit)];
        if (cards.isEmpty()) continue;
        longest = std::max(longest, CardOffsets(canvas, cards).back() + WidthPoints(canvas, cards.last()));
    }
    return longest;
}

// A hand whose longest line would run into the compass, the HCP cross or the
// next card prints its cards smaller, so that every card shows.
double CardFontFor(TwipCanvas& canvas, const std::array<QStringList, 5>& suits, double room)
{
    const auto fits = [&](double points) {
        canvas.SetFont(TimesNewRoman, points, false);
        return LongestLine(canvas, suits) <= room;
    };
    return LargestFittingSize(CardFontPoints, SmallestCardFontPoints, CardFontStep, fits)
        .value_or(SmallestCardFontPoints);
}

void DrawHands(TwipCanvas& canvas, const PrintOptions& options, const BoardRecord& board, double cardLeft,
               const ScoreCardColours& colours, bool hcpCross)
{
    const std::array<HandPlace, 5> places = HandPlaces(hcpCross ? SouthRightBeforeHcpCross(canvas, board) : CardRight);
    for (int hand = 1; hand <= 4; ++hand) {
        const HandPlace& place = places[static_cast<std::size_t>(hand)];
        const double x = cardLeft + place.x;
        std::array<QStringList, 5> suits;
        for (int suit = 1; suit <= 4; ++suit) {
            const int count = std::min<int>(HandLayout[hand][suit][0], 13);
            for (int position = 1; position <= count; ++position)
                suits[static_cast<std::size_t>(suit)] << PrintedRankOfCard(options, HandLayout[hand][suit][position]);
        }
        const double cardPoints = CardFontFor(canvas, suits, place.right - place.x);
        for (int suit = 1; suit <= 4; ++suit) {
            const double line = place.y + 14 * (suit - 1);
            canvas.SetColour(IsRedSuit(suit) ? colours.Red : QColor(Qt::black));
            canvas.SetFont(TimesNewRoman, cardPoints, false);
            const double baseline = canvas.Baseline(line * Pt);
            canvas.SetFont(SuitFontFamily(), 14, false);
            canvas.PrintOnBaseline((x - 2) * Pt, baseline, QString(ScreenSuitSymbol(suit)));
            canvas.SetFont(TimesNewRoman, cardPoints, false);
            const QStringList& cards = suits[static_cast<std::size_t>(suit)];
            const std::vector<double> offsets = CardOffsets(canvas, cards);
            for (std::size_t i = 0; i < offsets.size(); ++i)
                canvas.PrintOnBaseline((x + offsets[i]) * Pt, baseline, cards[static_cast<qsizetype>(i)]);
        }
    }
}

void DrawCompass(TwipCanvas& canvas, double cardLeft, bool colour)
{
    const double left = cardLeft + CompassLeft, top = CompassTop, right = cardLeft + CompassRight,
                 bottom = CompassBottom;
    if (colour) FillBox(canvas, left, top, right, bottom, CompassFill);
    BoxEdges(canvas, left, top, right, bottom);
    canvas.SetFont(TimesNewRoman, 14, false);
    const double middleX = left + (right - left) / 2;
    const double middleY = top + (bottom - top) / 2;
    const auto width = [&](const char* s) { return WidthPoints(canvas, QLatin1StringView(s)); };
    const auto height = [&](const char* s) { return HeightPoints(canvas, QLatin1StringView(s)); };
    PrintAtPoints(canvas, middleX - width("N") / 2, top + 2, QStringLiteral("N"));
    PrintAtPoints(canvas, left + 2, middleY - height("W") / 2, QStringLiteral("W"));
    PrintAtPoints(canvas, right - width("E") - 2, middleY - height("E") / 2, QStringLiteral("E"));
    PrintAtPoints(canvas, middleX - width("S") / 2, bottom - height("S") - 2, QStringLiteral("S"));
}

void DrawAnalysisGrid(TwipCanvas& canvas, const BoardRecord& board, double cardLeft, const ScoreCardColours& colours)
{
    const double ax = cardLeft + 5, ay = 217;
    FillBox(canvas, ax, ay, ax + 85, ay + 66, TableFill);

    // Rows N, S, E, W; each declarer's five bytes run no trump, spades,
    // hearts, diamonds, clubs from (declarer - 1) * 5.
    struct Declarer {
        const char* letter;
        int firstByte;
    };
    constexpr std::array<Declarer, 4> declarers{{{"N", 0}, {"S", 10}, {"E", 5}, {"W", 15}}};
    const std::array<QColor, 6> columnColours{QColor(Qt::black), colours.Accent, QColor(Qt::black),
                                              colours.Red,       colours.Red,    QColor(Qt::black)};

    for (int row = 0; row <= 4; ++row) {
        for (int column = 0; column <= 5; ++column) {
            QString cell;
            double dx = 4;
            bool glyph = false;
            if (row == 0) {
                if (column == 0) {
                    cell = QStringLiteral(" ");
                    dx = 0;
                } else if (column == 1) {
                    cell = QStringLiteral("N");
                    dx = 3;
                } else {
                    cell = ScreenSuitSymbol(column - 1);
                    dx = 2;
                    glyph = true;
                }
            } else {
                const Declarer& declarer = declarers[static_cast<std::size_t>(row - 1)];
                if (column == 0) {
                    cell = QLatin1StringView(declarer.letter);
                    dx = row == 4 ? 1 : 3;
                } else {
                    cell = QString::number(board.DdTricks[static_cast<std::size_t>(declarer.firstByte + column - 1)]);
                }
            }
            if (cell == u"0") continue;
            canvas.SetFont(Arial, 12, false);
            const double baseline = canvas.Baseline((ay + 13 * row) * Pt);
            if (glyph) canvas.SetFont(SuitFontFamily(), 14, false);
            canvas.SetColour(columnColours[static_cast<std::size_t>(column)]);
            // The heads' glyphs stand on the line of the "N" beside them.
            canvas.PrintOnBaseline((ax + 14 * column + dx) * Pt, baseline, cell);
        }
    }
}

void DrawHcpCross(TwipCanvas& canvas, const BoardRecord& board, double cardLeft, bool colour)
{
    const double hx = cardLeft + HcpX, hy = HcpY;
    if (colour) FillBox(canvas, hx - 16, hy - 12, hx + 16, hy + 12, CompassFill);
    BoxEdges(canvas, hx - 16, hy - 12, hx + 16, hy + 12);
    canvas.SetFont(Arial, 12, false);
    canvas.SetColour(Qt::black);
    const auto centred = [&](double px, double py, const QString& text) {
        PrintAtPoints(canvas, px - WidthPoints(canvas, text) / 2, py - HeightPoints(canvas, text) / 2, text);
    };
    centred(hx, hy, QStringLiteral("HCP"));
    centred(hx, hy - 22, QString::number(board.Hcp[1]));
    centred(hx + HcpSide, hy, QString::number(board.Hcp[2]));
    centred(hx, hy + 22, QString::number(board.Hcp[3]));
    centred(hx - HcpSide, hy, QString::number(board.Hcp[4]));
}

}  // namespace

ScoreCardColours ScoreCardColoursFor(bool colourPrinting)
{
    if (!colourPrinting) return {Qt::black, Qt::black};
    return {QColor(0, 0, 255), QColor(255, 0, 0)};
}

void DrawScoreCardDiagram(TwipCanvas& canvas, const PrintOptions& options, std::int16_t boardNumber, double cardLeft,
                          const ScoreCardColours& colours, const ScoreCardDiagramParts& parts)
{
    if (boardNumber < 0 || boardNumber > MaxBoardNumber) return;
    const BoardRecord& board = BoardSet[static_cast<std::size_t>(boardNumber)];
    BuildHandLayout(boardNumber);
    const bool anyHcp = std::any_of(board.Hcp.begin() + 1, board.Hcp.end(), [](std::uint8_t h) { return h != 0; });
    const bool hcpCross = parts.hcp && anyHcp;
    // The compass first, so that no fill can cover a card.
    DrawCompass(canvas, cardLeft, parts.colour);
    if (parts.hands) DrawHands(canvas, options, board, cardLeft, colours, hcpCross);
    if (parts.analysis) DrawAnalysisGrid(canvas, board, cardLeft, colours);
    if (hcpCross) DrawHcpCross(canvas, board, cardLeft, parts.colour);
}
