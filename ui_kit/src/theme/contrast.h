#pragma once
// Text contrast as the accessibility guidelines measure it (relative luminance of sRGB).

#include <QColor>

namespace tovik::ui {

// (lighter + 0.05) / (darker + 0.05), from 1 (the same) to 21 (black on white); alpha ignored.
double contrastRatio(QColor a, QColor b);

// `text`, or the nearest shade of it towards black (on a light background) or white (on a dark
// one) that stands out from `background` by `ratio` (4.5:1 for body text): an accent colour chosen
// for one theme stays readable in the other.
QColor readableOn(QColor text, QColor background, double ratio = 4.5);

}  // namespace tovik::ui
