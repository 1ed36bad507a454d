// The colour a given share of the way from one colour to another.
#pragma once

#include <QColor>

namespace tovik::paint {

// `from` at t = 0, `to` at t = 1: each channel, alpha included, moves linearly in between
// (t is not clamped; a caller easing past the ends gets the overshoot).
QColor mix(const QColor& from, const QColor& to, double t);

}  // namespace tovik::paint
