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
    return ComesNear(place, taken, clearance, clearance / 2);
}

bool ComesNear(const QRectF& place, const std::vector<QRectF>& taken, double across, double along)
{
    const QRectF widened = place.adjusted(-across, -along, across, along);
    return std::any_of(taken.begin(), taken.end(), [&](const QRectF& other) { return widened.intersects(other); });
}
