/*
 * Searches downwards for the largest size that fits, and measures whether rectangles stand too
 * close. The forms of ComesNear all lead to the one that widens a single rectangle.
 */
#include "core/fitting_size.h"

#include <algorithm>
#include <cmath>

std::optional<double> LargestFittingSize(double largest, double smallest, double step,
                                         const std::function<bool(double size)>& fits)
{
    // Counted in steps, so that `smallest` itself is tried whatever the rounding.
    const int steps = static_cast<int>(std::floor((largest - smallest) / step + 1e-9));
    for (int n = 0; n <= steps; ++n)
        if (fits(largest - n * step)) return largest - n * step;
    // Reached when the range is no whole number of steps: from 10 to 7 by 2, the loop tries 10 and
    // 8, and 7 is tried here.
    if (largest - steps * step > smallest && fits(smallest)) return smallest;
    return std::nullopt;
}

bool ComesNear(const QRectF& place, const std::vector<QRectF>& taken, double clearance)
{
    return ComesNear(place, taken, clearance, clearance / 2);
}

bool ComesNear(const QRectF& place, const QRectF& other, double across, double along)
{
    // Only one rectangle is widened, so the room counts once. Edges that just touch do not
    // intersect: a gap of exactly `across` is enough.
    return place.adjusted(-across, -along, across, along).intersects(other);
}

bool ComesNear(const QRectF& place, const std::vector<QRectF>& taken, double across, double along)
{
    return std::any_of(taken.begin(), taken.end(),
                       [&](const QRectF& other) { return ComesNear(place, other, across, along); });
}

double ShortfallBeside(const QRectF& place, const QRectF& other, double across, double along)
{
    const QRectF widened = place.adjusted(-across, -along, across, along);
    const bool atItsHeight = widened.top() < other.bottom() && other.top() < widened.bottom();
    if (!atItsHeight || other.right() <= place.left()) return 0;
    // With a right edge at 50, `across` 4 and the other's left edge at 52, the move is 54 - 52 =
    // 2.
    return std::max(0.0, widened.right() - other.left());
}
