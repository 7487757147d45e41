/*
 * Counts the complete boards of the current set and turns the counts into the panel's texts.
 * ComputeSetStatistics drives the work: it clears shared results, has TallySet walk the boards
 * once, copies the tally to the globals, asks FindSimilarInSet for the closest pair and hands both
 * to FormatSetStatistics. The formatting works from its arguments and the shape tables, not from
 * the shared results. Hands are numbered 1 to 4 for North, East, South and West, and patterns from
 * 1.
 */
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

// Each character of a pattern is one suit length, so "7321" gives one singleton and one long suit.
PatternTraits TraitsOf(const QString& pattern)
{
    PatternTraits traits{};
    for (QChar c : pattern) {
        // The position in this string is the length, with A to D for 10 to 13. An unlisted
        // character gives -1 and matches none of the tests.
        const int length = QStringLiteral("0123456789ABCD").indexOf(c);
        if (length == 0) ++traits.voids;
        if (length == 1) ++traits.singletons;
        if (length >= 7) ++traits.longSuits;
    }
    // Compared as text, so this relies on the pattern names keeping exactly this digit order.
    traits.balanced =
        pattern == QStringLiteral("4432") || pattern == QStringLiteral("5332") || pattern == QStringLiteral("4333");
    return traits;
}

// Hands in the panel's column order: North, South, East, West.
constexpr int ColumnHands[4] = {1, 3, 2, 4};

QString RightAligned(int value, int width) { return QString::number(value).rightJustified(width, u' '); }

QString DifferenceText(int difference)
{
    // Positive differences get a plus sign and no padding: 3 gives "+3", 0 gives "  0" and -2
    // gives " -2".
    return difference > 0 ? QStringLiteral("+%1").arg(difference) : RightAligned(difference, 3);
}

// `boards` must not be 0. Halves round up: 1 of 8 is 12.5 and shows as 13%.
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

SetTally TallySet()
{
    SetTally tally;
    tally.firstBoard = FirstBoard;
    tally.lastBoard = LastBoard;
    // The bounds are clamped for indexing BoardSet, while the tally keeps FirstBoard and LastBoard
    // as they are for display.
    for (int b = std::max<int>(FirstBoard, 0); b <= LastBoard && b <= MaxBoardNumber; ++b) {
        const BoardRecord& board = BoardSet[b];
        if (board.Status != 2) continue;
        ++tally.completed;
        for (int hand = 1; hand <= 4; ++hand) {
            const int pattern = board.ShapeIndex[hand];
            // Skips the hand's points as well; its board still counts as completed and its cards
            // still enter the holdings.
            if (pattern < 1 || pattern > ShapePatternCount) continue;
            const PatternTraits traits = TraitsOf(ShapeNames[pattern]);
            tally.balanced[hand] += traits.balanced;
            tally.voids[hand] += traits.voids;
            tally.singletons[hand] += traits.singletons;
            tally.longSuits[hand] += traits.longSuits;
            ++tally.shapeCounts[pattern];
            tally.highestPattern = std::max(tally.highestPattern, pattern);
            tally.pointSum[hand] += board.Hcp[hand];
        }
        // The holdings table has rows 0 to 4, so a higher holder value would index past it. Row 0
        // is not read by the formatting.
        for (int card = 1; card <= 52; ++card)
            if (board.Holder[card] <= 4) ++tally.holdings[board.Holder[card]][card];
    }
    return tally;
}

SetStatisticsView FormatSetStatistics(const SetTally& tally, const SimilarPair& similar, bool details)
{
    SetStatisticsView view;
    view.firstBoard = QString::number(tally.firstBoard);
    view.lastBoard = QString::number(tally.lastBoard);
    // Both ends count: boards 1 to 32 make 32.
    view.count = QString::number(tally.lastBoard - tally.firstBoard + 1);
    view.completed = QString::number(tally.completed);
    if (!details) return view;

    auto expectedCount = [&](int pattern) {
        // Frequency times four hands per board times boards: a frequency of 0.2 over 100 boards
        // expects 80 hands.
        return RoundExpected(ShapeFrequency[pattern] * 4.0f * float(tally.completed));
    };
    // The list runs without gaps from pattern 1 to the highest one seen, then on until the next
    // expected count rounds to 0. With no completed boards it stays empty.
    int lastListed = tally.highestPattern;
    while (lastListed < ShapePatternCount && expectedCount(lastListed + 1) > 0) ++lastListed;
    for (int pattern = 1; pattern <= lastListed; ++pattern) {
        const int expected = expectedCount(pattern);
        view.shapeRows.push_back({ShapeNames[pattern], RightAligned(tally.shapeCounts[pattern], 4),
                                  RightAligned(expected, 4), DifferenceText(tally.shapeCounts[pattern] - expected)});
    }

    const QString labels[5] = {QStringLiteral("Average HCP:"), QStringLiteral("Balanced Hands:"),
                               QStringLiteral("Voids:"), QStringLiteral("Singletons:"),
                               QStringLiteral("Long suits (7+):")};
    const std::array<std::int16_t, 5>* counters[4] = {&tally.balanced, &tally.voids, &tally.singletons,
                                                      &tally.longSuits};
    for (int row = 0; row < 5; ++row) {
        QStringList cells{labels[row]};
        // Without completed boards a row keeps just its label, which also avoids dividing by zero.
        if (tally.completed > 0) {
            if (row == 0) {
                auto average = [&](int hand) { return double(tally.pointSum[hand]) / tally.completed; };
                for (int hand : ColumnHands) cells << QString::number(average(hand), 'f', 2);
                // A pair's value is the sum of both partners' averages: 10.50 and 9.25 show as
                // 19.75.
                cells << QString::number(average(1) + average(3), 'f', 2)
                      << QString::number(average(2) + average(4), 'f', 2);
            } else {
                // Row 0 holds the averages, so the counters start at row 1.
                const auto& counter = *counters[row - 1];
                for (int hand : ColumnHands) cells << PadNumber4(counter[hand]);
                cells << PadNumber4(std::int16_t(counter[1] + counter[3]))
                      << PadNumber4(std::int16_t(counter[2] + counter[4]));
            }
        }
        view.handRows.push_back(cells);
    }

    // Without a pair there are no hand letters, and the text ends at the first number.
    view.innerSimilarity = QStringLiteral("%1, %2").arg(similar.score).arg(similar.laterBoard);
    // Score 9 for board 12 North against board 5 South reads "9, 12N:5S".
    if (similar.laterHand != 0)
        view.innerSimilarity +=
            QChar(similar.laterHand) + QStringLiteral(":%1").arg(similar.earlierBoard) + QChar(similar.earlierHand);

    if (tally.completed == 0) return view;
    int maxCount = 0, maxHand = 0, maxCard = 0;
    // A start value above the counts lets the first cell replace it; this holds while counts stay
    // below 10000.
    int minCount = 10000, minHand = 0, minCard = 0;
    for (int hand = 1; hand <= 4; ++hand) {
        for (int card = 1; card <= 52; ++card) {
            const int count = tally.holdings[hand][card];
            // Strict comparisons keep the first cell on a tie: the lowest hand, then the lowest
            // card.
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
    const QString handLetters = QStringLiteral("NESW");
    // Hands count from 1 and the letters from 0, so hand 3 takes index 2, the S.
    view.minFrequency = Percent(minCount, tally.completed) + u' ' + CardName(minCard) + u' ' + handLetters[minHand - 1];
    view.maxFrequency = Percent(maxCount, tally.completed) + u' ' + CardName(maxCard) + u' ' + handLetters[maxHand - 1];
    return view;
}

SetStatisticsView ComputeSetStatistics(const std::function<void()>& betweenSteps)
{
    for (int i = 1; i <= ShapePatternCount; ++i) ShapeCounts[i] = 0;
    // Code run here sees ShapeCounts cleared, but the hand counters and CompletedBoards still from
    // the last computation.
    if (betweenSteps) betweenSteps();
    for (int hand = 1; hand <= 4; ++hand)
        StatBalanced[hand] = StatVoids[hand] = StatSingletons[hand] = StatLongSuits[hand] = 0;
    CompletedBoards = 0;
    // An empty set returns a view with every text empty and skips the similarity search.
    if (LastBoard <= 0) return {};

    const SetTally tally = TallySet();
    CompletedBoards = tally.completed;
    for (int i = 1; i <= ShapePatternCount; ++i) ShapeCounts[i] = tally.shapeCounts[i];
    for (int hand = 1; hand <= 4; ++hand) {
        StatBalanced[hand] = tally.balanced[hand];
        StatVoids[hand] = tally.voids[hand];
        StatSingletons[hand] = tally.singletons[hand];
        StatLongSuits[hand] = tally.longSuits[hand];
        StatAverageHcp[hand] = tally.completed > 0 ? float(tally.pointSum[hand]) / float(tally.completed) : 0.0f;
    }

    // The globals hold the new counts by now. The callback should leave the board set alone, since
    // the search below reads it again while the tally is already fixed.
    if (betweenSteps) betweenSteps();
    SimilarPair similar;
    // The hand letters are written when a pair is found; otherwise the zeros from SimilarPair
    // remain, which the formatting takes as no pair.
    similar.score = FindSimilarInSet(similar.laterBoard, similar.earlierBoard, similar.laterHand, similar.earlierHand);
    return FormatSetStatistics(tally, similar, ShowStatistics == 1);
}
