#pragma once

// Every bound the markdown parser puts on outside input, in one place. Answers arrive from a
// model and are parsed on the UI thread while they stream in, so nothing may recurse or loop
// without a cap that input controls.
namespace tovik::markdown::limits {

// Nested block bodies (quotes, list items, footnotes) parsed recursively. Deeper content is
// kept as the lines of one plain paragraph, so thousands of ">" end quickly.
inline constexpr int kMaxBlockDepth = 32;

// Nested inline re-parses (emphasis, strike, underline, link text). Deeper text stays literal.
inline constexpr int kMaxInlineDepth = 32;

// A link reference label longer than this is not a label.
inline constexpr int kMaxLabelLength = 999;

// Numeric character references: decimal digits, hexadecimal digits, and named ones.
inline constexpr int kMaxDecimalReferenceDigits = 7;
inline constexpr int kMaxHexReferenceDigits = 6;
inline constexpr int kMaxEntityNameLength = 32;

}  // namespace tovik::markdown::limits
