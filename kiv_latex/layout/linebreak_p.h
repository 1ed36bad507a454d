#pragma once
// The generated Unicode 13.0 Line_Break ranges (linebreak_data.cpp).
#include <QtGlobal>

namespace tovik::latex::layout::linebreak_data {
extern const int kRangeCount;
extern const quint32 kRanges[][2];
}  // namespace tovik::latex::layout::linebreak_data
