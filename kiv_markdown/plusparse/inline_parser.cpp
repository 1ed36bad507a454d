#include "kiv_markdown/plusparse/inline_parser.h"

#include "kiv_markdown/plusparse/limits.h"
#include "kiv_markdown/plusparse/scanner.h"
#include "platform/text/ascii.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace tovik::markdown {

namespace {

constexpr std::array<bool, 128> kTriggers = [] {
    std::array<bool, 128> t{};
    for (char c : {'!', '$', '&', '*', '_', '<', '[', '\\', '`', '~'})
        t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// Inline: the scan below and the parse loop ask it of every candidate unit.
[[gnu::always_inline]] inline bool isTriggerAt(QStringView t, int i) {
    const char16_t c = t[i].unicode();
    if (c >= 128 || !kTriggers[c]) return false;
    if (c == u'_' && i > 0 && i + 1 < t.size() && text::isAsciiAlnum(t[i - 1]) &&
        text::isAsciiAlnum(t[i + 1]))
        return false;
    return true;
}

// The first position at or after `from` where a trigger stands, or the text's size: most of an
// answer's text holds none, so sixteen units are compared at a time where SSE2 is there, narrowed
// to bytes first (a unit past 255 becomes 255 or 0, neither a trigger).
int nextTrigger(QStringView t, int from) {
    const int n = int(t.size());
    int i = from;
#if defined(__SSE2__)
    const char16_t* u = t.utf16();
    auto eq = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i + 8)));
        const __m128i a =
            _mm_or_si128(_mm_or_si128(eq(v, '!'), eq(v, '$')), _mm_or_si128(eq(v, '&'), eq(v, '*')));
        const __m128i b =
            _mm_or_si128(_mm_or_si128(eq(v, '<'), eq(v, '[')), _mm_or_si128(eq(v, '\\'), eq(v, '_')));
        const __m128i hit = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(eq(v, '`'), eq(v, '~')));
        // Every unit found is a trigger character; only an underscore may still be inside a word.
        for (unsigned m = unsigned(_mm_movemask_epi8(hit)); m; m &= m - 1) {
            const int k = i + std::countr_zero(m);
            if (u[k] != u'_' || isTriggerAt(t, k)) return k;
        }
    }
#endif
    for (; i < n; ++i)
        if (isTriggerAt(t, i)) return i;
    return n;
}

// First occurrence of a fixed needle at or after a position, remembering the last answer so
// that repeated searches for a missing closer stay linear.
class NeedleFinder {
  public:
    template <std::size_t N>
    NeedleFinder(QStringView text, const char16_t (&needle)[N]) : _text(text), _needle(needle, N - 1) {}
    int find(int from) {
        if (_from >= 0 && from >= _from && (_found < 0 || from <= _found)) return _found;
        _from = from;
        _found = indexOfNeedle(_text, from, _needle);
        return _found;
    }

  private:
    QStringView _text;
    QStringView _needle;
    int _from = -1;
    int _found = -1;
};

// Bracket and parenthesis pairs of one text, found in one pass. A re-parse of a stretch of that
// text (a link label, an emphasis body) asks the same table: an opener's closer depends only on
// the text after it, so it holds for the stretch when it lies inside it. Without the sharing,
// every level of nested links scanned its whole label again.
struct PairTables {
    explicit PairTables(QStringView t) : text(t) {}
    QStringView text;
    bool ready = false;
    // Opener and closer of each pair, in text order, the brackets' then the parentheses' in one
    // list made once at its size; openers without a closer are left out, so a text of stray
    // brackets keeps an empty table.
    std::vector<std::pair<int, int>> pairs;
    std::size_t parensFrom = 0;
    std::span<const std::pair<int, int>> brackets() const { return std::span(pairs).first(parensFrom); }
    std::span<const std::pair<int, int>> parens() const { return std::span(pairs).subspan(parensFrom); }
    // Where the last lookup ended: the parses ask at rising positions (a nested parse asks inside
    // the stretch its outer parse stands at), so a search starts there.
    std::size_t bracketAt = 0, parenAt = 0;

    void ensure() {
        if (ready) return;
        ready = true;
        // Scratch lists of this thread: a table is made whole before any other is begun.
        thread_local std::vector<std::pair<int, int>> foundBrackets, foundParens;
        thread_local std::vector<std::uint32_t> sb, sp;
        foundBrackets.clear();
        foundParens.clear();
        sb.clear();
        sp.clear();
        const char16_t* u = text.utf16();
        // Nothing after the last closer of its kind can pair: openers there take no place in the
        // table, and the scan ends at the last closer (a text of stray openers costs one search).
        int lastBracket = -1, lastParen = -1;
        for (int k = int(text.size()) - 1; k >= 0 && (lastBracket < 0 || lastParen < 0); --k) {
            if (u[k] == u']' && lastBracket < 0) lastBracket = k;
            if (u[k] == u')' && lastParen < 0) lastParen = k;
        }
        const int n = std::max(lastBracket, lastParen) + 1;
        int skipTo = 0;  // the unit after an escaping backslash is no opener or closer
        auto at = [&](int i) {
            if (i < skipTo) return;
            switch (u[i]) {
                case u'\\':
                    skipTo = i + 2;
                    break;
                case u'[':
                    if (i > lastBracket) break;
                    sb.push_back(std::uint32_t(foundBrackets.size()));
                    foundBrackets.emplace_back(i, -1);
                    break;
                case u'(':
                    if (i > lastParen) break;
                    sp.push_back(std::uint32_t(foundParens.size()));
                    foundParens.emplace_back(i, -1);
                    break;
                case u']':
                    if (!sb.empty()) {
                        foundBrackets[sb.back()].second = i;
                        sb.pop_back();
                    }
                    break;
                case u')':
                    if (!sp.empty()) {
                        foundParens[sp.back()].second = i;
                        sp.pop_back();
                    }
                    break;
                default:
                    break;
            }
        };
        int i = 0;
#if defined(__SSE2__)
        // Eight units at a time: only the five characters that matter are visited.
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'\\')),
                                          _mm_cmpeq_epi16(v, _mm_set1_epi16(u'['))),
                             _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u']')),
                                                       _mm_cmpeq_epi16(v, _mm_set1_epi16(u'('))),
                                          _mm_cmpeq_epi16(v, _mm_set1_epi16(u')'))));
            for (unsigned m = unsigned(_mm_movemask_epi8(hit)) & 0x5555u; m; m &= m - 1)
                at(i + std::countr_zero(m) / 2);
        }
#endif
        for (; i < n; ++i) at(i);
        const auto unpaired = [](const std::pair<int, int>& p) { return p.second < 0; };
        foundBrackets.erase(std::remove_if(foundBrackets.begin(), foundBrackets.end(), unpaired),
                            foundBrackets.end());
        foundParens.erase(std::remove_if(foundParens.begin(), foundParens.end(), unpaired),
                          foundParens.end());
        if (!foundBrackets.empty() || !foundParens.empty()) {
            pairs.reserve(foundBrackets.size() + foundParens.size());
            pairs.assign(foundBrackets.begin(), foundBrackets.end());
            pairs.insert(pairs.end(), foundParens.begin(), foundParens.end());
            parensFrom = foundBrackets.size();
        }
        // A text of many brackets leaves its thread no lists of its size.
        constexpr std::size_t kKept = 4096;
        const auto trim = [](auto& v) {
            if (v.capacity() > kKept) std::exchange(v, {});
        };
        trim(foundBrackets);
        trim(foundParens);
        trim(sb);
        trim(sp);
    }
    // Whether a stretch starting at `at` sees the escapes the whole text sees (it does not
    // start right after an unpaired backslash).
    bool sharesEscapesAt(int at) const {
        int k = at;
        while (k > 0 && text[k - 1] == u'\\') --k;
        return (at - k) % 2 == 0;
    }
};

struct Reference {
    MdLinkDefinition definition;
    int close = 0;  // the "]" of the link text
    int next = 0;
};

void parseInlineWith(QStringView text, const MarkdownDefinitions& definitions, MdDocument& document,
                     NodeId parent, int depth, PairTables* shared);

class Parser {
  public:
    Parser(QStringView text, const MarkdownDefinitions& defs, MdDocument& doc, NodeId parent, int depth,
           PairTables* shared)
        : _t(text),
          _n(int(text.size())),
          _defs(defs),
          _doc(doc),
          _parent(parent),
          _depth(depth),
          _spans(text),
          _strike(text, u"~~"),
          _underlineEnd(text, u"</u>"),
          _commentEnd(text, u"-->"),
          _displayEnd(text, u"\\]"),
          _inlineEnd(text, u"\\)") {
        if (shared && shared->sharesEscapesAt(int(text.data() - shared->text.data()))) {
            _pairs = shared;
            _base = int(text.data() - shared->text.data());
        } else {
            _pairs = &_own.emplace(text);
        }
    }

    // From the first trigger on: the units before it are plain text.
    void run(int firstTrigger);

  private:
    // Text is gathered as a stretch of the source for as long as its pieces follow each other
    // there (most text: a run, a stray marker, the next run), and copied once when the text ends;
    // appending piece by piece grew the string again and again.
    void _appendSource(int from, int to) {
        if (_runFrom >= 0 && _runTo == from) {
            _runTo = to;
            return;
        }
        _takeRun();
        _runFrom = from;
        _runTo = to;
    }
    void _appendOther(QStringView text) {
        _takeRun();
        _buffer += text;
    }
    void _takeRun() {
        if (_runFrom < 0) return;
        _buffer += _t.mid(_runFrom, _runTo - _runFrom);
        _runFrom = -1;
    }
    void _flush() {
        if (_buffer.isEmpty() && _runFrom >= 0) {
            _doc.append(_parent, MdText{_doc.sharedText(_t.mid(_runFrom, _runTo - _runFrom))});
            _runFrom = -1;
            return;
        }
        _takeRun();
        if (_buffer.isEmpty()) return;
        _doc.append(_parent, MdText{_doc.sharedText(_buffer)});
        _buffer.truncate(0);  // keeps its room for the next text
    }
    template <typename T>
    NodeId _addNode(T&& p) {
        _flush();
        return _doc.append(_parent, std::forward<T>(p));
    }
    // A payload's text, in the document's shared blocks (an empty one as QStringView::toString
    // makes it, not null).
    QString _copy(QStringView v) { return v.isEmpty() ? v.toString() : _doc.sharedText(v); }
    void _nested(NodeId parent, int from, int to) {
        if (parent == kNoNode || to <= from) return;
        parseInlineWith(_t.mid(from, to - from), _defs, _doc, parent, _depth + 1, _pairs);
    }

    int _bracketPair(int i) {
        _pairs->ensure();
        return _pairOf(_pairs->brackets(), _pairs->bracketAt, i);
    }
    int _parenPair(int i) {
        _pairs->ensure();
        return _pairOf(_pairs->parens(), _pairs->parenAt, i);
    }
    int _pairOf(std::span<const std::pair<int, int>> pairs, std::size_t& cursor, int i) const;
    bool _insideBareUrl(int p);
    int _findCloser(int from, char16_t c, int count, bool exact);

    int _tryImage(int i);
    int _tryReferenceImage(int i);
    int _tryLink(int i);
    int _tryReferenceLink(int i);
    int _tryFootnoteReference(int i);
    int _trySourceTag(int i);
    std::optional<Reference> _resolveReference(int i);
    int _emphasis(int i);

    QStringView _t;
    int _n;
    const MarkdownDefinitions& _defs;
    MdDocument& _doc;
    NodeId _parent;
    int _depth;
    QString _buffer;
    int _runFrom = -1, _runTo = -1;  // the source stretch that follows _buffer, if any

    PairTables* _pairs = nullptr;
    std::optional<PairTables> _own;
    int _base = 0;  // where this text starts in the table's text

    // Closer memo: smallest start from which a scan failed, per (character, count, exact).
    std::array<int, 16> _failedFrom = [] {
        std::array<int, 16> a{};
        a.fill(INT32_MAX);
        return a;
    }();

    int _runStart = -1, _runEnd = -1;
    char16_t _runChar = 0;

    int _urlScanned = 0;
    int _wordStart = 0;
    bool _wordHasScheme = false;

    CodeSpanFinder _spans;
    NeedleFinder _strike, _underlineEnd, _commentEnd, _displayEnd, _inlineEnd;
};

int Parser::_pairOf(std::span<const std::pair<int, int>> pairs, std::size_t& cursor, int i) const {
    const int at = i + _base;
    const std::size_t size = pairs.size();
    if (size == 0) return -1;
    // Gallops from the last answer towards `at`, then bisects the last step: a lookup costs the
    // logarithm of the distance moved, so a pass through the text costs linear time in all.
    std::size_t lo = 0, hi = size;  // the first pair opening at or after `at` lies in [lo, hi]
    std::size_t c = std::min(cursor, size - 1);
    if (pairs[c].first < at) {
        std::size_t step = 1;
        lo = c + 1;
        while (lo + step - 1 < size && pairs[lo + step - 1].first < at) {
            lo += step;
            step *= 2;
        }
        hi = std::min(lo + step - 1, size);
    } else {
        std::size_t step = 1;
        hi = c;
        while (hi >= step && pairs[hi - step].first >= at) {
            hi -= step;
            step *= 2;
        }
        lo = hi >= step ? hi - step + 1 : 0;
    }
    const auto it = std::lower_bound(pairs.begin() + std::ptrdiff_t(lo), pairs.begin() + std::ptrdiff_t(hi),
                                     at, [](const std::pair<int, int>& p, int v) { return p.first < v; });
    cursor = std::size_t(it - pairs.begin());
    if (it == pairs.end() || it->first != at || it->second - _base >= _n) return -1;
    return it->second - _base;
}

bool Parser::_insideBareUrl(int p) {
    for (; _urlScanned < p && _urlScanned < _n; ++_urlScanned) {
        const int k = _urlScanned;
        const char16_t c = _t[k].unicode();
        if (isSpaceSet(c)) {
            _wordStart = k + 1;
            _wordHasScheme = false;
        } else if (c == u'/' && k - 2 >= _wordStart && _t[k - 1] == u'/' && _t[k - 2] == u':') {
            _wordHasScheme = true;
        }
    }
    if (_wordHasScheme) return true;
    if (p - _wordStart >= 4) {
        const QStringView w = _t.mid(_wordStart, 4);
        return w.compare(u"www.", Qt::CaseInsensitive) == 0;
    }
    return false;
}

int Parser::_findCloser(int from, char16_t c, int count, bool exact) {
    const int key = (c == u'_' ? 8 : 0) + (exact ? 4 : 0) + std::min(count, 3);
    if (from >= _failedFrom[key]) return -1;
    int j = from;
    while (j < _n) {
        const QChar x = _t[j];
        if (x == u'\\') {
            const QChar next = j + 1 < _n ? _t[j + 1] : QChar();
            j += 2;
            if (next == u'(' || next == u'[') {
                const int e = next == u'(' ? _inlineEnd.find(j) : _displayEnd.find(j);
                if (e >= 0) j = e + 2;
            }
            continue;
        }
        if (x == u'`') {
            if (auto span = _spans.at(j)) {
                j = span->close + span->run;
            } else {
                while (j < _n && _t[j] == u'`') ++j;
            }
            continue;
        }
        if (x == c) {
            const int s = j;
            while (j < _n && _t[j] == c) ++j;
            const int m = j - s;
            if (exact ? m == count : m >= count) {
                const int before = codePointBefore(_t, s);
                bool closes = before >= 0 && !(before < 0x10000 && isSpaceSet(char16_t(before)));
                if (closes && c == u'_') {
                    const int after = codePointAt(_t, j);
                    closes = after < 0 || (after < 0x10000 && isSpaceSet(char16_t(after))) ||
                             isUnicodePunctuation(after);
                }
                if (closes) return s;
            }
            continue;
        }
        ++j;
    }
    _failedFrom[key] = std::min(_failedFrom[key], from);
    return -1;
}

std::optional<Reference> Parser::_resolveReference(int i) {
    const int j = _bracketPair(i);
    if (j < 0) return std::nullopt;
    if (j + 1 < _n && _t[j + 1] == u'[') {
        const int j2 = _bracketPair(j + 1);
        if (j2 >= 0) {
            QStringView label = _t.mid(j + 2, j2 - j - 2);
            if (isBlank(label)) label = _t.mid(i + 1, j - i - 1);
            auto def = _defs.link(label);
            if (!def) return std::nullopt;
            return Reference{*def, j, j2 + 1};
        }
    }
    const QStringView text = _t.mid(i + 1, j - i - 1);
    if (isBlank(text) || text.startsWith(u'^')) return std::nullopt;
    bool nonDigit = false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            nonDigit = true;
            break;
        }
    }
    if (!nonDigit) return std::nullopt;
    auto def = _defs.link(text);
    if (!def) return std::nullopt;
    return Reference{*def, j, j + 1};
}

int Parser::_tryImage(int i) {
    const int j = _bracketPair(i + 1);
    if (j < 0 || j + 1 >= _n || _t[j + 1] != u'(') return -1;
    const int r = _parenPair(j + 1);
    if (r < 0) return -1;
    const QStringView alt = _t.mid(i + 2, j - i - 2);
    const auto target = parseLinkTarget(_t.mid(j + 2, r - j - 2));
    const ImageSize size = parseImageSize(alt);
    _addNode(MdImage{target ? target->url : QString(), _copy(alt), size.width, size.height});
    return r + 1;
}

int Parser::_tryReferenceImage(int i) {
    auto ref = _resolveReference(i + 1);
    if (!ref) return -1;
    const QStringView alt = _t.mid(i + 2, ref->close - i - 2);
    const ImageSize size = parseImageSize(alt);
    _addNode(MdImage{ref->definition.url, _copy(alt), size.width, size.height});
    return ref->next;
}

int Parser::_tryLink(int i) {
    const int j = _bracketPair(i);
    if (j < 0 || j + 1 >= _n || _t[j + 1] != u'(') return -1;
    const int r = _parenPair(j + 1);
    if (r < 0) return -1;
    const auto target = parseLinkTarget(_t.mid(j + 2, r - j - 2));
    const NodeId link = _addNode(MdLink{target ? target->url : QString()});
    _nested(link, i + 1, j);
    return r + 1;
}

int Parser::_tryReferenceLink(int i) {
    auto ref = _resolveReference(i);
    if (!ref) return -1;
    const NodeId link = _addNode(MdLink{ref->definition.url});
    _nested(link, i + 1, ref->close);
    return ref->next;
}

int Parser::_tryFootnoteReference(int i) {
    if (i + 1 >= _n || _t[i + 1] != u'^') return -1;
    const int j = _bracketPair(i);
    if (j < i + 3) return -1;
    const QStringView label = _t.mid(i + 2, j - i - 2);
    for (QChar c : label) {
        if (isSpaceSet(c.unicode())) return -1;
    }
    const auto number = _defs.footnote(label);
    if (!number) return -1;
    _addNode(MdFootnoteReference{*number});
    return j + 1;
}

int Parser::_trySourceTag(int i) {
    int k = i + 1;
    while (k < _n && _t[k] >= u'0' && _t[k] <= u'9') ++k;
    if (k == i + 1 || k >= _n || _t[k] != u']') return -1;
    const QStringView digits = _t.mid(i + 1, k - i - 1);
    const auto def = _defs.link(digits);
    _addNode(MdSourceTag{_copy(digits), def ? std::optional<QString>(def->url) : std::nullopt});
    return k + 1;
}

int Parser::_emphasis(int i) {
    const char16_t c = _t[i].unicode();
    // A run that failed to open is retried one character later; its end is known already.
    if (!(c == _runChar && i > _runStart && i < _runEnd)) {
        _runStart = i;
        _runChar = c;
        _runEnd = i;
        while (_runEnd < _n && _t[_runEnd] == c) ++_runEnd;
    }
    const int end = _runEnd;
    const int n = end - i;
    const int after = codePointAt(_t, end);
    bool canOpen = after >= 0 && !(after < 0x10000 && isSpaceSet(char16_t(after)));
    if (canOpen && c == u'_') {
        const int before = codePointBefore(_t, i);
        if (before >= 0 && !(before < 0x10000 && isSpaceSet(char16_t(before))) &&
            !isUnicodePunctuation(before)) {
            canOpen = false;
        }
        if (canOpen && _insideBareUrl(i)) canOpen = false;
    }
    if (!canOpen) return -1;
    if (n >= 3) {
        const int k = _findCloser(end, c, 3, false);
        if (k >= 0 && !isBlank(_t.mid(i + 3, k - i - 3))) {
            const NodeId bold = _addNode(MdBold{});
            const NodeId italic = bold == kNoNode ? kNoNode : _doc.append(bold, MdItalic{});
            _nested(italic, i + 3, k);
            return k + 3;
        }
    } else if (n == 2) {
        const int k = _findCloser(i + 2, c, 2, false);
        if (k >= 0 && !isBlank(_t.mid(i + 2, k - i - 2))) {
            _nested(_addNode(MdBold{}), i + 2, k);
            return k + 2;
        }
    } else {
        const int k = _findCloser(i + 1, c, 1, true);
        if (k >= 0 && !isBlank(_t.mid(i + 1, k - i - 1))) {
            _nested(_addNode(MdItalic{}), i + 1, k);
            return k + 1;
        }
    }
    return -1;
}

void Parser::run(int firstTrigger) {
    int i = firstTrigger;
    if (i > 0) _appendSource(0, i);
    while (i < _n) {
        if (!isTriggerAt(_t, i)) {
            const int k = nextTrigger(_t, i + 1);
            _appendSource(i, k);
            i = k;
            continue;
        }
        const QChar c = _t[i];
        const QChar next = i + 1 < _n ? _t[i + 1] : QChar();
        int r = -1;
        switch (c.unicode()) {
            case u'!':
                if (next == u'[' && _bracketPair(i + 1) >= 0) {
                    r = _tryImage(i);
                    if (r < 0) r = _tryReferenceImage(i);
                }
                break;
            case u'[':
                // Links and footnote references need the bracket's pair; a source tag does not.
                if (_bracketPair(i) >= 0) {
                    r = _tryLink(i);
                    if (r < 0) r = _tryReferenceLink(i);
                    if (r < 0) r = _tryFootnoteReference(i);
                }
                if (r < 0) r = _trySourceTag(i);
                break;
            case u'*':
            case u'_':
                r = _emphasis(i);
                break;
            case u'~':
                if (next == u'~') {
                    const int k = _strike.find(i + 2);
                    if (k >= 0) {
                        _nested(_addNode(MdStrike{}), i + 2, k);
                        r = k + 2;
                    }
                }
                break;
            case u'`': {
                if (auto span = _spans.at(i)) {
                    const QStringView raw = _t.mid(i + span->run, span->close - i - span->run);
                    // Without a line feed the content is a stretch of the source.
                    _addNode(
                        MdInlineCode{raw.contains(u'\n') ? codeSpanContent(raw) : _copy(codeSpanText(raw))});
                    r = span->close + span->run;
                } else {
                    int k = i;
                    while (k < _n && _t[k] == u'`') ++k;
                    _appendSource(i, k);
                    r = k;
                }
                break;
            }
            case u'<':
                if (startsWithText(_t.mid(i), u"<u>")) {
                    const int k = _underlineEnd.find(i + 3);
                    if (k >= 0) {
                        _nested(_addNode(MdUnderline{}), i + 3, k);
                        r = k + 4;
                    }
                } else if (startsWithText(_t.mid(i), u"<!--")) {
                    const int k = _commentEnd.find(i + 4);
                    if (k >= 0) r = k + 3;
                }
                break;
            case u'\\':
                if (next == u'[') {
                    const int k = _displayEnd.find(i + 2);
                    if (k >= 0) {
                        _addNode(MdBlockLatex{_copy(trimmed(_t.mid(i + 2, k - i - 2)))});
                        r = k + 2;
                        break;
                    }
                } else if (next == u'(') {
                    const int k = _inlineEnd.find(i + 2);
                    if (k >= 0) {
                        _addNode(MdInlineLatex{_copy(trimmed(_t.mid(i + 2, k - i - 2)))});
                        r = k + 2;
                        break;
                    }
                }
                if (i + 1 < _n) {
                    if (next == u'\n') {
                        _appendSource(i + 1, i + 2);  // the line feed itself
                        r = i + 2;
                    } else if (isAsciiPunctuation(next.unicode()) && next != u'(' && next != u')' &&
                               next != u'[' && next != u']') {
                        _appendSource(i + 1, i + 2);
                        r = i + 2;
                    }
                }
                break;
            case u'&':
                if (!_insideBareUrl(i)) {
                    if (auto e = entityAt(_t, i)) {
                        _appendOther(e->replacement);
                        r = e->next;
                    }
                }
                break;
            default:
                break;
        }
        if (r < 0) {
            _appendSource(i, i + 1);
            ++i;
        } else {
            i = r;
        }
    }
    _flush();
}

}  // namespace

ImageSize parseImageSize(QStringView alt) {
    const QStringView t = trimmed(alt);
    const qsizetype x = t.indexOf(u'x');
    if (x < 0) return {};
    const QStringView a = t.first(x), b = t.mid(x + 1);
    auto digits = [](QStringView s) {
        for (QChar c : s) {
            if (c < u'0' || c > u'9') return false;
        }
        return true;
    };
    if (!digits(a) || !digits(b) || (a.isEmpty() && b.isEmpty())) return {};
    ImageSize s;
    if (!a.isEmpty()) s.width = a.toDouble();
    if (!b.isEmpty()) s.height = b.toDouble();
    return s;
}

void parseInline(QStringView text, const MarkdownDefinitions& definitions, MdDocument& document,
                 NodeId parent, int depth) {
    parseInlineWith(text, definitions, document, parent, depth, nullptr);
}

namespace {

void parseInlineWith(QStringView text, const MarkdownDefinitions& definitions, MdDocument& document,
                     NodeId parent, int depth, PairTables* shared) {
    if (text.isEmpty() || parent == kNoNode) return;
    const int first = depth < limits::kMaxInlineDepth ? nextTrigger(text, 0) : int(text.size());
    if (first >= text.size()) {
        document.append(parent, MdText{document.sharedText(text)});
        return;
    }
    Parser(text, definitions, document, parent, depth, shared).run(first);
}

}  // namespace

}  // namespace tovik::markdown
