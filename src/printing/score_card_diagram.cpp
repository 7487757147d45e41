#include "printing/score_card_diagram.h"

#include "core/board_set.h"
#include "printing/card_letters.h"
#include "printing/hand_record_layout.h"
#include "printing/print_options.h"
#include "printing/printer.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QString Arial = QStringLiteral("Arial");

// The canvas works in twips; the card is laid out in points.
constexpr double Pt = TwipsPerPoint;

void PrintAtPoints(TwipCanvas& canvas, double x, double y, const QString& text) { canvas.PrintAt(x * Pt, y * Pt, text); }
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

void DrawHands(TwipCanvas& canvas, const PrintOptions& options, double cardLeft, const ScoreCardColours& colours)
{
    struct Anchor {
        double x, y;
    };
    const std::array<Anchor, 5> anchors{{{0, 0},
                                         {cardLeft + 100, 77},
                                         {cardLeft + 180, 147},
                                         {cardLeft + 100, 217},
                                         {cardLeft + 15, 147}}};
    for (int hand = 1; hand <= 4; ++hand) {
        const Anchor& anchor = anchors[static_cast<std::size_t>(hand)];
        for (int suit = 1; suit <= 4; ++suit) {
            const double line = anchor.y + 14 * (suit - 1);
            canvas.SetColour(IsRedSuit(suit) ? colours.Red : QColor(Qt::black));
            canvas.SetFont(SuitFontFace, 14, false);
            PrintAtPoints(canvas, anchor.x - 2, line - 2, QString(ScreenSuitSymbol(suit)));
            canvas.SetFont(TimesNewRoman, 14, false);
            double offset = 10;
            const int count = std::min<int>(HandLayout[hand][suit][0], 13);
            for (int position = 1; position <= count; ++position) {
                const QString text = PrintedRankOfCard(options, HandLayout[hand][suit][position]);
                PrintAtPoints(canvas, anchor.x + offset, line, text);
                offset = std::round(offset + WidthPoints(canvas, text) + 2);
            }
        }
    }
}

void DrawCompass(TwipCanvas& canvas, double cardLeft, bool colour)
{
    const double left = cardLeft + 100, top = 140, right = cardLeft + 170, bottom = 210;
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
            double dx = 4, dy = 0;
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
                    dy = -4;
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
            if (glyph)
                canvas.SetFont(SuitFontFace, 14, false);
            else
                canvas.SetFont(Arial, 12, false);
            canvas.SetColour(columnColours[static_cast<std::size_t>(column)]);
            PrintAtPoints(canvas, ax + 14 * column + dx, ay + 13 * row + dy, cell);
        }
    }
}

void DrawHcpCross(TwipCanvas& canvas, const BoardRecord& board, double cardLeft, bool colour)
{
    const double hx = cardLeft + 230, hy = 250;
    if (colour) FillBox(canvas, hx - 16, hy - 12, hx + 16, hy + 12, CompassFill);
    BoxEdges(canvas, hx - 16, hy - 12, hx + 16, hy + 12);
    canvas.SetFont(Arial, 12, false);
    canvas.SetColour(Qt::black);
    const auto centred = [&](double px, double py, const QString& text) {
        PrintAtPoints(canvas, px - WidthPoints(canvas, text) / 2, py - HeightPoints(canvas, text) / 2, text);
    };
    centred(hx, hy, QStringLiteral("HCP"));
    centred(hx, hy - 22, QString::number(board.Hcp[1]));
    centred(hx + 27, hy, QString::number(board.Hcp[2]));
    centred(hx, hy + 22, QString::number(board.Hcp[3]));
    centred(hx - 27, hy, QString::number(board.Hcp[4]));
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
    if (parts.hands) DrawHands(canvas, options, cardLeft, colours);
    DrawCompass(canvas, cardLeft, parts.colour);
    if (parts.analysis) DrawAnalysisGrid(canvas, board, cardLeft, colours);
    const bool anyHcp = std::any_of(board.Hcp.begin() + 1, board.Hcp.end(), [](std::uint8_t h) { return h != 0; });
    if (parts.hcp && anyHcp) DrawHcpCross(canvas, board, cardLeft, parts.colour);
}
