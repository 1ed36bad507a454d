#pragma once

#include <QtCore/QtGlobal>

// Every bound the pattern front end puts on a pattern, in one place. Bounds on matching (steps,
// depth, heap) are per Regex: see RegexLimits in regex.h.
namespace tovik::regex::limits {

// Groups open at once. PCRE2 refuses more than 250 nested parentheses of its own, and every
// group of ours is at least one of them, so a deeper pattern could never run; the cap also
// bounds the depth of every walk over the tree and of the matchers built from it.
inline constexpr int kMaxGroupDepth = 250;

// The largest count of {n,m}: PCRE2's bound. Numbers read larger saturate at kQuantifierSaturation,
// so that a pattern of any length gives a defined count and error.
inline constexpr quint64 kMaxQuantifier = 65535;
inline constexpr quint64 kQuantifierSaturation = quint64(1) << 40;

}  // namespace tovik::regex::limits
