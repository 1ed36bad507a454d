/*
 * Rewrites a parsed JavaScript pattern as a PCRE2 pattern, spelling out in classes and lookarounds
 * what the two dialects read differently. A tree walk calls enter() and exit() on one emitter,
 * which appends to a single output string; openings are written on the way down, closings and
 * quantifiers on the way up, since PCRE2 wants a quantifier after its atom. The emitter also
 * numbers the captures and adds hidden groups, whose nesting goes into the result so the matcher
 * can drop captures left from earlier iterations. Flag parsing and printing sit beside it.
 */
#include "platform/regex/regex_translate_p.h"

#include "platform/regex/case_table_p.h"
#include "platform/regex/char_sets.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace tovik::regex_detail {

// Works on a local copy and assigns *out only on success, so a rejected text such as "gg" or "x"
// leaves the caller's flags as they were. Empty text succeeds with every flag off.
bool parseFlags(QStringView text, RegexFlags* out) {
    RegexFlags f;
    for (QChar c : text) {
        bool* slot = nullptr;
        switch (c.unicode()) {
            case u'd':
                slot = &f.hasIndices;
                break;
            case u'g':
                slot = &f.global;
                break;
            case u'i':
                slot = &f.ignoreCase;
                break;
            case u'm':
                slot = &f.multiline;
                break;
            case u's':
                slot = &f.dotAll;
                break;
            case u'u':
                slot = &f.unicode;
                break;
            case u'y':
                slot = &f.sticky;
                break;
            default:
                return false;
        }
        // The slot is already true when the same letter came earlier in the text, which JS treats
        // as an error.
        if (*slot) return false;
        *slot = true;
    }
    *out = f;
    return true;
}

// The fixed order of the tests gives the canonical text whatever order was parsed: "yig" comes
// back as "giy".
QString flagsText(const RegexFlags& f) {
    QString s;
    if (f.hasIndices) s += u'd';
    if (f.global) s += u'g';
    if (f.ignoreCase) s += u'i';
    if (f.multiline) s += u'm';
    if (f.dotAll) s += u's';
    if (f.unicode) s += u'u';
    if (f.sticky) s += u'y';
    return s;
}

namespace {

using regex::CodeRange;
using regex::isSurrogate;

// PCRE2 in UTF mode refuses surrogate code points; the matcher hands it lone surrogates as U+FFFF.
constexpr char32_t kSurrogateStandIn = 0xFFFF;

// The line terminators of JS, for '.', '^' and '$'.
const char16_t* const kNotLineTerminator = u"[^\\x{a}\\x{d}\\x{2028}\\x{2029}]";

template <size_t N>
std::vector<CodeRange> toVector(const std::array<CodeRange, N>& a) {
    return std::vector<CodeRange>(a.begin(), a.end());
}

// Complement of sorted, disjoint ranges within [0, max].
std::vector<CodeRange> complement(const std::vector<CodeRange>& set, char32_t max) {
    std::vector<CodeRange> out;
    char32_t next = 0;
    for (const CodeRange& r : set) {
        // Skipping the push when r.lo equals next avoids an empty range, and also keeps r.lo - 1
        // from wrapping when a set starts at 0. For the digits 30-39 (hex) and max FFFF the result
        // is 0-2F and 3A-FFFF.
        if (r.lo > next) out.push_back({next, r.lo - 1});
        next = r.hi + 1;
    }
    // A set that reaches max leaves next at max + 1, so no tail is added.
    if (next <= max) out.push_back({next, max});
    return out;
}

// The closing brace ends the number, so a literal digit written next cannot be read as part of it.
void appendHex(QString& out, char32_t c) {
    out += u"\\x{";
    out += QString::number(uint(c), 16);
    out += u'}';
}

// Writes the tree as PCRE2 text in one enter/exit walk.
class Emitter {
  public:
    Emitter(const regex::PatternTree& tree, const RegexFlags& flags) : _tree(tree), _f(flags) {}

    Translation run() {
        Translation t;
        if (!_tree.isValid()) {
            t.error = _tree.errorString();
            t.errorOffset = _tree.errorOffset();
            return t;
        }
        // Sized up front because wrapRepeatedGroup() indexes it by capture number minus one;
        // _hiddenParent instead grows by one with each hidden group.
        _captureParent.assign(std::size_t(_tree.captureCount()), -1);
        regex::PatternWalker w(_tree, _tree.root());
        for (auto e = w.next(); e != regex::PatternWalker::Event::done; e = w.next()) {
            if (e == regex::PatternWalker::Event::enter)
                enter(w.current());
            else
                exit(w.current());
        }
        t.ok = true;
        // The members are moved out here, so an Emitter serves for one run().
        t.pcre = std::move(_out);
        t.captureCount = _tree.captureCount();
        t.groupNames = _tree.groupNames();
        t.captureParent = std::move(_captureParent);
        t.hiddenParent = std::move(_hiddenParent);
        return t;
    }

  private:
    // A repeated group, from its start in the output.
    struct Repeated {
        // Offset where the opening of a hidden group may have to be inserted. It stays valid while
        // inner groups are wrapped, because their insertions lie further right, after the outer
        // group's own opening text.
        qsizetype outAt;
        int capturesBefore;
        int hiddenBefore;
    };

    // Held by reference: the tree must outlive the emitter.
    const regex::PatternTree& _tree;
    RegexFlags _f;
    QString _out;
    int _seenCaptures = 0;
    int _hidden = 0;
    std::vector<int> _captureParent;  // per capture: innermost hidden group, or -1
    std::vector<int> _hiddenParent;
    std::vector<Repeated> _repeated;

    char32_t maxChar() const { return _f.unicode ? 0x10FFFF : 0xFFFF; }
    // Whether case folding is spelled out in the pattern text. This covers i without u, where JS
    // compares single code units by their upper-case form, which is not PCRE2's own caseless rule.
    bool folding() const { return _f.ignoreCase && !_f.unicode; }
    // Turns dotall on just for this dot, so the atom takes line terminators whatever options the
    // pattern is compiled with.
    QString anyChar() const { return QStringLiteral("(?s:.)"); }

    std::vector<CodeRange> wordRanges() const {
        // With i and u together JS widens \w, since U+017F and U+212A fold to s and k.
        return _f.ignoreCase && _f.unicode ? toVector(regex::kWordRangesUnicodeIgnoreCase)
                                           : toVector(regex::kWordRanges);
    }

    std::vector<CodeRange> rangesOf(regex::ClassEscape e) const {
        switch (e) {
            case regex::ClassEscape::digit:
                return toVector(regex::kDigitRanges);
            case regex::ClassEscape::notDigit:
                return complement(toVector(regex::kDigitRanges), maxChar());
            case regex::ClassEscape::space:
                return toVector(regex::kSpaceRanges);
            case regex::ClassEscape::notSpace:
                return complement(toVector(regex::kSpaceRanges), maxChar());
            case regex::ClassEscape::word:
                return wordRanges();
            case regex::ClassEscape::notWord:
                return complement(wordRanges(), maxChar());
            case regex::ClassEscape::property:
            case regex::ClassEscape::notProperty:
                // Properties have no range list here. Both callers test for them first and use
                // propertyText(), so the empty result below is not reached for them.
                break;
        }
        return {};
    }

    static QString propertyText(const regex::CharacterClassEscape& e) {
        return (e.escape == regex::ClassEscape::notProperty ? QStringLiteral("\\P{")
                                                            : QStringLiteral("\\p{")) +
               e.property + u'}';
    }

    // A single character as a PCRE2 atom or class member; letters and digits as they are, every
    // other character as \x{..}.
    void emitChar(QString& out, char32_t c) const {
        if (_f.unicode && isSurrogate(c)) c = kSurrogateStandIn;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += QChar(char16_t(c));
        else
            appendHex(out, c);
    }

    void emitRange(QString& out, char32_t lo, char32_t hi) const {
        if (_f.unicode && hi >= 0xD800 && lo <= 0xDFFF) {
            if (lo < 0xD800) emitRange(out, lo, 0xD7FF);
            emitChar(out, kSurrogateStandIn);
            if (hi > 0xDFFF) emitRange(out, 0xE000, hi);
            return;
        }
        emitChar(out, lo);
        if (hi != lo) {
            out += u'-';
            emitChar(out, hi);
        }
    }

    void emitRanges(QString& out, const std::vector<CodeRange>& ranges) const {
        for (const CodeRange& r : ranges) emitRange(out, r.lo, r.hi);
    }

    // A literal outside a class; without u, i is done here, by the JS canonical case classes.
    void emitAtomChar(char32_t c) {
        if (!folding() || c > 0xFFFF) {
            emitChar(_out, c);
            return;
        }
        // All code units that share the canonical form of c, itself included. With i, k becomes
        // [Kk] and the Greek sigma a class of three; a character without case partners stays a
        // plain atom.
        const std::vector<char16_t> same = caseEquivalents(char16_t(c));
        if (same.size() == 1) {
            emitChar(_out, c);
            return;
        }
        _out += u'[';
        for (char16_t e : same) emitChar(_out, e);
        _out += u']';
    }

    void emitClass(std::vector<CodeRange> ranges, bool negated, const QString& properties) {
        // The closure must come before the negation is written: [^a] with i has to exclude both a
        // and A. It accepts unsorted and overlapping ranges, which enter() may pass.
        if (folding()) ranges = caseClosure(ranges);
        QString body;
        emitRanges(body, ranges);
        body += properties;
        // In JS [] matches nothing and [^] matches any character. Both need a form of their own,
        // because PCRE2 by default takes a ] right after the opening as a member of the class.
        if (body.isEmpty())
            _out += negated ? anyChar() : QStringLiteral("(?!)");
        else
            _out += (negated ? QStringLiteral("[^") : QStringLiteral("[")) + body + u']';
    }

    // Spelled with lookarounds over the JS word set instead of PCRE2's \b, whose idea of a word
    // character may differ. At either end of the subject the positive look fails and the negative
    // one holds, so a word character at index 0 has a boundary before it. The outer (?:...) keeps
    // the | from splitting the surrounding alternative.
    void emitWordBoundary(bool negated) {
        QString w = QStringLiteral("[");
        emitRanges(w, wordRanges());
        w += u']';
        _out += negated ? QStringLiteral("(?:(?<=%1)(?=%1)|(?<!%1)(?!%1))").arg(w)
                        : QStringLiteral("(?:(?<=%1)(?!%1)|(?<!%1)(?=%1))").arg(w);
    }

    // JS clears the captures inside a repeated group at each iteration; PCRE2 keeps the last value
    // each one took. A hidden group around the repeated one records its last iteration, and the
    // matcher drops inner captures that lie outside it.
    void wrapRepeatedGroup(const Repeated& group) {
        // Without captures inside there is nothing to clear, so the group needs no wrapper.
        if (group.capturesBefore == _seenCaptures) return;
        const int h = _hidden++;
        _hiddenParent.push_back(-1);
        // Inner repeats are wrapped first, so an entry already set names a closer hidden group and
        // must stay. In ((a)*b)* the inner repeat makes h0 the parent of capture 2; the outer one
        // then makes h1 the parent of capture 1 and of h0.
        for (int c = group.capturesBefore; c < _seenCaptures; ++c)
            if (_captureParent[size_t(c)] < 0) _captureParent[size_t(c)] = h;
        for (int k = group.hiddenBefore; k < h; ++k)
            if (_hiddenParent[size_t(k)] < 0) _hiddenParent[size_t(k)] = h;
        _out.insert(group.outAt, QStringLiteral("(?<h%1>").arg(h));
        _out += u')';
    }

    bool repeatsGroup(const regex::PatternNode& quantifier) const {
        return _tree.node(quantifier.firstChild).is<regex::Group>();
    }

    void enter(const regex::PatternNode& n) {
        using namespace regex;
        if (n.is<Alternative>()) {
            // The first alternative has no previous sibling, so the bar goes between branches; an
            // empty last branch still gets its bar, as in a|.
            if (n.previous != kNoNode) _out += u'|';
        } else if (n.is<Group>()) {
            const Group& g = n.as<Group>();
            switch (g.kind) {
                case GroupKind::capture:
                    // Entering nodes in source order numbers captures by their opening
                    // parenthesis, as JS does, so g1, g2 and so on agree with the numbers used in
                    // backreferences.
                    _out += QStringLiteral("(?<g%1>").arg(++_seenCaptures);
                    break;
                case GroupKind::nonCapture:
                    _out += u"(?:";
                    break;
                case GroupKind::lookahead:
                case GroupKind::negativeLookahead:
                    // Annex B lets a lookahead be quantified without u; the outer group takes it.
                    _out += _f.unicode ? u"(?" : u"(?:(?";
                    _out += g.kind == GroupKind::lookahead ? u'=' : u'!';
                    break;
                case GroupKind::lookbehind:
                    _out += u"(?<=";
                    break;
                case GroupKind::negativeLookbehind:
                    _out += u"(?<!";
                    break;
            }
        } else if (n.is<Quantifier>()) {
            // Recorded before the child group writes its opening, so a wrapper inserted at this
            // offset encloses the whole group. exit() pops under the same condition; the two must
            // stay paired.
            if (repeatsGroup(n)) _repeated.push_back({_out.size(), _seenCaptures, _hidden});
        } else if (n.is<Character>()) {
            emitAtomChar(n.as<Character>().value);
        } else if (n.is<Dot>()) {
            _out += _f.dotAll ? anyChar() : QString::fromUtf16(kNotLineTerminator);
        } else if (n.is<CharacterClass>()) {
            const CharacterClass& c = n.as<CharacterClass>();
            std::vector<CodeRange> ranges;
            QString properties;
            for (const ClassItem& item : c.items) {
                if (!item.isEscape) {
                    ranges.push_back({item.lo, item.hi});
                } else if (item.escape.escape == ClassEscape::property ||
                           item.escape.escape == ClassEscape::notProperty) {
                    properties += propertyText(item.escape);
                } else {
                    const std::vector<CodeRange> set = rangesOf(item.escape.escape);
                    ranges.insert(ranges.end(), set.begin(), set.end());
                }
            }
            emitClass(std::move(ranges), c.negated, properties);
        } else if (n.is<CharacterClassEscape>()) {
            const CharacterClassEscape& e = n.as<CharacterClassEscape>();
            if (e.escape == ClassEscape::property || e.escape == ClassEscape::notProperty)
                _out += propertyText(e);
            else
                emitClass(rangesOf(e.escape), false, QString());
        } else if (n.is<Assertion>()) {
            switch (n.as<Assertion>().kind) {
                case AssertionKind::lineStart:
                    // A double negative: the position must not follow a character that is no line
                    // terminator. It holds at the start of the subject and after a terminator, so
                    // in a, line feed, b it holds at 0 and 2 but not at 1.
                    _out += _f.multiline ? QStringLiteral("(?<!%1)").arg(QStringView(kNotLineTerminator))
                                         : QStringLiteral("\\A");
                    break;
                case AssertionKind::lineEnd:
                    // Without m, only the very end: never before a final line feed.
                    _out += _f.multiline ? QStringLiteral("(?!%1)").arg(QStringView(kNotLineTerminator))
                                         : QStringLiteral("\\z");
                    break;
                case AssertionKind::wordBoundary:
                case AssertionKind::notWordBoundary:
                    emitWordBoundary(n.as<Assertion>().kind == AssertionKind::notWordBoundary);
                    break;
            }
        } else if (n.is<Backreference>()) {
            // By name, since the hidden groups change PCRE2's numbers. Without u the pattern is
            // compiled case-sensitive; PCRE2's caseless compare stands in here.
            _out += (folding() ? QStringLiteral("(?i:\\k<g%1>)") : QStringLiteral("\\k<g%1>"))
                        .arg(n.as<Backreference>().group);
        }
    }

    void exit(const regex::PatternNode& n) {
        using namespace regex;
        if (n.is<Group>()) {
            const GroupKind k = n.as<Group>().kind;
            const bool lookahead = k == GroupKind::lookahead || k == GroupKind::negativeLookahead;
            // A lookahead without u was opened with two parentheses: (?=a)* is written as
            // (?:(?=a))*.
            _out += lookahead && !_f.unicode ? u"))" : u")";
        } else if (n.is<Quantifier>()) {
            if (repeatsGroup(n)) {
                // Must run before the quantifier is written, so that the quantifier applies to the
                // hidden group and each iteration records it anew.
                wrapRepeatedGroup(_repeated.back());
                _repeated.pop_back();
            }
            const Quantifier& q = n.as<Quantifier>();
            // Tested first because {1} also has max 1 and would otherwise turn into a question
            // mark. A negative max means no upper bound, giving {2,} for min 2, while equal bounds
            // give {2}.
            if (!q.braces) {
                _out += q.max == 1 ? u'?' : q.min == 1 ? u'+' : u'*';
            } else {
                _out += u'{' + QString::number(q.min);
                if (q.max < 0)
                    _out += u',';
                else if (q.max != q.min)
                    _out += u',' + QString::number(q.max);
                _out += u'}';
            }
            if (q.lazy) _out += u'?';
        }
    }
};

}  // namespace

Translation translate(const regex::PatternTree& tree, const RegexFlags& flags) {
    return Emitter(tree, flags).run();
}

Translation translate(QStringView pattern, const RegexFlags& flags) {
    // The temporary tree lives until the end of this full expression, which covers the emitter's
    // reference to it.
    return translate(regex::parsePattern(pattern, flags.unicode), flags);
}

}  // namespace tovik::regex_detail
