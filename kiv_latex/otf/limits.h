#pragma once
// Every bound the font reader puts on work that hostile bytes could make unbounded.
#include <QtGlobal>

namespace tovik::otf::limits {

// Type 2 charstrings: a glyph's own charstring runs at depth 0 and may nest this many subroutine levels.
inline constexpr int kCffSubroutineDepth = 10;
// Operands and operators executed for one glyph, across all subroutine levels.
inline constexpr int kCffTokens = 65536;

// TrueType composites: nesting below the requested glyph, and glyph expansions per outline.
inline constexpr int kGlyfDepth = 8;
inline constexpr int kGlyfVisits = 4096;

// Nesting of and/or/not conditions of GSUB feature variations below a condition set.
inline constexpr int kConditionDepth = 16;

// Code points walked while building a character map (all segments or groups together). Unicode has
// 0x110000 code points; twice that leaves room for overlapping ranges of real fonts.
inline constexpr qint64 kCmapCodes = 0x220000;
// ...and no more than this many per byte of the file (at least kMinOps), so that a few bytes of ranges
// cannot fill millions of entries.
inline constexpr qint64 kCmapCodesPerFontByte = 16;
// Largest code point a character map may store.
inline constexpr qint64 kMaxCodePoint = 0x10FFFF;

// Loops whose trip count comes from the font and is not paid for by bytes consumed (coverage ranges,
// overlapping records, named instances) share a budget of this many steps per byte of the file.
inline constexpr qint64 kOpsPerFontByte = 8;
inline constexpr qint64 kMinOps = 1 << 16;

}  // namespace tovik::otf::limits
