#pragma once

#include <QtGlobal>
#include <algorithm>

// Every bound the TeX engine puts on outside input, in one place. Formula text comes from agent
// answers and is read on the UI thread: each limit below ends hostile input with a defined outcome.
namespace tovik::latex::limits {

// Macro expansions per parse; the next one throws LimitExceeded "maxExpand".
inline constexpr int kMaxExpand = 1000;
// Tokens produced by expansions per parse; passing it throws LimitExceeded "maxTokens".
inline constexpr int kMaxTokens = 500000;
// Below that, a formula's expansions may produce this many tokens per code unit of its text, and
// never fewer than kTokenFloor in all. A short macro that copies a growing argument into itself
// reaches kMaxTokens from under a hundred bytes, and parsing what it made took half a second and
// 150 MB; the macros of a real formula make a few tokens per code unit.
inline constexpr int kTokensPerUnit = 100;
inline constexpr int kTokenFloor = 20000;
// The token limit of a formula of the given length under the given ceiling.
constexpr int tokenLimit(int ceiling, qsizetype length) {
    const qint64 scaled = qint64(length) * kTokensPerUnit;
    return int(std::min<qint64>(ceiling, std::max<qint64>(kTokenFloor, scaled)));
}
// Deepest nesting of parser constructs, and of scanner expressions and internal quantities.
inline constexpr int kMaxNesting = 128;
// Atoms per formula (the parser's bound).
inline constexpr int kMaxNodes = 100000;
// Code units the grapheme search looks at from one offset.
inline constexpr int kGraphemeWindow = 64;
// Merged layer maps kept process-wide before the cache is emptied.
inline constexpr int kMergedLayerEntries = 16;
// Token comparisons spent matching delimited parameter texts per parse; a user macro with a long
// delimiter over megabyte input would otherwise cost length x input. Passing it counts as "maxTokens".
inline constexpr qint64 kMaxDelimiterSteps = 2'000'000;
// The largest TeX integer; scanned digits and integer arithmetic saturate here.
inline constexpr qint64 kMaxTexInt = 2147483647;
// A length whose size reaches this many points overflows (TeX's \maxdimen is just below).
inline constexpr double kDimenOverflowPoints = 16384.0;
// Groups a \ce formula converter recurses into; deeper braces and brackets are copied as written.
inline constexpr int kMaxChemDepth = 32;
// Pattern comparisons one \cesplit may spend; past them the rest of its formula is not split.
inline constexpr qint64 kMaxChemSplitSteps = 2'000'000;
// Largest number a dimension's decimal number may have before its unit (TeX clamps the same way).
inline constexpr double kMaxDimenNumber = 16383.99999;
// \romannumeral writes at most this many letters; larger numbers are refused before allocating.
inline constexpr int kMaxRomanLetters = 100;
// Tokens that \root indexes may collect per parse: radicals nested without \of would otherwise
// read the rest of the input once per level. Passing it counts as "maxTokens".
inline constexpr qint64 kMaxRootIndexTokens = 20'000;
// Column-type expansions per array preamble (the parser's bound).
inline constexpr int kMaxColumnTypeExpansions = 100;
// Columns of one array preamble; a repetition that asks for more is cut with a diagnostic.
inline constexpr int kMaxPreambleColumns = 1000;
// Code units a column preamble's written text (an array's "cols") may hold. A spacer column writes
// its content's dump, and an array nested in that content brings its own preamble's text, quoted
// again: without a bound the text doubles with each level of nesting.
inline constexpr int kMaxColumnsText = 8192;
// Repetition counts of a preamble's "*{n}{...}" are clamped to this.
inline constexpr int kMaxColumnRepeat = 100;
// Rules before one array row; more stop the list (each takes input, but macros could repeat them).
inline constexpr int kMaxRulesPerRow = 1000;
// TeX's largest dimension (16383.99999 pt) in em at 10 pt to the em: box dimensions saturate here.
inline constexpr double kMaxEm = 1638.399999;
// Control names of at most this many code units are stored once for the process by the lexer.
inline constexpr int kMaxStoredNameLength = 32;
// Stored control names at most (their ids are below this); later names are kept per token.
inline constexpr int kMaxStoredNames = 4096;
// Code units of all stored control names together.
inline constexpr int kStoredNameUnits = 65536;

}  // namespace tovik::latex::limits
