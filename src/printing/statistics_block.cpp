#include "printing/statistics_block.h"

#include "core/fitting_size.h"
#include "core/set_statistics.h"
#include "printer/printer.h"

#include <QRectF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QString Arial = QStringLiteral("Arial");

// Room kept between a text's ink and a line of the grid, and how small the
// block's texts may get.
constexpr double LineRoom = 20;
constexpr double SmallestPoints = 5, PointsStep = 0.5;
constexpr int Columns = 6;

// The block's place in its cell: the grid's lines and the rows' tops.
struct BlockFrame {
    double cellLeft, width, height, rowTop;

    double Y(double fraction) const { return rowTop + 504 + fraction * height; }
    double Left() const { return cellLeft + 100; }
    double Right() const { return cellLeft + width - 100; }
    // The line between the labels and the figures.
    double Divider() const { return cellLeft + 0.32 * width; }
    // The middle of figure column 1..6: the columns share the room between
    // the divider and the right side evenly.
    double ColumnMiddle(int column) const { return Divider() + (Right() - Divider()) * (column - 0.5) / Columns; }
    std::array<double, 3> RuleHeights() const { return {Y(0.19), Y(0.28), Y(0.67)}; }
};

struct PlacedText {
    double x, top;
    QString text;
};

struct BlockTexts {
    std::vector<PlacedText> labels;
    std::vector<std::array<PlacedText, Columns>> rows;  // the heads, then the figures
};

// Figures of the columns N, S, E, W, NS, EW of one row.
template <typename Value, typename Format>
std::array<QString, Columns> RowFigures(Value value, Format format)
{
    return {
        format(value(1)),           format(value(3)), format(value(2)), format(value(4)), format(value(1) + value(3)),
        format(value(2) + value(4))};
}

std::vector<std::array<QString, Columns>> ColumnTexts()
{
    std::vector<std::array<QString, Columns>> rows;
    rows.push_back({QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("E"), QStringLiteral("W"),
                    QStringLiteral("NS"), QStringLiteral("EW")});
    const auto twoDecimals = [](double v) { return QString::number(v, 'f', 2); };
    rows.push_back(RowFigures([](int hand) { return double(StatAverageHcp[std::size_t(hand)]); }, twoDecimals));
    for (const std::array<std::int16_t, 5>* figures : {&StatBalanced, &StatVoids, &StatSingletons, &StatLongSuits})
        rows.push_back(RowFigures([figures](int hand) { return int((*figures)[std::size_t(hand)]); },
                                  [](int v) { return QString::number(v); }));
    return rows;
}

// The texts at their places with the font set: labels from the left, the
// column texts centred on their columns.
BlockTexts LayOut(const TwipCanvas& canvas, const BlockFrame& frame)
{
    constexpr std::array<double, 6> rowHeights{0.20, 0.30, 0.37, 0.44, 0.51, 0.58};
    constexpr std::array<const char*, 6> labels{
        "Hand: ", "Average HCP:  ", "Balanced: ", "Voids:          ", "Singletons:     ", "Long suits (7+):"};
    BlockTexts texts;
    for (std::size_t row = 0; row < labels.size(); ++row)
        texts.labels.push_back({frame.cellLeft + 150, frame.Y(rowHeights[row]), QString::fromLatin1(labels[row])});
    const std::vector<std::array<QString, Columns>> columns = ColumnTexts();
    for (std::size_t row = 0; row < columns.size(); ++row) {
        std::array<PlacedText, Columns>& placed = texts.rows.emplace_back();
        for (int column = 1; column <= Columns; ++column) {
            const QString& text = columns[row][std::size_t(column - 1)];
            placed[std::size_t(column - 1)] = {frame.ColumnMiddle(column) - canvas.TextWidth(text) / 2,
                                               frame.Y(rowHeights[row]), text};
        }
    }
    return texts;
}

QRectF InkOf(const TwipCanvas& canvas, const PlacedText& t) { return canvas.Ink(t.x, canvas.Baseline(t.top), t.text); }

// Whether every text keeps off the grid's lines and every figure stands a
// blank's width apart from the next.
bool BlockFits(const TwipCanvas& canvas, const BlockFrame& frame, const BlockTexts& texts)
{
    const auto offTheRules = [&](const QRectF& ink) {
        for (const double y : frame.RuleHeights())
            if (ink.top() < y + LineRoom / 2 && ink.bottom() > y - LineRoom / 2) return false;
        return true;
    };
    for (const PlacedText& label : texts.labels) {
        const QRectF ink = InkOf(canvas, label);
        if (ink.left() < frame.Left() + LineRoom || ink.right() > frame.Divider() - LineRoom || !offTheRules(ink))
            return false;
    }
    const double blank = canvas.TextWidth(QStringLiteral(" "));
    for (const std::array<PlacedText, Columns>& row : texts.rows) {
        double end = frame.Divider() + LineRoom - blank;  // the first column keeps the line's room
        for (const PlacedText& text : row) {
            const QRectF ink = InkOf(canvas, text);
            if (ink.isEmpty()) continue;
            if (ink.left() < end + blank || !offTheRules(ink)) return false;
            end = ink.right();
        }
        if (end > frame.Right() - LineRoom) return false;
    }
    return true;
}

void PrintTexts(TwipCanvas& canvas, const std::vector<PlacedText>& texts)
{
    for (const PlacedText& t : texts) canvas.PrintAt(t.x, t.top, t.text);
}

}  // namespace

bool PrintStatisticsBlock(HandRecordPageState& s)
{
    TwipCanvas& canvas = *s.canvas;
    const BlockFrame frame{s.cellLeft, double(s.grid.colWidth), double(s.grid.rowHeight), s.rowTop};

    canvas.SetFont(TimesNewRoman, 12, true);
    canvas.SetColour(s.colours.title);
    canvas.PrintAt(frame.cellLeft + 200, s.rowTop + 590, QStringLiteral("Hands Statistics:"));

    const std::optional<double> points =
        LargestFittingSize(s.mode->statFontSize, SmallestPoints, PointsStep, [&](double size) {
            canvas.SetFont(Arial, size, false);
            return BlockFits(canvas, frame, LayOut(canvas, frame));
        });
    if (!points) return false;
    canvas.SetFont(Arial, *points, false);
    const BlockTexts texts = LayOut(canvas, frame);
    PrintTexts(canvas, texts.labels);

    const auto [top, heads, bottom] = frame.RuleHeights();
    canvas.Line(frame.Left(), top, frame.Left(), bottom);
    canvas.Line(frame.Left(), top, frame.Right(), top);
    canvas.Line(frame.Left(), heads, frame.Right(), heads);
    canvas.Line(frame.Left(), bottom, frame.Right(), bottom);
    canvas.Line(frame.Right(), top, frame.Right(), bottom);
    canvas.Line(frame.Divider(), top, frame.Divider(), bottom);

    canvas.SetColour(s.colours.text);
    for (const std::array<PlacedText, Columns>& row : texts.rows) PrintTexts(canvas, {row.begin(), row.end()});
    return true;
}
