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
extern std::array<std::int16_t, 41> ShapeCounts;  // by pattern index
extern std::array<float, 5> StatAverageHcp;       // by hand 1..4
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
    std::vector<QStringList> shapeRows;  // Shape, Actual, Expected, Diffrence
    std::vector<QStringList> handRows;   // label, then N, S, E, W, NS, EW
};

// One pass over the complete boards (Status 2) of FirstBoard..LastBoard.
// Hands are counted by their shape pattern; a hand without a known pattern
// adds nothing.
struct SetTally {
    std::int16_t firstBoard = 0, lastBoard = 0;
    std::int16_t completed = 0;
    std::array<std::int16_t, 41> shapeCounts{};  // by pattern index
    int highestPattern = 0;                      // the highest pattern counted, 0 none
    std::array<int, 5> pointSum{};               // by hand 1..4
    std::array<std::int16_t, 5> balanced{}, voids{}, singletons{}, longSuits{};
    std::array<std::array<std::int16_t, 53>, 5> holdings{};  // [hand][card]: boards where the hand holds it
};
SetTally TallySet();

// The most alike pair of boards of the set, as FindSimilarInSet finds it.
struct SimilarPair {
    int score = 0;
    int laterBoard = 0, earlierBoard = 0;
    std::uint8_t laterHand = 0, earlierHand = 0;
};

// The panel's texts for a tallied set; the lists and the detail boxes only
// with `details` (the panel shows its statistics).
SetStatisticsView FormatSetStatistics(const SetTally& tally, const SimilarPair& similar, bool details);

// Recomputes the shared results from BoardSet and builds the panel's texts.
// `betweenSteps` runs where the window lets pending events through.
SetStatisticsView ComputeSetStatistics(const std::function<void()>& betweenSteps = {});

// n right-aligned in four characters (longer numbers whole).
QString PadNumber4(std::int16_t n);
// Results and panel switch before start-up.
void ResetSetStatistics();
// An expected count: rounded to the nearest whole number, halves to even.
int RoundExpected(float expected);
