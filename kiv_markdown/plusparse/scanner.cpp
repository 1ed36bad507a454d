/*
 * Classifies single lines and positions of markdown text and splits text into lines. Results are
 * mostly views into the caller's text, so that text must outlive them. The list, heading and fence
 * marker tests look at the first unit, so the caller strips indentation first; indentWidth,
 * quoteDepth and setextUnderlineLevel take the raw line. fenceOpen yields the FenceResult that
 * closesFence is matched against, and openFenceAfter replays the pair over a run of lines.
 * CodeSpanFinder and DollarMathCloser keep failed scans between calls, so each instance belongs to
 * one text. The SSE2 loops find what the scalar loops after them would, and leave those the tail.
 */
#include "kiv_markdown/plusparse/scanner.h"

#include <QtCore/QChar>

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovik::markdown {

// Valid only for units from 0x80 up: an ASCII space gives false here, so callers go through
// isSpaceSet.
bool isSpaceSetBeyondAscii(char16_t c) {
    switch (c) {
        case 0xA0:
        case 0x1680:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

bool isTrimSpaceBeyondAscii(char16_t c) {
    return isSpaceSetBeyondAscii(c) || c == 0x85 || c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

// Differs from isTrimSpace in one unit: U+0085 is trimmed but does not match here.
bool isPatternSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// A tab adds a flat 4 wherever it stands, not up to the next tab stop: a space and a tab give 5.
// stripIndent counts the same way, and the two must stay in step.
int indentWidth(QStringView line) {
    int w = 0;
    for (QChar c : line) {
        if (c == u' ') {
            w += 1;
        } else if (c == u'\t') {
            w += 4;
        } else {
            break;
        }
    }
    return w;
}

// Removes whole characters until at least n columns are gone, so a tab can take more than asked: n
// = 2 on a line starting with a tab removes the whole tab. It stops early at the first other
// character.
QStringView stripIndent(QStringView line, int n) {
    int removed = 0;
    qsizetype i = 0;
    while (i < line.size() && removed < n) {
        const QChar c = line[i];
        if (c == u' ') {
            removed += 1;
        } else if (c == u'\t') {
            removed += 4;
        } else {
            break;
        }
        ++i;
    }
    return line.mid(i);
}

// Counts characters, not columns: up to three spaces or tabs may stand before the "[", and a tab
// is one of them. With four spaces the fourth is met where "[" is expected, and the answer is
// false.
bool startsAfterIndent(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && i < 3 && (line[i] == u' ' || line[i] == u'\t')) ++i;
    return i < line.size() && line[i] == u'[';
}

// The space after the mark is required, so "-" alone is no item, while "- " is an item with an
// empty rest.
std::optional<QStringView> unorderedMarker(QStringView text) {
    if (text.size() < 2) return std::nullopt;
    const QChar c = text[0];
    if ((c == u'-' || c == u'*' || c == u'+') && text[1] == u' ') return text.mid(2);
    return std::nullopt;
}

// The digits must be followed by "." or ")" and then a space: "12) x" has i = 2, and the rest
// begins at index 4. "1." without the space is no marker.
std::optional<ListMarker> orderedMarker(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    if (i == 0 || i + 1 >= text.size()) return std::nullopt;
    if (text[i] != u'.' && text[i] != u')') return std::nullopt;
    if (text[i + 1] != u' ') return std::nullopt;
    std::int64_t number = 0;
    bool overflow = false;
    for (qsizetype k = 0; k < i; ++k) {
        const int d = text[k].unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. A number too large for 64
        // bits still makes a list item, but numbered 1.
        if (number > (INT64_MAX - d) / 10) {
            overflow = true;
            break;
        }
        number = number * 10 + d;
    }
    return ListMarker{text.mid(i + 2), overflow ? 1 : number};
}

namespace {

std::optional<BoxMarker> boxMarker(QStringView text, char16_t open, char16_t close) {
    if (text.size() < 4 || text[0] != open || text[2] != close || text[3] != u' ') return std::nullopt;
    const QChar m = text[1];
    if (m == u'x' || m == u'X') return BoxMarker{true, text.mid(4)};
    if (m == u' ') return BoxMarker{false, text.mid(4)};
    return std::nullopt;
}

}  // namespace

std::optional<BoxMarker> checkboxMarker(QStringView text) {
    return boxMarker(text, u'[', u']');
}
std::optional<BoxMarker> radioMarker(QStringView text) {
    return boxMarker(text, u'(', u')');
}

// Spaces may stand between the marks, so "- - -" passes; a tab between them or a second kind of
// mark fails. "---" also satisfies setextUnderlineLevel, so the order in which a caller asks
// decides what the line becomes.
bool isHr(QStringView line) {
    const QStringView t = trimmed(line);
    if (t.size() == 1 && t[0].unicode() == 0x2E3B) return true;
    if (t.isEmpty()) return false;
    const QChar c = t[0];
    if (c != u'-' && c != u'*' && c != u'_') return false;
    int count = 0;
    for (QChar x : t) {
        if (x == c) {
            ++count;
        } else if (x != u' ') {
            return false;
        }
    }
    return count >= 3;
}

// Hashes are dropped only when a space or tab precedes them: "Title ##" becomes "Title", but "C#"
// stays whole. Text of nothing but hashes becomes empty.
QStringView stripClosingHashes(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u'#') --n;
    if (n == s.size()) return s;
    if (n == 0) return s.first(0);
    if (s[n - 1] == u' ' || s[n - 1] == u'\t') return trimmedRight(s.first(n));
    return s;
}

// Seven hashes, or hashes without a space after them, make no heading; "# " is a heading with
// empty text. Trimming comes before stripClosingHashes, which sees only hashes at the very end.
std::optional<HeadingResult> isHeading(QStringView text) {
    int level = 0;
    while (level < text.size() && text[level] == u'#') ++level;
    if (level < 1 || level > 6 || level >= text.size() || text[level] != u' ') return std::nullopt;
    return HeadingResult{stripClosingHashes(trimmed(text.mid(level + 1))), level};
}

std::optional<FenceResult> fenceOpen(QStringView text) {
    if (text.size() < 3) return std::nullopt;
    const char16_t c = text[0].unicode();
    if (c != u'`' && c != u'~') return std::nullopt;
    int run = 0;
    while (run < text.size() && text[run] == c) ++run;
    if (run < 3) return std::nullopt;
    const QStringView info = trimmed(text.mid(run));
    // With a backtick in the info the line is an inline code span such as "```a```", not a fence.
    // Tilde fences have no such limit.
    if (c == u'`' && containsUnit(info, u'`')) return std::nullopt;
    return FenceResult{c, info, run};
}

// The closer may be longer than the opening run but must consist of the fence character alone, so
// a line with an info text never closes.
bool closesFence(QStringView t, const FenceResult& fence) {
    if (t.size() < fence.run) return false;
    for (QChar x : t) {
        if (x.unicode() != fence.ch) return false;
    }
    return true;
}

// One mark is enough, and up to three leading spaces or tabs are allowed, each counted as one.
// Marks must be unbroken: "- -" gives 0.
int setextUnderlineLevel(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i > 3 || i >= line.size()) return 0;
    const QChar c = line[i];
    if (c != u'=' && c != u'-') return 0;
    const QStringView t = trimmed(line);
    for (QChar x : t) {
        if (x != c) return 0;
    }
    return c == u'=' ? 1 : 2;
}

// Only a run of exactly the opening length closes. In "``a`b``" from 0 the run is 2, the single
// backtick at 3 is passed over whole, and close is 5. A negative end means the whole text.
std::optional<CodeSpanResult> codeSpanAt(QStringView text, int start, int end) {
    const int n = end < 0 ? int(text.size()) : std::min<int>(end, int(text.size()));
    int i = start;
    while (i < n && text[i] == u'`') ++i;
    const int run = i - start;
    if (run < 1) return std::nullopt;
    while (i < n) {
        if (text[i] != u'`') {
            ++i;
            continue;
        }
        const int s = i;
        while (i < n && text[i] == u'`') ++i;
        if (i - s == run) return CodeSpanResult{s, run};
    }
    return std::nullopt;
}

std::optional<CodeSpanResult> CodeSpanFinder::at(int start) {
    int i = start;
    const int n = int(_text.size());
    while (i < n && _text[i] == u'`') ++i;
    const int run = i - start;
    if (run < 1) return std::nullopt;
    const auto failed = _failedFrom.constFind(run);
    // A later start sees only a part of what the failed scan saw, so it must fail too. The key is
    // the run length, because a failure for one length says nothing about another.
    if (failed != _failedFrom.cend() && i >= failed.value()) return std::nullopt;
    auto r = codeSpanAt(_text, start);
    if (!r) _failedFrom.insert(run, failed == _failedFrom.cend() ? i : std::min(i, failed.value()));
    return r;
}

// One space goes from each side, and only if both are there, so a span can hold a backtick at its
// edge: " ` " becomes "`". A span of spaces alone is kept. Line feeds are replaced first, so they
// count as spaces here.
QString codeSpanContent(QStringView raw) {
    QString s = raw.toString();
    s.replace(u'\n', u' ');
    if (s.size() >= 2 && s.front() == u' ' && s.back() == u' ' && !isBlank(s)) {
        return s.mid(1, s.size() - 2);
    }
    return s;
}

QStringView codeSpanText(QStringView raw) {
    if (raw.size() >= 2 && raw.front() == u' ' && raw.back() == u' ' && !isBlank(raw))
        return raw.mid(1, raw.size() - 2);
    return raw;
}

// Returns -1 outside the text, and an unpaired surrogate as its own value.
int codePointAt(QStringView text, int i) {
    if (i < 0 || i >= text.size()) return -1;
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        return int(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
    }
    return c;
}

// Here i is the position after the character, so i equal to the size is valid and reads the last
// one.
int codePointBefore(QStringView text, int i) {
    if (i < 1 || i > text.size()) return -1;
    const char16_t c = text[i - 1].unicode();
    if (QChar::isLowSurrogate(c) && i >= 2 && QChar::isHighSurrogate(text[i - 2].unicode())) {
        return int(QChar::surrogateToUcs4(text[i - 2].unicode(), c));
    }
    return c;
}

bool isAsciiPunctuation(char16_t c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

bool isUnicodePunctuation(int cp) {
    // The -1 that codePointAt and codePointBefore return at the text's edges lands here and counts
    // as no punctuation.
    if (cp < 0) return false;
    if (cp < 128) return isAsciiPunctuation(char16_t(cp));
    switch (QChar::category(char32_t(cp))) {
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            return true;
        default:
            return false;
    }
}

// Spacing between the marks does not matter: "> > x" gives 2 and "x". The indentation after the
// last mark is lost from rest as well.
int quoteDepth(QStringView line, QStringView* rest) {
    int depth = 0;
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t' || line[i] == u'>')) {
        if (line[i] == u'>') ++depth;
        ++i;
    }
    *rest = line.mid(i);
    return depth;
}

std::optional<FenceResult> openFenceAfter(const std::vector<QStringView>& lines) {
    std::optional<FenceResult> open;
    int openDepth = 0;
    for (QStringView line : lines) {
        QStringView rest;
        const int depth = quoteDepth(line, &rest);
        // A line quoted less deeply than the fence ends it without a closer, and may itself open a
        // new one: after "> ```" a plain "x" leaves no fence open.
        if (!open || depth < openDepth) {
            open = fenceOpen(rest);
            openDepth = depth;
        } else if (closesFence(trimmed(rest), *open)) {
            open.reset();
        }
    }
    return open;
}

// Walks back to the nearest non-blank line indented less than this one, and that line alone
// decides. After "- a" and a blank line, "  b" has width 2 against 0 and continues the item.
bool continuesAfterBlank(const std::vector<QStringView>& lines, QStringView line) {
    const int w = indentWidth(line);
    if (w == 0) return false;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (isBlank(*it) || indentWidth(*it) >= w) continue;
        const QStringView t = trimmedLeft(*it);
        if (unorderedMarker(t) || orderedMarker(t)) return true;
        // A list item accepts any deeper indent, but a footnote body needs at least 4 columns.
        if (w < 4) return false;
        return startsWithText(t, u"[^");
    }
    return false;
}

// Takes the index of an opening "$" and returns that of its closer, or -1. The content may not be
// empty or have a space at either edge.
int DollarMathCloser::find(int i) {
    const int n = int(_text.size());
    if (i + 1 >= n) return -1;
    const char16_t after = _text[i + 1].unicode();
    if (isSpaceSet(after)) return -1;
    // The failed scan covered everything up to its limit, and an opener inside that stretch has no
    // further limit, so the scan need not be repeated.
    if (_missStart >= 0 && _missStart <= i && i < _missEnd) return -1;
    int limit = n;
    if (_singleLine) {
        const qsizetype nl = _text.indexOf(u'\n', i);
        if (nl >= 0) limit = int(nl);
    }
    const bool digit = after >= u'0' && after <= u'9';
    // Math that starts with a digit may hold no space, which keeps prices as text: in "$5 and $6"
    // the limit becomes 2 and no closer is found, while "$5$" closes at 2.
    if (digit) {
        for (int k = i + 1; k < limit; ++k) {
            if (isSpaceSet(_text[k].unicode())) {
                limit = k;
                break;
            }
        }
    }
    for (int j = i + 1; j < limit; ++j) {
        if (_text[j] != u'$') continue;
        if (j <= i + 1) continue;
        const char16_t b = _text[j - 1].unicode();
        if (b == u'\\' || b == u'$' || isSpaceSet(b)) continue;
        // Compared with n, not limit, so that the character just past a shortened range is still
        // looked at.
        if (j + 1 < n) {
            const char16_t a = _text[j + 1].unicode();
            if (a == u'$' || (a >= u'0' && a <= u'9')) continue;
        }
        return j;
    }
    // A digit scan stopped at the first space, so its miss proves nothing for another opener in
    // the stretch that may look past that space. Only full scans are remembered.
    if (!digit) {
        _missStart = i;
        _missEnd = limit;
    }
    return -1;
}

qsizetype indexOfUnit(QStringView s, char16_t c, qsizetype from) {
    const char16_t* const u = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const int m =
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i)), v));
        // The byte mask has two bits per unit, hence the halving: a match in unit 3 sets bits 6
        // and 7, and 6 / 2 is 3.
        if (m) return i + std::countr_zero(unsigned(m)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (u[i] == c) return i;
    return -1;
}

// The needle must not be empty, since its first unit is read at once. If it is longer than the
// text, last is negative and neither loop runs.
int indexOfNeedle(QStringView text, int from, QStringView needle) {
    const char16_t* const u = text.utf16();
    const char16_t* const w = needle.utf16();
    const qsizetype m = needle.size();
    const qsizetype last = text.size() - m;  // the last place the needle fits
    const char16_t first = w[0];
    const auto matchesAt = [&](qsizetype i) {
        for (qsizetype k = 1; k < m; ++k)
            if (u[i + k] != w[k]) return false;
        return true;
    };
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i f = _mm_set1_epi16(short(first));
    // All eight candidate starts must be at or before last, so matchesAt never reads past the
    // text.
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        // The mask keeps one of the two bits per unit, so clearing the lowest bit moves to the
        // next candidate instead of trying the same one twice. Lowest first also makes the first
        // match the leftmost.
        for (unsigned bits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, f))) & 0x5555u; bits;
             bits &= bits - 1) {
            const qsizetype k = i + std::countr_zero(bits) / 2;
            if (matchesAt(k)) return int(k);
        }
    }
#endif
    for (; i <= last; ++i)
        if (u[i] == first && matchesAt(i)) return int(i);
    return -1;
}

namespace {

#if defined(__SSE2__)
// One bit per unit of the sixteen at p that equal c.
inline unsigned unitsEqual16(const char16_t* p, __m128i c) {
    const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), c);
    const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), c);
    // The signed pack narrows each lane of all ones or zeros to one byte of the same, a before b,
    // so bit k stands for unit k.
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
}
#endif

// The line feeds of the text, and whether it holds a carriage return: one pass, sixteen units a
// step where SSE2 is there.
std::size_t countLineFeeds(const char16_t* p, const char16_t* end, bool* carriageReturn) {
    std::size_t count = 0;
    bool cr = false;
#if defined(__SSE2__)
    // Counted in eight 16-bit lanes (a match is -1, subtracted), summed before a lane can
    // overflow; the returns are gathered the same way, only whether any.
    const __m128i feed = _mm_set1_epi16(u'\n'), ret = _mm_set1_epi16(u'\r');
    __m128i returns = _mm_setzero_si128();
    while (end - p >= 8) {
        __m128i lanes = _mm_setzero_si128();
        // Each step adds at most 1 to a lane, and 0x7FFF is the largest signed 16-bit value; one
        // step more could turn a lane negative for the signed sum below.
        const std::ptrdiff_t steps = std::min<std::ptrdiff_t>((end - p) / 8, 0x7FFF);
        for (const char16_t* const stop = p + 8 * steps; p != stop; p += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(v, feed));
            returns = _mm_or_si128(returns, _mm_cmpeq_epi16(v, ret));
        }
        // Pairs of lanes summed into four 32-bit ones, then those.
        const __m128i sums = _mm_madd_epi16(lanes, _mm_set1_epi16(1));
        alignas(16) std::int32_t four[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(four), sums);
        count += std::size_t(four[0]) + std::size_t(four[1]) + std::size_t(four[2]) + std::size_t(four[3]);
    }
    cr = _mm_movemask_epi8(returns) != 0;
#endif
    for (; p != end; ++p) {
        count += *p == u'\n';
        cr |= *p == u'\r';
    }
    *carriageReturn = cr;
    return count;
}

}  // namespace

// The list is cleared even when the answer is false. A text with n feeds gives n + 1 lines, so an
// empty text gives one empty line and "a\n" gives "a" and "".
bool splitLinesWithoutReturns(QStringView text, std::vector<QStringView>& lines) {
    lines.clear();
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    bool carriageReturn = false;
    // Counted first, so that the list is made once: a long answer's list is megabytes, and each
    // doubling took fresh pages and copied the lines again.
    const std::size_t feeds = countLineFeeds(begin, end, &carriageReturn);
    if (carriageReturn) return false;
    lines.reserve(feeds + 1);
    const char16_t* start = begin;
    const char16_t* p = begin;
#if defined(__SSE2__)
    // The feeds of sixteen units at a time, each a bit: the lines of an answer are short, and a
    // search begun afresh for each cost more than the line.
    const __m128i feed = _mm_set1_epi16(u'\n');
    for (; end - p >= 16; p += 16) {
        for (unsigned m = unitsEqual16(p, feed); m; m &= m - 1) {
            const char16_t* at = p + std::countr_zero(m);
            lines.emplace_back(start, at - start);
            // start outlives the block, so a line may span several blocks and end in the scalar
            // loop.
            start = at + 1;
        }
    }
#endif
    for (; p != end; ++p) {
        if (*p == u'\n') {
            lines.emplace_back(start, p - start);
            start = p + 1;
        }
    }
    lines.emplace_back(start, end - start);
    return true;
}

// Returns stay in the lines: "a\r\nb" gives "a\r" and "b".
std::vector<QStringView> splitLines(QStringView text) {
    std::vector<QStringView> lines;
    if (!splitLinesWithoutReturns(text, lines)) {
        // "\r" splits nothing here: the lines as the scan without one finds them.
        lines.clear();
        const char16_t* const end = text.utf16() + text.size();
        const char16_t* start = text.utf16();
        for (const char16_t* p = start; p != end; ++p) {
            if (*p == u'\n') {
                lines.emplace_back(start, p - start);
                start = p + 1;
            }
        }
        lines.emplace_back(start, end - start);
    }
    return lines;
}

}  // namespace tovik::markdown
