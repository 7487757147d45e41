#include "core/set_statistics.h"

#include "core/board.h"
#include "core/board_set.h"
#include "core/similarity.h"

#include <cmath>

std::int16_t CompletedBoards = 0;
std::array<std::int16_t, 41> ShapeCounts{};
std::array<float, 5> StatAverageHcp{};
std::array<std::int16_t, 5> StatBalanced{};
std::array<std::int16_t, 5> StatVoids{};
std::array<std::int16_t, 5> StatSingletons{};
std::array<std::int16_t, 5> StatLongSuits{};
std::uint8_t ShowStatistics = 0;

namespace {

// What one hand of each pattern adds to the counters, by pattern index 1..39:
// balanced, voids, singletons, long suits (7 cards or more).
struct PatternTraits {
    std::uint8_t balanced, voids, singletons, longSuits;
};

PatternTraits TraitsOf(const QString& pattern)
{
    PatternTraits traits{};
    for (QChar c : pattern) {
        const int length = QStringLiteral("0123456789ABCD").indexOf(c);
        if (length == 0) ++traits.voids;
        if (length == 1) ++traits.singletons;
        if (length >= 7) ++traits.longSuits;
    }
    traits.balanced = pattern == QStringLiteral("4432") || pattern == QStringLiteral("5332") ||
                      pattern == QStringLiteral("4333");
    return traits;
}

// Hands in the panel's column order: North, South, East, West.
constexpr int ColumnHands[4] = {1, 3, 2, 4};

QString RightAligned(int value, int width) { return QString::number(value).rightJustified(width, u' '); }

QString DifferenceText(int difference)
{
    return difference > 0 ? QStringLiteral("+%1").arg(difference) : RightAligned(difference, 3);
}

QString Percent(int count, int boards) { return QStringLiteral("%1%").arg(qRound(100.0 * count / boards)); }

}  // namespace

void ResetSetStatistics()
{
    CompletedBoards = 0;
    ShapeCounts.fill(0);
    StatAverageHcp.fill(0);
    StatBalanced.fill(0);
    StatVoids.fill(0);
    StatSingletons.fill(0);
    StatLongSuits.fill(0);
    ShowStatistics = 0;
}

QString PadNumber4(std::int16_t n)
{
    if (n < 10) return QStringLiteral("   ") + QString::number(n);
    if (n < 100) return QStringLiteral("  ") + QString::number(n);
    return u' ' + QString::number(n);
}

int RoundExpected(float expected) { return static_cast<int>(std::nearbyint(expected)); }

SetStatisticsView ComputeSetStatistics(const std::function<void()>& betweenSteps)
{
    SetStatisticsView view;
    for (int i = 1; i <= ShapePatternCount; ++i) ShapeCounts[i] = 0;
    if (betweenSteps) betweenSteps();

    std::array<int, 5> pointSum{};
    for (int hand = 1; hand <= 4; ++hand) StatBalanced[hand] = StatVoids[hand] = StatSingletons[hand] = StatLongSuits[hand] = 0;
    CompletedBoards = 0;
    std::array<std::array<std::int16_t, 53>, 5> holdings{};

    if (LastBoard <= 0) return view;

    view.firstBoard = QString::number(FirstBoard);
    view.lastBoard = QString::number(LastBoard);
    view.count = QString::number(LastBoard - FirstBoard + 1);

    int highestPattern = 0;
    for (int b = std::max<int>(FirstBoard, 0); b <= LastBoard && b <= MaxBoardNumber; ++b) {
        const BoardRecord& board = BoardSet[b];
        if (board.Status != 2) continue;
        ++CompletedBoards;
        for (int hand = 1; hand <= 4; ++hand) {
            const int pattern = board.ShapeIndex[hand];
            if (pattern < 1 || pattern > ShapePatternCount) continue;
            const PatternTraits traits = TraitsOf(ShapeNames[pattern]);
            StatBalanced[hand] += traits.balanced;
            StatVoids[hand] += traits.voids;
            StatSingletons[hand] += traits.singletons;
            StatLongSuits[hand] += traits.longSuits;
            ++ShapeCounts[pattern];
            highestPattern = std::max(highestPattern, pattern);
            pointSum[hand] += board.Hcp[hand];
        }
        for (int card = 1; card <= 52; ++card)
            if (board.Holder[card] <= 4) ++holdings[board.Holder[card]][card];
    }

    for (int hand = 1; hand <= 4; ++hand)
        StatAverageHcp[hand] = CompletedBoards > 0 ? float(pointSum[hand]) / float(CompletedBoards) : 0.0f;
    view.completed = QString::number(CompletedBoards);

    auto expectedCount = [](int pattern) {
        return RoundExpected(ShapeFrequency[pattern] * 4.0f * float(CompletedBoards));
    };
    int lastListed = highestPattern;
    while (lastListed < ShapePatternCount && expectedCount(lastListed + 1) > 0) ++lastListed;

    if (ShowStatistics == 1) {
        for (int pattern = 1; pattern <= lastListed; ++pattern) {
            const int expected = expectedCount(pattern);
            view.shapeRows.push_back({ShapeNames[pattern], RightAligned(ShapeCounts[pattern], 4),
                                      RightAligned(expected, 4), DifferenceText(ShapeCounts[pattern] - expected)});
        }
        const QString labels[5] = {QStringLiteral("Average HCP:"), QStringLiteral("Balanced Hands:"),
                                   QStringLiteral("Voids:"), QStringLiteral("Singletons:"),
                                   QStringLiteral("Long suits (7+):")};
        const std::array<std::int16_t, 5>* counters[4] = {&StatBalanced, &StatVoids, &StatSingletons, &StatLongSuits};
        for (int row = 0; row < 5; ++row) {
            QStringList cells{labels[row]};
            if (CompletedBoards > 0) {
                if (row == 0) {
                    auto average = [&](int hand) { return double(pointSum[hand]) / CompletedBoards; };
                    for (int hand : ColumnHands) cells << QString::number(average(hand), 'f', 2);
                    cells << QString::number(average(1) + average(3), 'f', 2)
                          << QString::number(average(2) + average(4), 'f', 2);
                } else {
                    const auto& counter = *counters[row - 1];
                    for (int hand : ColumnHands) cells << PadNumber4(counter[hand]);
                    cells << PadNumber4(std::int16_t(counter[1] + counter[3]))
                          << PadNumber4(std::int16_t(counter[2] + counter[4]));
                }
            }
            view.handRows.push_back(cells);
        }
    }

    if (betweenSteps) betweenSteps();
    int laterBoard = 0, earlierBoard = 0;
    std::uint8_t laterHand = 0, earlierHand = 0;
    const int score = FindSimilarInSet(laterBoard, earlierBoard, laterHand, earlierHand);
    if (ShowStatistics == 1) {
        // Without a pair there are no hand letters, and the text ends at the first number.
        view.innerSimilarity = QStringLiteral("%1, %2").arg(score).arg(laterBoard);
        if (laterHand != 0)
            view.innerSimilarity += QChar(laterHand) + QStringLiteral(":%1").arg(earlierBoard) + QChar(earlierHand);
    }

    int maxCount = 0, maxHand = 0, maxCard = 0;
    int minCount = 10000, minHand = 0, minCard = 0;
    for (int hand = 1; hand <= 4; ++hand) {
        for (int card = 1; card <= 52; ++card) {
            const int count = holdings[hand][card];
            if (count > maxCount) {
                maxCount = count;
                maxHand = hand;
                maxCard = card;
            }
            if (count < minCount) {
                minCount = count;
                minHand = hand;
                minCard = card;
            }
        }
    }
    if (ShowStatistics == 1 && CompletedBoards > 0) {
        const QString handLetters = QStringLiteral("NESW");
        view.minFrequency = Percent(minCount, CompletedBoards) + u' ' + CardName(minCard) + u' ' + handLetters[minHand - 1];
        view.maxFrequency = Percent(maxCount, CompletedBoards) + u' ' + CardName(maxCard) + u' ' + handLetters[maxHand - 1];
    }
    return view;
}
