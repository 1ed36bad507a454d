#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Line and position tests shared by the block parser, the definition collector, the inline
// parser and the stream splitter, so that one line is classified the same way everywhere.
// Single passes over UTF-16 code units; nothing here allocates except codeSpanContent.
namespace tovik::markdown {

// The two sets past ASCII (scanner.cpp).
bool isSpaceSetBeyondAscii(char16_t c);
bool isTrimSpaceBeyondAscii(char16_t c);
// U+0009, 000A, 000C, 000D, 0020, 00A0, 1680, 2000-200A, 202F, 205F, 3000. Inline for ASCII: the
// scans and trims ask it of nearly every character of a document.
inline bool isSpaceSet(char16_t c) {
    if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D && c != 0x0B);
    return isSpaceSetBeyondAscii(c);
}
// The wider set of trimming: the space set plus U+000B, 0085, 2028, 2029 and FEFF.
inline bool isTrimSpace(char16_t c) {
    if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    return isTrimSpaceBeyondAscii(c);
}
// What \s of a pattern matches: U+0009-000D, 0020, 00A0, 1680, 2000-200A, 2028, 2029, 202F,
// 205F, 3000, FEFF.
bool isPatternSpace(char16_t c);
// Inline: the block parser trims and tests nearly every line, most of them more than once.
inline QStringView trimmedLeft(QStringView s) {
    const char16_t* const u = s.utf16();
    qsizetype i = 0;
    while (i < s.size() && isTrimSpace(u[i])) ++i;
    return s.sliced(i);
}
inline QStringView trimmedRight(QStringView s) {
    const char16_t* const u = s.utf16();
    qsizetype n = s.size();
    while (n > 0 && isTrimSpace(u[n - 1])) --n;
    return s.first(n);
}
inline QStringView trimmed(QStringView s) {
    return trimmedRight(trimmedLeft(s));
}
inline bool isBlank(QStringView s) {
    return trimmedLeft(s).isEmpty();
}

int indentWidth(QStringView line);
QStringView stripIndent(QStringView line, int n);
bool startsAfterIndent(QStringView line);

struct ListMarker {
    QStringView rest;
    std::int64_t number = 0;
};
struct BoxMarker {
    bool state = false;
    QStringView rest;
};
struct HeadingResult {
    QStringView text;
    int level = 0;
};
struct FenceResult {
    char16_t ch = 0;
    QStringView info;
    int run = 0;
};
struct CodeSpanResult {
    int close = -1;  // index where the closing run begins
    int run = 0;     // length of the opening run
};

std::optional<QStringView> unorderedMarker(QStringView text);
std::optional<ListMarker> orderedMarker(QStringView text);
std::optional<BoxMarker> checkboxMarker(QStringView text);
std::optional<BoxMarker> radioMarker(QStringView text);

bool isHr(QStringView line);
std::optional<HeadingResult> isHeading(QStringView text);
QStringView stripClosingHashes(QStringView s);
std::optional<FenceResult> fenceOpen(QStringView text);
// Whether a trimmed line closes a fence opened with this run.
bool closesFence(QStringView trimmedLine, const FenceResult& fence);
// 1, 2, or 0 when the line is no underline.
int setextUnderlineLevel(QStringView line);

std::optional<CodeSpanResult> codeSpanAt(QStringView text, int start, int end = -1);
QString codeSpanContent(QStringView raw);
// The same for a span without a line feed, as a view of it.
QStringView codeSpanText(QStringView raw);

// codeSpanAt over one text with a memory of failed run lengths: a run of length n that found
// no closer from position p finds none from any later position, so a text full of unmatched
// backtick runs is scanned once per distinct run length, not once per run.
class CodeSpanFinder {
  public:
    explicit CodeSpanFinder(QStringView text) : _text(text) {}
    std::optional<CodeSpanResult> at(int start);

  private:
    QStringView _text;
    QHash<int, int> _failedFrom;
};

int codePointAt(QStringView text, int i);
int codePointBefore(QStringView text, int i);
bool isUnicodePunctuation(int cp);
bool isAsciiPunctuation(char16_t c);

// Quote depth of a line (its ">" marks) and, in `rest`, the line without its leading run of
// spaces, tabs and ">".
int quoteDepth(QStringView line, QStringView* rest);
std::optional<FenceResult> openFenceAfter(const std::vector<QStringView>& lines);
bool continuesAfterBlank(const std::vector<QStringView>& lines, QStringView line);

// Finds the closing "$" of inline dollar math; remembers the last stretch in which a scan
// failed so that many unmatched dollars cost linear time.
class DollarMathCloser {
  public:
    DollarMathCloser(QStringView text, bool singleLine) : _text(text), _singleLine(singleLine) {}
    int find(int i);

  private:
    QStringView _text;
    bool _singleLine;
    int _missStart = -1;
    int _missEnd = -1;
};

// Whether s begins with the literal: inline, for the block scanners that ask it of every line
// (QStringView::startsWith of a text is a call into Qt for each).
template <std::size_t N>
inline bool startsWithText(QStringView s, const char16_t (&literal)[N]) {
    if (s.size() < qsizetype(N - 1)) return false;
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (s.utf16()[i] != literal[i]) return false;
    return true;
}

// Where a unit or a short needle first stands at or after `from`, or -1: direct scans, eight
// units at a time where SSE2 is there. The block scanners ask them of short lines and the inline
// parser of its closers, and QStringView::indexOf's general search cost more than the scan.
qsizetype indexOfUnit(QStringView s, char16_t c, qsizetype from = 0);
inline bool containsUnit(QStringView s, char16_t c) {
    return indexOfUnit(s, c) >= 0;
}
int indexOfNeedle(QStringView text, int from, QStringView needle);

// Splits on "\n" into views of the text.
std::vector<QStringView> splitLines(QStringView text);
// The same into `lines`, unless the text holds a "\r": then false, and the caller first makes its
// line ends "\n" (one scan answers both).
bool splitLinesWithoutReturns(QStringView text, std::vector<QStringView>& lines);

}  // namespace tovik::markdown
