#pragma once
// Statistics of the current board set, as the main window's panel shows them
// and the print dialog prints them.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Results of the last computation (complete boards only).
extern std::int16_t CompletedBoards;
extern std::array<std::int16_t, 41> ShapeCounts;         // by pattern index
extern std::array<float, 5> StatAverageHcp;              // by hand 1..4
extern std::array<std::int16_t, 5> StatBalanced;
extern std::array<std::int16_t, 5> StatVoids;
extern std::array<std::int16_t, 5> StatSingletons;
extern std::array<std::int16_t, 5> StatLongSuits;
// 1 while the panel shows its lists and detail boxes.
extern std::uint8_t ShowStatistics;

// What the panel shows. Empty texts and lists where the panel stays empty.
struct SetStatisticsView {
    QString firstBoard, lastBoard, count, completed;
    QString minFrequency, maxFrequency, innerSimilarity;
    std::vector<QStringList> shapeRows;   // Shape, Actual, Expected, Diffrence
    std::vector<QStringList> handRows;    // label, then N, S, E, W, NS, EW
};

// Recomputes the shared results from BoardSet and builds the panel's texts.
// `betweenSteps` runs where the window lets pending events through.
SetStatisticsView ComputeSetStatistics(const std::function<void()>& betweenSteps = {});

// n right-aligned in four characters (longer numbers whole).
QString PadNumber4(std::int16_t n);
// Results and panel switch before start-up.
void ResetSetStatistics();
// An expected count: rounded to the nearest whole number, halves to even.
int RoundExpected(float expected);
