/*
 * Works out how much of a partly received Markdown answer can be displayed, changing at most the
 * last segment. visibleSegments wraps visibleTail, which shows a segment with an open fence in
 * full and otherwise examines only what follows its last ended fence. There completeOpenMath may
 * supply a closer for an open formula, and inlineSafeLength finds where half-written markup before
 * that formula starts. The caller's HoldState links successive calls: shownEnd raises a later cut
 * to the end an earlier call recorded.
 */
#include "kiv_markdown/streaming/hold_back.h"

#include "kiv_markdown/plusparse/scanner.h"
#include "platform/text/ascii.h"

namespace tovik::markdown {

namespace {

// "\\(?:begin|end)\{[^}]*$": the first such opener with no "}" after its brace.
int partialEnvironmentStart(QStringView s) {
    // An opener is unclosed when its brace lies past the last closing brace of s. In
    // "\begin{a}\begin{b" that closing brace is at 8 and the second opener's brace at 15, so 9 is
    // returned.
    const qsizetype lastBrace = s.lastIndexOf(u'}');
    int best = -1;
    for (QStringView needle : {QStringView(u"\\begin{"), QStringView(u"\\end{")}) {
        for (qsizetype k = s.indexOf(needle); k >= 0; k = s.indexOf(needle, k + 1)) {
            if (k + needle.size() - 1 > lastBrace) {
                if (best < 0 || k < best) best = int(k);
                break;
            }
        }
    }
    return best;
}

// "\\[a-zA-Z]*$".
int partialCommandStart(QStringView s) {
    // "x+\fra" gives 2, while a non-letter after the backslash, as in "\frac{", shows that the
    // name is finished and gives -1.
    const qsizetype b = s.lastIndexOf(u'\\');
    if (b < 0) return -1;
    for (qsizetype k = b + 1; k < s.size(); ++k) {
        if (!text::isAsciiLetter(s[k])) return -1;
    }
    return int(b);
}

QString withoutPartialTail(QStringView body) {
    QString s = body.toString();
    // The environment goes first because cutting it can expose a command name at the new end:
    // "x\alpha\begin{al" becomes "x\alpha" and then "x".
    if (const int e = partialEnvironmentStart(s); e >= 0) s.truncate(e);
    if (const int c = partialCommandStart(s); c >= 0) s.truncate(c);
    return s;
}

std::optional<MathCompletion> open(QStringView text, int start, int bodyStart, QStringView opener,
                                   QStringView closer) {
    const QString body = withoutPartialTail(text.mid(bodyStart));
    if (isBlank(body)) return std::nullopt;
    // The space keeps a backslash left at the end of the body apart from the closer: a row break
    // "\\" loses only its second backslash above, and the first would otherwise pair with the
    // closer's.
    return MathCompletion{opener.toString() + body + u' ' + closer.toString(), start};
}

}  // namespace

// Scans left to right, jumping over code spans and closed formulas, and stops at the first opener
// taken as an unfinished formula. The cut is relative to text, so a caller passing a slice must
// add the slice's offset. Dollar openers are completed with backslash delimiters.
std::optional<MathCompletion> completeOpenMath(QStringView text, bool dollarMath) {
    const int n = int(text.size());
    CodeSpanFinder spans(text);
    std::optional<DollarMathCloser> dollars;
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'`') {
            auto span = spans.at(i);
            // A backtick run without a partner may turn all that follows into code, so nothing
            // past it is completed.
            if (!span) return std::nullopt;
            i = span->close + span->run;
        } else if (c == u'\\' && i + 1 < n) {
            const QChar d = text[i + 1];
            if (d == u'(' || d == u'[') {
                const QStringView closer = d == u'(' ? QStringView(u"\\)") : QStringView(u"\\]");
                const qsizetype e = text.indexOf(closer, i + 2);
                if (e < 0) return open(text, i, i + 2, text.mid(i, 2), closer);
                i = int(e) + 2;
            } else {
                // Skipping both characters keeps an escaped dollar from opening a formula, and in
                // "\\(" the parenthesis is reached without a backslash.
                i += 2;
            }
        } else if (c == u'$' && dollarMath) {
            if (i + 1 < n && text[i + 1] == u'$') {
                const qsizetype e = text.indexOf(u"$$", i + 2);
                if (e < 0) return open(text, i, i + 2, u"\\[", u"\\]");
                i = int(e) + 2;
            } else if (i + 1 < n && (text::isAsciiDigit(text[i + 1]) || isSpaceSet(text[i + 1].unicode()))) {
                i += 1;
            } else {
                if (!dollars) dollars.emplace(text, true);
                const int e = dollars->find(i);
                if (e >= 0) {
                    i = e + 1;
                } else if (text.indexOf(u'\n', i) >= 0) {
                    // With a line break anywhere after it, an unclosed single dollar is read as
                    // plain text; only on the last line does it count as a formula still being
                    // typed.
                    i += 1;
                } else {
                    return open(text, i, i + 1, u"\\(", u"\\)");
                }
            }
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

namespace {

// Blanks the stars of bullets and rules so that the later counts see emphasis only. They become
// spaces instead of being removed, since the caller uses positions in the result as positions in
// the source: "* a *b" keeps its length and its second star at 4.
QString maskLineMarkers(QString s) {
    if (!s.contains(u'*')) return s;
    const qsizetype n = s.size();
    qsizetype start = 0;
    while (start <= n) {
        qsizetype end = s.indexOf(u'\n', start);
        if (end < 0) end = n;
        qsizetype i = start;
        while (i < end && (s[i] == u' ' || s[i] == u'\t')) ++i;
        if (i < end && s[i] == u'*') {
            if (i + 1 < end && (s[i + 1] == u' ' || s[i + 1] == u'\t')) {
                s[i] = u' ';
            } else {
                int marks = 0;
                bool onlyRule = true;
                for (qsizetype k = i; k < end; ++k) {
                    const QChar c = s[k];
                    if (c == u'*' || c == u'-' || c == u'_') {
                        ++marks;
                    } else if (c != u' ' && c != u'\t') {
                        onlyRule = false;
                        break;
                    }
                }
                // Two marks do not make a rule, so a line holding just "**" stays as it is and can
                // still count as the start of bold text.
                if (onlyRule && marks > 2) {
                    for (qsizetype k = i; k < end; ++k) s[k] = u' ';
                }
            }
        }
        start = end + 1;
    }
    return s;
}

// Double stars are stepped over, so "***a" has one single star, at 2. In "*a* *b" the singles at
// 0, 2 and 4 make an odd count and 4 is returned.
int lastUnpairedStar(QStringView s) {
    int count = 0, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != u'*') continue;
        if (i + 1 < s.size() && s[i + 1] == u'*') {
            ++i;
            continue;
        }
        ++count;
        last = i;
    }
    return count % 2 ? last : -1;
}

// A negative value stands for the edge of the text. It is weak but not a space, which lets the
// last underscore of "_a_" close at the end of the text.
bool weak(int cp) {
    return cp < 0 || (cp < 0x10000 && isSpaceSet(char16_t(cp))) || isUnicodePunctuation(cp);
}
bool space(int cp) {
    return cp >= 0 && cp < 0x10000 && isSpaceSet(char16_t(cp));
}

// Keeps the first run that can open until a run that can close clears it, whatever their lengths.
// Underscores inside a word do neither: "snake_case" gives -1, "_a b" gives 0.
int lastOpenUnderscore(QStringView s) {
    if (!s.contains(u'_')) return -1;
    int result = -1;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        if (s[i] != u'_' || (i > 0 && s[i - 1] == u'\\')) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && s[i] == u'_') ++i;
        const int before = codePointBefore(s, start), after = codePointAt(s, i);
        if (result < 0) {
            if (after >= 0 && !space(after) && weak(before)) result = start;
        } else if (before >= 0 && !space(before) && weak(after)) {
            result = -1;
        }
    }
    return result;
}

// Line breaks reset the search, so only a dollar on the last line can be returned. A dollar before
// a digit neither opens nor closes, which leaves "$5" alone; "$x$ and $y" opens at 0, closes at 2
// and returns 8.
int lastUnpairedDollar(QStringView s) {
    int result = -1;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\n') {
            result = -1;
            continue;
        }
        if (c != u'$') continue;
        if (i > 0 && s[i - 1] == u'\\') continue;
        if (i + 1 < n && s[i + 1] == u'$') {
            ++i;
            continue;
        }
        const int b = i > 0 ? s[i - 1].unicode() : -1;
        const int a = i + 1 < n ? s[i + 1].unicode() : -1;
        const bool aDigit = a >= u'0' && a <= u'9';
        if (result >= 0) {
            if (i != result + 1 && b >= 0 && !space(b) && !aDigit) result = -1;
        } else if (!aDigit && (a < 0 || !space(a))) {
            // Also reached by a dollar at the very end, as what follows it is not known yet.
            result = i;
        }
    }
    return result;
}

bool isPatternSpaceAt(QStringView s, int i) {
    return i < s.size() && isPatternSpace(s[i].unicode());
}

// "^\s*(?:\d{1,9}[.)]|[-*+])(?:\s+\[[ xX]?\]?)?\s*$"
bool isBareListMarker(QStringView s) {
    int i = 0;
    const int n = int(s.size());
    while (isPatternSpaceAt(s, i)) ++i;
    int d = i;
    while (d < n && text::isAsciiDigit(s[d])) ++d;
    if (d > i) {
        if (d - i > 9 || d >= n || (s[d] != u'.' && s[d] != u')')) return false;
        i = d + 1;
    } else if (i < n && (s[i] == u'-' || s[i] == u'*' || s[i] == u'+')) {
        ++i;
    } else {
        return false;
    }
    int k = i;
    while (isPatternSpaceAt(s, k)) ++k;
    if (k > i && k < n && s[k] == u'[') {
        ++k;
        if (k < n && (s[k] == u' ' || s[k] == u'x' || s[k] == u'X')) ++k;
        if (k < n && s[k] == u']') ++k;
        i = k;
    }
    while (isPatternSpaceAt(s, i)) ++i;
    return i == n;
}

// "^\s*(?:\d{1,9}[.)]?|[*+])$"
bool isPartialListMarker(QStringView s) {
    int i = 0;
    const int n = int(s.size());
    while (isPatternSpaceAt(s, i)) ++i;
    int d = i;
    while (d < n && text::isAsciiDigit(s[d])) ++d;
    if (d > i) {
        if (d - i > 9) return false;
        if (d < n && (s[d] == u'.' || s[d] == u')')) ++d;
        return d == n;
    }
    return i + 1 == n && (s[i] == u'*' || s[i] == u'+');
}

// "^\|[\s|:\-]*$"
bool isPartialTableSeparator(QStringView s) {
    if (!s.startsWith(u'|')) return false;
    for (qsizetype k = 1; k < s.size(); ++k) {
        const QChar c = s[k];
        if (!(isPatternSpace(c.unicode()) || c == u'|' || c == u':' || c == u'-')) return false;
    }
    return true;
}

// "^ {0,3}\[[^\]]+\](?::|$)"
bool isDefinitionStart(QStringView s) {
    int i = 0;
    while (i < 3 && i < s.size() && s[i] == u' ') ++i;
    if (i >= s.size() || s[i] != u'[') return false;
    const qsizetype close = s.indexOf(u']', i + 1);
    if (close < 0 || close == i + 1) return false;
    return close + 1 == s.size() || s[close + 1] == u':';
}

// "(\\|</?u?|<!-?)$": the start of the leftmost match.
int partialTrailingOpenerStart(QStringView s) {
    const int n = int(s.size());
    int best = -1;
    auto consider = [&](QStringView suffix) {
        if (s.endsWith(suffix)) {
            const int start = n - int(suffix.size());
            if (best < 0 || start < best) best = start;
        }
    };
    for (const char16_t* suffix : {u"\\", u"<", u"</", u"<u", u"</u", u"<!", u"<!-"}) consider(suffix);
    return best;
}

}  // namespace

// Each check proposes the position where unfinished markup starts, and cutAt keeps the smallest.
// An opener further from the end than 48 characters, or 160 for links, formulas and table rows
// among others, no longer causes a cut, so a stray star cannot hold back a long answer for good.
int inlineSafeLength(QStringView text, bool dollarMath) {
    const int n = int(text.size());
    int safe = n;
    auto nearEnd = [n](int p) { return n - p <= 48; };
    auto within = [n](int p) { return n - p <= 160; };
    auto cutAt = [&safe](int p) {
        if (p >= 0 && p < safe) safe = p;
    };

    QString masked;
    masked.reserve(n);
    CodeSpanFinder spans(text);
    for (int i = 0; i < n;) {
        if (text[i] == u'`') {
            auto span = spans.at(i);
            if (!span) {
                if (nearEnd(i)) cutAt(i);
                // The masked copy ends at the unpaired backtick, so the checks on it see nothing
                // that may turn out to be code.
                break;
            }
            const int end = span->close + span->run;
            // As many spaces as the span has characters keep an index into masked valid as an
            // index into text.
            masked += QString(end - i, u' ');
            i = end;
        } else {
            masked += text[i];
            ++i;
        }
    }
    masked = maskLineMarkers(std::move(masked));
    const QStringView m = masked;

    for (QStringView token : {QStringView(u"**"), QStringView(u"~~"), QStringView(u"$$")}) {
        int count = 0, last = -1;
        for (qsizetype k = m.indexOf(token); k >= 0; k = m.indexOf(token, k + token.size())) {
            ++count;
            last = int(k);
        }
        // An odd count leaves the last token without a partner: "**a** **b" has three, the last at
        // 6.
        if (count % 2 && nearEnd(last)) cutAt(last);
    }
    if (const int p = lastUnpairedStar(m); p >= 0 && nearEnd(p)) cutAt(p);
    if (const int p = lastOpenUnderscore(m); p >= 0 && nearEnd(p)) cutAt(p);
    static constexpr std::pair<const char16_t*, const char16_t*> kPairs[] = {
        {u"\\(", u"\\)"}, {u"\\[", u"\\]"}, {u"<u>", u"</u>"}, {u"<!--", u"-->"}};
    for (const auto& [o, c] : kPairs) {
        const qsizetype k = m.lastIndexOf(QStringView(o));
        if (k >= 0 && m.indexOf(QStringView(c), k + QStringView(o).size()) < 0 && within(int(k)))
            cutAt(int(k));
    }
    // Held while the label lacks its bracket or an opened target lacks its parenthesis: "see
    // [a](b" is cut at 4.
    if (const qsizetype b = m.lastIndexOf(u'['); b >= 0 && within(int(b))) {
        const qsizetype e = m.indexOf(u']', b);
        if (e < 0) {
            cutAt(int(b));
        } else if (e + 1 < m.size() && m[e + 1] == u'(' && m.indexOf(u')', e + 1) < 0) {
            cutAt(int(b));
        }
    }
    const qsizetype lastNl = text.lastIndexOf(u'\n');
    const int ls = lastNl < 0 ? 0 : int(lastNl) + 1;
    const QStringView lastLine = text.mid(ls);
    if (trimmedLeft(lastLine).startsWith(u'|')) {
        int candidate = ls;
        // A header row becomes a table only with its separator, so both are held while the
        // separator may be incomplete: for "|a|b|" followed by "|--" the candidate moves from 6 to
        // 0. Requiring lastNl of at least 1 keeps the search start from being -1, which Qt counts
        // from the end.
        if (lastNl >= 1 && isPartialTableSeparator(trimmed(lastLine))) {
            const qsizetype prevNl = text.lastIndexOf(u'\n', lastNl - 1);
            const int ps = prevNl < 0 ? 0 : int(prevNl) + 1;
            if (trimmedLeft(text.mid(ps, lastNl - ps)).startsWith(u'|')) candidate = ps;
        }
        if (within(candidate)) cutAt(candidate);
    }
    if (dollarMath) {
        if (const int p = lastUnpairedDollar(m); p >= 0 && within(p)) cutAt(p);
    }
    // Shown too early, such a line would turn the text above it into a heading, though more
    // characters could still make it something else.
    if (lastNl >= 0 && setextUnderlineLevel(lastLine) && nearEnd(ls)) cutAt(ls);
    if (isDefinitionStart(lastLine) && within(ls)) cutAt(ls);
    if (lastNl >= 0 && isPartialListMarker(lastLine) && nearEnd(ls)) cutAt(ls);
    if (const int p = partialTrailingOpenerStart(text); p >= 0 && nearEnd(p)) cutAt(p);

    if (safe == 0 || safe >= n) return safe;
    // A cut that leaves a bare list marker on its line moves back to the line's start, so no empty
    // item appears: for "text" followed by "- **bo" the cut at 7 becomes 5. A marker on the first
    // line stays.
    const qsizetype nl = text.lastIndexOf(u'\n', safe - 1);
    const int s = nl < 0 ? 0 : int(nl) + 1;
    if (s > 0 && isBareListMarker(text.mid(s, safe - s))) return s;
    return safe;
}

bool hasOpenFence(QStringView segment) {
    return openFenceAfter(splitLines(segment)).has_value();
}

// Gives the offset just past the last fence that ended, or 0 if none did. A line quoted less
// deeply than the fence ends it without a closing line, and that same line may open the next one.
int afterLastFence(QStringView segment) {
    const auto lines = splitLines(segment);
    int result = 0;
    int lineStart = 0;
    std::optional<FenceResult> fence;
    int fenceDepth = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        QStringView rest;
        const int depth = quoteDepth(lines[k], &rest);
        if (!fence || depth < fenceDepth) {
            if (fence) result = lineStart;
            fence = fenceOpen(rest);
            fenceDepth = depth;
        } else if (closesFence(trimmed(rest), *fence)) {
            result = k + 1 < lines.size() ? lineStart + int(lines[k].size()) + 1 : int(segment.size());
            fence.reset();
        }
        lineStart += int(lines[k].size()) + 1;
    }
    return result;
}

namespace {

// All segments but the last, then `last` unless it is blank.
VisibleTail replaceLast(const QStringList& segments, const QString& last, bool armHold) {
    VisibleTail out{int(segments.size()) - 1, std::nullopt, armHold};
    if (!isBlank(last)) out.last = last;
    return out;
}

}  // namespace

VisibleTail visibleTail(const QString& text, const QStringList& segments, HoldState& state) {
    const int all = int(segments.size());
    if (segments.isEmpty()) return {all, std::nullopt, false};
    const QString& last = segments.back();
    if (hasOpenFence(last)) return {all, std::nullopt, false};
    const int a = afterLastFence(last);
    std::optional<MathCompletion> math;
    // Starting after the last fence keeps delimiters inside its code from being taken for
    // formulas.
    if (state.grown) math = completeOpenMath(QStringView(last).mid(a), state.dollarMath);
    const int b = math ? a + math->cut : int(last.size());
    const bool hold = state.streaming && !state.holdReleased;
    if (!hold) {
        if (!math) return {all, std::nullopt, false};
        return replaceLast(segments, last.left(b) + math->text, false);
    }
    // A display formula that got no completion, such as a bare opener, hides its whole segment;
    // armHold lets the view's timer limit how long.
    if (!math && trimmedLeft(last).startsWith(u"\\[") && !last.contains(u"\\]")) {
        return {all - 1, std::nullopt, true};
    }
    int cut = a + inlineSafeLength(QStringView(last).mid(a, b - a), state.dollarMath);
    const qsizetype idx = text.lastIndexOf(last);
    if (idx >= 0) {
        // Both ends are compared in whole-text offsets: with the segment at 100, shownEnd 120 and
        // a cut of 15, the cut is raised to 20. It is then capped at b, because a completion
        // replaces everything from there on.
        if (cut < state.shownEnd - idx) cut = std::min<int>(int(last.size()), state.shownEnd - int(idx));
        cut = std::min(cut, b);
        state.shownEnd = int(idx) + cut;
    }
    // The completed formula is shown only if all text before it is; otherwise it is left out
    // together with the held tail.
    if (math && cut >= b) return replaceLast(segments, last.left(b) + math->text, false);
    if (cut >= last.size()) return {all, std::nullopt, false};
    return replaceLast(segments, last.left(cut), true);
}

VisibleSegments visibleSegments(const QString& text, const QStringList& segments, HoldState& state) {
    const VisibleTail tail = visibleTail(text, segments, state);
    if (tail.keep == segments.size() && !tail.last) return {segments, tail.armHold};
    QStringList shown = segments.mid(0, tail.keep);
    if (tail.last) shown.append(*tail.last);
    return {shown, tail.armHold};
}

}  // namespace tovik::markdown
