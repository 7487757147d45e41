#include "core/fitting_size.h"

#include <algorithm>

double LargestFittingSize(double largest, double smallest, double step, const std::function<bool(double size)>& fits)
{
    for (double size = largest; size > smallest; size -= step)
        if (fits(size)) return size;
    return smallest;
}

bool ComesNear(const QRectF& place, const std::vector<QRectF>& taken, double clearance)
{
    const QRectF widened = place.adjusted(-clearance, -clearance / 2, clearance, clearance / 2);
    return std::any_of(taken.begin(), taken.end(), [&](const QRectF& other) { return widened.intersects(other); });
}
