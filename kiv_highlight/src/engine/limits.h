#pragma once

#include "platform/regex/regex.h"

// Every bound the highlighter puts on its input and on grammar patterns, in one place.
namespace tovik::highlight::limits {

// Open regions at once; deeper begins stay text of the innermost region.
inline constexpr int kMaxRegionDepth = 512;
// Empty matches in a row at one position before one code unit is passed over.
inline constexpr int kMaxEmptyMatches = 32;

// One attempt of a platform expression; an attempt that exceeds them is no match, so a
// catastrophic pattern or input slows one step instead of hanging the UI thread.
inline tovik::RegexLimits regexLimits() {
    tovik::RegexLimits l;
    l.matchLimit = 1'000'000;
    l.depthLimit = 10'000;
    l.heapLimitKiB = 16 * 1024;
    return l;
}

}  // namespace tovik::highlight::limits
