#pragma once
// Every bound the layout puts on work that a formula controls, in one place.
namespace tovik::latex::layout::limits {

// Repetitions of each extender of one glyph assembly; a longer request gets the longest assembly.
inline constexpr int kMaxExtenderRepeats = 500;
// Layouts a prepared formula keeps (one per width; this system asks for one width only).
inline constexpr int kLayoutCacheEntries = 16;
// Dots of one dot fill (\dotfill, \hdotsfor); a wider fill keeps this many, centred.
inline constexpr int kMaxFillDots = 10000;
// Dots of all the fills of one layout together: rows of wide fills each within the bound above
// still made hundreds of thousands of glyphs. A fill past the budget keeps what is left, centred.
inline constexpr int kMaxFormulaFillDots = 4 * kMaxFillDots;
// Samples of one polyline segment when gaps are cut out of an arrow (one per 0.01 em otherwise).
inline constexpr int kMaxCutSamples = 4096;
// Dashes of one polyline segment; the rest of a longer segment is drawn solid.
inline constexpr int kMaxDashesPerSegment = 10000;
// Nested rows and nodes being laid out; deeper material is laid out as an empty box. The parser's
// nesting limit keeps ordinary input far below it.
inline constexpr int kMaxRowDepth = 400;

}  // namespace tovik::latex::layout::limits
