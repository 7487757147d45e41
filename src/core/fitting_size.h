#pragma once
// Text that must keep clear of its neighbours (a long suit beside the compass,
// the points cross or the edge of its place) is drawn smaller, never cut: the
// largest size, from the designed one down in even steps, at which it fits.
#include <QRectF>
#include <functional>
#include <vector>

// The first of `largest`, `largest` - `step`, ... down to `smallest` at which
// `fits` holds; `smallest` when none does.
double LargestFittingSize(double largest, double smallest, double step, const std::function<bool(double size)>& fits);

// Whether `place` overlaps one of `taken` or comes within `clearance` of it
// side by side, or half of it above or below. The places are the texts' ink,
// so that lines set closer than their font's height do not count as touching.
bool ComesNear(const QRectF& place, const std::vector<QRectF>& taken, double clearance);
// The same with the room kept side by side (`across`) and above or below
// (`along`) given apart.
bool ComesNear(const QRectF& place, const std::vector<QRectF>& taken, double across, double along);
