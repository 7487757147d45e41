#include "dealing/board_diagram.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/fitting_size.h"
#include "core/suit_font.h"
#include "protocol/machine_protocol.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Background(0, 255, 255);
const QColor FadedRed(255, 128, 128);
const QColor FadedBlack(128, 128, 128);

struct HandOrigin {
    int x;
    int y;
};
// North, East, South, West.
constexpr HandOrigin HandOrigins[5] = {{0, 0}, {2800, 150}, {4600, 1500}, {2800, 2850}, {400, 1500}};

constexpr int SuitLineStep = 300;
constexpr int CardStep = 280;
constexpr int SwedishJackShift = 180;

bool IsRedSuit(int suit) { return suit == 2 || suit == 3; }

// A text printer that works in twips, as the diagram's positions are given:
// each print puts the top of its text at the position. It keeps the place of
// every text it prints.
class TwipPrinter {
public:
    explicit TwipPrinter(QPainter& painter) : painter_(painter) {}

    void Font(const QString& family, double points)
    {
        QFont font(family);
        font.setBold(true);
        // Points at 96 pixels per inch, as the screen draws them.
        font.setPixelSize(static_cast<int>(points * 96.0 / 72.0 + 0.5));
        painter_.setFont(font);
    }
    void Color(const QColor& color) { painter_.setPen(color); }
    void Print(double x, double y, const QString& text)
    {
        const QFontMetricsF metrics(painter_.font());
        painter_.drawText(QPointF(Px(x), Px(y) + metrics.ascent()), text);
        const QRectF ink = metrics.tightBoundingRect(text).translated(Px(x), Px(y) + metrics.ascent());
        boxes.push_back(Place(x, y, text));
        drawn.push_back({text,
                         {ink.left() * TwipsPerPixel, ink.top() * TwipsPerPixel, ink.width() * TwipsPerPixel,
                          ink.height() * TwipsPerPixel}});
    }
    // The line box of `text` printed at (x, y) in the current font, in twips.
    QRectF Place(double x, double y, const QString& text) const
    {
        const QFontMetricsF metrics(painter_.font());
        return {x, y, metrics.horizontalAdvance(text) * TwipsPerPixel, metrics.height() * TwipsPerPixel};
    }
    void Line(int x1, int y1, int x2, int y2) { painter_.drawLine(QPointF(Px(x1), Px(y1)), QPointF(Px(x2), Px(y2))); }
    void Box(int x1, int y1, int x2, int y2)
    {
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRectF(QPointF(Px(x1), Px(y1)), QPointF(Px(x2), Px(y2))));
    }
    static double Px(double twips) { return twips / TwipsPerPixel; }

    std::vector<DiagramText> drawn;  // every text and its ink
    std::vector<QRectF> boxes;       // every text's line box

private:
    QPainter& painter_;
};

// A number as a numeric print shows it: with the sign position in front.
QString Numeric(int value) { return QLatin1Char(' ') + QString::number(value); }

const QString Arial = QStringLiteral("Liberation Sans");

// Room kept between a hand's line and what stands beside it, and how small
// the cards of a hand without room for the designed size may get.
constexpr double Clearance = 45;
constexpr double CardPoints = 15, SmallestCardPoints = 6, CardPointsStep = 0.75;
// The first card stands this far right of the suit glyph.
constexpr double FirstCardOffset = CardStep + 70;

// A hand's cards at `points`: the steps between them shrink with the letters,
// the first card keeps its place beside the glyph.
struct HandLines {
    std::array<std::vector<std::pair<double, QString>>, 5> cards;  // per suit: x and letter
    std::vector<QRectF> glyphs, lines;                             // each down to the next line
};

HandLines LayOutHand(TwipPrinter& out, const BoardDiagramInput& input, int hand, double points)
{
    const HandOrigin origin = HandOrigins[hand];
    const double scale = points / CardPoints;
    HandLines lines;
    for (int suit = 1; suit <= 4; ++suit) {
        const int line = origin.y + SuitLineStep * (suit - 1);
        out.Font(SuitFontFamily(), 15);
        const QRectF glyphBox = out.Place(origin.x, line, QString(ScreenSuitSymbol(suit)));
        const QRectF glyph(origin.x, line, glyphBox.width(), SuitLineStep);
        out.Font(Arial, points);
        double shift = 0, right = glyph.right();
        auto& cards = lines.cards[static_cast<std::size_t>(suit)];
        for (int i = 1; i <= HandLayout[hand][suit][0]; ++i) {
            const int rank = HandLayout[hand][suit][i] - (suit - 1) * 13;
            const QString letter = NationalRankText(input.nationalSet, rank);
            const double x = origin.x + FirstCardOffset + (CardStep * (i - 1) + shift) * scale;
            cards.emplace_back(x, letter);
            right = out.Place(x, line, letter).right();
            if (letter.size() > 1) shift = SwedishJackShift;
        }
        lines.glyphs.push_back(glyph);
        lines.lines.push_back(QRectF(QPointF(origin.x, line), QPointF(right, line + SuitLineStep)));
    }
    return lines;
}

// Each hand's cards are fitted clear of the texts and boxes already drawn, of
// the other hands' glyphs, of the hands fitted before it and of the edge.
void DrawHands(TwipPrinter& out, const BoardDiagramInput& input)
{
    std::vector<QRectF> taken = out.boxes;
    taken.push_back(QRectF(QPointF(3200, 1700), QPointF(4000, 2500)));  // the compass box
    taken.push_back(QRectF(QPointF(5850, 2850), QPointF(8700, 4200)));  // the table
    std::array<std::vector<QRectF>, 5> glyphs;
    for (int hand = 1; hand <= 4; ++hand) glyphs[std::size_t(hand)] = LayOutHand(out, input, hand, CardPoints).glyphs;
    for (int hand = 1; hand <= 4; ++hand) {
        std::vector<QRectF> around = taken;
        for (int other = 1; other <= 4; ++other)
            if (other != hand)
                around.insert(around.end(), glyphs[std::size_t(other)].begin(), glyphs[std::size_t(other)].end());
        const auto fits = [&](double size) {
            const std::vector<QRectF> lines = LayOutHand(out, input, hand, size).lines;
            return std::none_of(lines.begin(), lines.end(), [&](const QRectF& line) {
                return line.right() > DiagramWidthTwips - Clearance || ComesNear(line, around, Clearance);
            });
        };
        // The picture has one size: a hand that would not fit even there shows at the smallest.
        const double points =
            LargestFittingSize(CardPoints, SmallestCardPoints, CardPointsStep, fits).value_or(SmallestCardPoints);
        const HandLines lines = LayOutHand(out, input, hand, points);
        taken.insert(taken.end(), lines.lines.begin(), lines.lines.end());
        const HandOrigin origin = HandOrigins[hand];
        for (int suit = 1; suit <= 4; ++suit) {
            const int line = origin.y + SuitLineStep * (suit - 1);
            const bool red = IsRedSuit(suit);
            out.Color(red ? Red : Black);
            out.Font(SuitFontFamily(), 15);
            out.Print(origin.x, line, QString(ScreenSuitSymbol(suit)));
            out.Font(Arial, points);
            const auto& cards = lines.cards[static_cast<std::size_t>(suit)];
            for (std::size_t i = 0; i < cards.size(); ++i) {
                const int rank = HandLayout[hand][suit][i + 1] - (suit - 1) * 13;
                const std::uint8_t status =
                    input.cardStatus ? (*input.cardStatus)[static_cast<std::size_t>(MachineCardIndex(suit, rank))] : 99;
                out.Color(status != 0 ? (red ? Red : Black) : (red ? FadedRed : FadedBlack));
                out.Print(cards[i].first, line, cards[i].second);
            }
        }
    }
}

}  // namespace

QString NationalRankText(int nationalSet, int rankIndex)
{
    // Ace, king, queen, jack, ten of each national set.
    static const char* const letters[7][5] = {
        {"A", "K", "Q", "J", "T"}, {"A", "R", "D", "V", "X"}, {"1", "R", "D", "V", "X"},  {"A", "K", "D", "B", "Z"},
        {"A", "H", "V", "B", "T"}, {"E", "K", "D", "B", "T"}, {"E", "K", "D", "Kn", "T"},
    };
    if (rankIndex >= 1 && rankIndex <= 5 && nationalSet >= 0 && nationalSet <= 6)
        return QString::fromLatin1(letters[nationalSet][rankIndex - 1]);
    return RankLetters.mid(rankIndex - 1, 1);
}

QPixmap DrawBoardDiagram(const BoardDiagramInput& input, std::vector<DiagramText>* drawn)
{
    QPixmap picture(DiagramWidthTwips / TwipsPerPixel, DiagramHeightTwips / TwipsPerPixel);
    picture.fill(Background);
    const std::int16_t number = std::clamp<std::int16_t>(input.board, 0, MaxBoardNumber);
    BuildHandLayout(number);
    const BoardRecord& board = BoardSet[static_cast<std::size_t>(number)];

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TwipPrinter out(painter);
    out.Font(Arial, 15);
    out.Color(Black);
    out.Box(3200, 1700, 4000, 2500);
    out.Font(Arial, 10);
    out.Print(3550, 1680, QStringLiteral("N"));
    out.Print(3850, 2020, QStringLiteral("E"));
    out.Print(3550, 2300, QStringLiteral("S"));
    out.Print(3240, 2020, QStringLiteral("W"));

    out.Font(Arial, 15);
    out.Print(70, 100, QStringLiteral(" Board: "));
    out.Color(Blue);
    out.Print(1200, 100, Numeric(number));
    if (input.showCopy && input.copies > 0) {
        out.Color(Black);
        out.Print(6000, 100, QStringLiteral(" Copy: "));
        out.Color(Blue);
        out.Print(7000, 100, Numeric(input.copy));
    }
    // Boards that keep the defaults of their number show those defaults.
    const std::uint8_t vulnerability = EffectiveVulnerability(board, number);
    const std::uint8_t dealer = EffectiveDealer(board, number);
    out.Color(Black);
    out.Print(150, 400, QStringLiteral("Vul: "));
    out.Color(vulnerability == DefaultVulnerability(number) ? Blue : Red);
    out.Print(1250, 400, VulNames[vulnerability]);
    out.Color(Black);
    out.Print(150, 700, QStringLiteral("Dealer: "));
    out.Color(dealer == DefaultDealer(number) ? Blue : Red);
    out.Print(1250, 700, HandNames[dealer]);
    const auto finish = [&] {
        if (drawn) *drawn = out.drawn;
        return picture;
    };
    if (!input.showHands) return finish();

    DrawHands(out, input);

    out.Color(Black);
    out.Font(Arial, 12);
    out.Print(6200, 2850, QStringLiteral("N"));
    out.Font(SuitFontFamily(), 12);
    const int symbolX[4] = {6520, 6840, 7160, 7480};
    for (int suit = 1; suit <= 4; ++suit) {
        out.Color(IsRedSuit(suit) ? Red : Black);
        out.Print(symbolX[suit - 1], 2850, QString(ScreenSuitSymbol(suit)));
    }
    out.Font(Arial, 12);
    out.Color(Black);
    out.Print(5900, 3100, QStringLiteral("N"));
    out.Print(5900, 3350, QStringLiteral("S"));
    out.Print(5900, 3600, QStringLiteral("E"));
    out.Print(5850, 3850, QStringLiteral("W"));
    out.Line(5850, 3100, 8700, 3100);
    out.Line(6100, 2850, 6100, 4200);

    // Rows North, South, East, West; declarer 0 North, 1 East, 2 South, 3 West.
    const int declarerOfRow[4] = {0, 2, 1, 3};
    const int strainX[5] = {6200, 6520, 6840, 7160, 7480};
    bool analysed = false;
    for (int row = 0; row < 4; ++row) {
        for (int strain = 0; strain < 5; ++strain) {
            const int tricks = board.DdTricks[static_cast<std::size_t>(declarerOfRow[row] * 5 + strain)];
            if (tricks == 0) continue;
            analysed = true;
            out.Print(strainX[strain], 3100 + 250 * row, Numeric(tricks));
        }
    }
    if (!analysed) {
        out.Font(Arial, 10);
        out.Print(6240, 3350, QStringLiteral("Analysis has not"));
        out.Print(6240, 3550, QStringLiteral("been completed"));
        out.Print(6240, 3750, QStringLiteral("  for this board"));
    }
    return finish();
}
