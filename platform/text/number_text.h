// Number text in the style the app's texts were written for: the shortest digits that read back as the
// same double, "5.0" for whole values, exponent form below 1e-6 and from 1e21 on ("1e-7", "1e+21").
#pragma once

#include <QString>

namespace tovik::text {

// NaN -> "NaN", infinities -> "Infinity" / "-Infinity", -0.0 -> "-0.0".
QString numberToString(double value);

}  // namespace tovik::text
