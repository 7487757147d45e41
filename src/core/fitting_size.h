#pragma once
// Text that must keep clear of its neighbours (a long suit beside the compass,
// the points cross or the edge of its place) is drawn smaller, never cut: the
// largest size, from the designed one down in even steps, at which it fits.
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

// The first of `largest`, `largest` - `step`, ... down to `smallest` at which
// `fits` holds; none when not even `smallest` fits, so that the caller says
// so rather than drawing the text cut or over its neighbours.
std::optional<double> LargestFittingSize(double largest, double smallest, double step,
                                         const std::function<bool(double size)>& fits);

// Whether `place` overlaps one of `taken` or comes within `clearance` of it
// side by side, or half of it above or below. The places are the texts' ink,
// so that lines set closer than their font's height do not count as touching.
bool ComesNear(const QRectF& place, const std::vector<QRectF>& taken, double clearance);
// The same with the room kept side by side (`across`) and above or below
// (`along`) given apart, of one place or of several.
bool ComesNear(const QRectF& place, const QRectF& other, double across, double along);
bool ComesNear(const QRectF& place, const std::vector<QRectF>& taken, double across, double along);
// How far `place` must move left to keep `across` side by side from `other`,
// when `other` is not wholly to its left and stands at its height (within
// `along` above or below), so that ComesNear no longer holds; 0 when it need
// not move.
double ShortfallBeside(const QRectF& place, const QRectF& other, double across, double along);
