/*
 * Works out which code units a match of a pattern can begin with, as four words of ASCII bits plus
 * flags for everything above ASCII, the end of input and a required line start. Analysis walks the
 * pattern tree bottom-up and combine folds the results of a node's children into one Info, kept on
 * a stack until the parent is left. Each Info separates what a piece can consume first from the
 * condition it puts on the next code unit when it matches empty text, and sequence passes that
 * condition on to later terms. A construct that cannot be described widens the whole answer to
 * any().
 */
#include "kiv_highlight/src/engine/first_chars_p.h"

#include "platform/regex/char_sets.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <vector>

namespace tovik::highlight {

// lineStartOnly stays false, so intersecting with this set changes nothing; sequence relies on
// that for its starting filter.
FirstChars FirstChars::any() {
    FirstChars f;
    f.ascii.fill(0xFFFFFFFFu);
    f.nonAscii = true;
    f.atEnd = true;
    return f;
}

int FirstChars::asciiCount() const {
    int n = 0;
    for (auto w : ascii) n += std::popcount(w);
    return n;
}

// The upper bits of c pick the word and the lower five the bit: 'a' is 97, so word 3, bit 1. A
// negative c is ignored.
void FirstChars::add(int c) {
    if (c > 127) {
        nonAscii = true;
    } else if (c >= 0) {
        ascii[std::size_t(c) >> 5] |= 1u << (c & 31);
    }
}

// Clamped to ASCII, with the rest folded into one flag: 120 to 200 sets bits 120 to 127 and
// nonAscii.
void FirstChars::addRange(int low, int high) {
    for (int c = std::max(low, 0); c <= std::min(high, 127); ++c)
        ascii[std::size_t(c) >> 5] |= 1u << (c & 31);
    if (high > 127) nonAscii = true;
}

void FirstChars::addAll(const FirstChars& o) {
    // Has to run before the bits are merged, since isEmpty() must see the old contents. An empty
    // set has no say about line starts, so the other side's flag is taken; otherwise both sides
    // must require one: `^a|b` may begin anywhere.
    if (isEmpty()) {
        lineStartOnly = o.lineStartOnly;
    } else if (!o.isEmpty()) {
        lineStartOnly = lineStartOnly && o.lineStartOnly;
    }
    for (int k = 0; k < 4; ++k) ascii[std::size_t(k)] |= o.ascii[std::size_t(k)];
    nonAscii = nonAscii || o.nonAscii;
    atEnd = atEnd || o.atEnd;
}

FirstChars FirstChars::intersect(const FirstChars& o) const {
    FirstChars r;
    for (int k = 0; k < 4; ++k) r.ascii[std::size_t(k)] = ascii[std::size_t(k)] & o.ascii[std::size_t(k)];
    r.nonAscii = nonAscii && o.nonAscii;
    r.atEnd = atEnd && o.atEnd;
    // Both conditions apply at the same position, so a line start demanded by either side is
    // demanded by the result.
    r.lineStartOnly = lineStartOnly || o.lineStartOnly;
    return r;
}

// atEnd and lineStartOnly are dropped, and nonAscii is set whatever it was: one flag cannot tell
// which characters above ASCII were excluded.
FirstChars FirstChars::complementAscii() const {
    FirstChars r;
    for (int k = 0; k < 4; ++k) r.ascii[std::size_t(k)] = ~ascii[std::size_t(k)];
    r.nonAscii = true;
    return r;
}

namespace {

struct Info {
    FirstChars first;
    std::optional<FirstChars> passThrough;  // null: the piece always consumes a code unit
};

FirstChars fromRanges(std::span<const regex::CodeRange> ranges) {
    FirstChars f;
    for (const regex::CodeRange& r : ranges) f.addRange(int(r.lo), int(r.hi));
    return f;
}
FirstChars digitsSet() {
    return fromRanges(regex::kDigitRanges);
}
FirstChars wordSet(bool ci) {
    FirstChars f = fromRanges(regex::kWordRanges);
    // Ignoring case, the set is widened beyond ASCII, which can only cost an extra attempt, not
    // lose a match.
    f.nonAscii = ci;
    return f;
}
FirstChars spaceSet() {
    return fromRanges(regex::kSpaceRanges);
}
FirstChars lineEndSet() {
    FirstChars f = fromRanges(regex::kLineTerminatorRanges);
    f.atEnd = true;
    return f;
}
FirstChars dotSet() {
    FirstChars f = lineEndSet().complementAscii();
    return f;
}

// The sets of one pattern, built bottom-up in one walk over its tree.
class Analysis {
  public:
    Analysis(const regex::PatternTree& tree, bool ci) : _tree(tree), _ci(ci) {}

    FirstChars run() {
        std::vector<std::size_t> marks;
        regex::PatternWalker w(_tree, _tree.root());
        for (auto e = w.next(); e != regex::PatternWalker::Event::done; e = w.next()) {
            if (e == regex::PatternWalker::Event::enter) {
                marks.push_back(_results.size());
                continue;
            }
            // Everything above the mark belongs to this node's children. combine reads them in
            // place, so they are removed only after it has returned its own result by value.
            const std::size_t mark = marks.back();
            marks.pop_back();
            Info own = combine(w.current(), mark);
            if (_unknown) return FirstChars::any();
            _results.resize(mark);
            _results.push_back(std::move(own));
        }
        const Info& r = _results.back();
        FirstChars f = r.first;
        // A pattern that can match empty text also succeeds on whatever its condition lets follow:
        // `a*` gives any(), not just 'a'.
        if (r.passThrough) f.addAll(*r.passThrough);
        return f;
    }

  private:
    const regex::PatternTree& _tree;
    bool _ci;
    std::vector<Info> _results;  // of the nodes walked and not yet combined into their parent
    bool _unknown = false;       // a construct the sets cannot describe: the answer is any()

    FirstChars literal(int c) const {
        FirstChars f;
        f.add(c);
        if (_ci) {
            if (c >= 'A' && c <= 'Z') f.add(c + 32);
            if (c >= 'a' && c <= 'z') f.add(c - 32);
            f.nonAscii = true;
        }
        return f;
    }

    FirstChars escapeSet(regex::ClassEscape e) {
        switch (e) {
            case regex::ClassEscape::digit:
                return digitsSet();
            case regex::ClassEscape::notDigit:
                return digitsSet().complementAscii();
            case regex::ClassEscape::space:
                return spaceSet();
            case regex::ClassEscape::notSpace:
                return spaceSet().complementAscii();
            case regex::ClassEscape::word:
                return wordSet(_ci);
            case regex::ClassEscape::notWord:
                return wordSet(_ci).complementAscii();
            case regex::ClassEscape::property:
            case regex::ClassEscape::notProperty:
                break;
        }
        // The flag is needed besides the returned set: within a negated class, any() would be
        // complemented to no ASCII at all and matches would be lost.
        _unknown = true;
        return FirstChars::any();
    }

    // The whole can be empty if either branch can, under the union of their conditions. For
    // `a|(?=b)` the first set is 'a' and the condition 'b'; a following `c` then adds nothing, as
    // 'c' and 'b' do not overlap.
    static Info alternation(Info r, const Info& s) {
        FirstChars first = r.first;
        first.addAll(s.first);
        std::optional<FirstChars> pass;
        if (r.passThrough && s.passThrough) {
            FirstChars u = *r.passThrough;
            u.addAll(*s.passThrough);
            pass = u;
        } else if (r.passThrough) {
            pass = r.passThrough;
        } else if (s.passThrough) {
            pass = s.passThrough;
        }
        return Info{first, pass};
    }

    // A term adds what it can begin with through the filter f of the terms before it, which can
    // match the empty text; once one of them cannot, the rest add nothing.
    static Info sequence(std::span<const Info> terms) {
        // With no terms the result is an empty first set and an unrestricted condition. For
        // `^a*b`, `^` puts lineStartOnly into f, `a*` adds 'a' and leaves f open, and `b` adds 'b'
        // and closes it: 'a' or 'b', at a line start only.
        FirstChars first = FirstChars::none();
        std::optional<FirstChars> f = FirstChars::any();
        for (const Info& t : terms) {
            if (!f) break;
            first.addAll(t.first.intersect(*f));
            if (!t.passThrough)
                f.reset();
            else
                f = f->intersect(*t.passThrough);
        }
        return Info{first, f};
    }

    // The ASCII bits must be exact here, not merely a superset, because negation would turn a
    // surplus bit into a missing one.
    Info klass(const regex::CharacterClass& c) {
        FirstChars set;
        for (const regex::ClassItem& item : c.items) {
            if (item.isEscape) {
                set.addAll(escapeSet(item.escape.escape));
            } else if (item.lo == item.hi) {
                set.addAll(literal(int(item.lo)));
            } else {
                set.addRange(int(item.lo), int(item.hi));
                // Both cases of each letter are added one by one, since a range may cover only
                // part of an alphabet: `[X-b]` also gains x, y, z, A and B.
                if (_ci)
                    for (int k = int(item.lo); k <= std::min(int(item.hi), 127); ++k) set.addAll(literal(k));
            }
        }
        if (_ci) set.nonAscii = true;
        if (c.negated) set = set.complementAscii();
        return Info{set, std::nullopt};
    }

    Info combine(const regex::PatternNode& n, std::size_t mark) {
        using namespace regex;
        const std::span<const Info> children(_results.data() + mark, _results.size() - mark);
        if (n.is<Disjunction>()) {
            Info r = children.front();
            for (std::size_t k = 1; k < children.size(); ++k) r = alternation(std::move(r), children[k]);
            return r;
        }
        if (n.is<Alternative>()) return sequence(children);
        if (n.is<Group>()) {
            const Info& in = children.front();
            switch (n.as<Group>().kind) {
                case GroupKind::capture:
                case GroupKind::nonCapture:
                    return in;
                case GroupKind::lookahead: {
                    // What follows must begin the way the look-ahead does.
                    FirstChars pass = in.first;
                    // If the look-ahead's body can match empty text, its own condition is allowed
                    // too; `(?=a|)` therefore restricts nothing.
                    if (in.passThrough) pass.addAll(*in.passThrough);
                    return Info{FirstChars::none(), pass};
                }
                default:
                    // No narrowing for the other kinds: forbidding `ab` ahead, for example, does
                    // not rule out a match beginning with 'a'.
                    return Info{FirstChars::none(), FirstChars::any()};
            }
        }
        if (n.is<Quantifier>()) {
            const Info& a = children.front();
            // Zero repetitions skip the body along with any condition it sets, so `a?b` yields
            // both 'a' and 'b'. With a minimum of one or more the body has to match at least once,
            // and its own result stands.
            if (n.as<Quantifier>().min == 0) return Info{a.first, FirstChars::any()};
            return a;
        }
        if (n.is<Character>()) return Info{literal(int(n.as<Character>().value)), std::nullopt};
        if (n.is<Dot>()) return Info{dotSet(), std::nullopt};
        if (n.is<CharacterClass>()) return klass(n.as<CharacterClass>());
        if (n.is<CharacterClassEscape>())
            return Info{escapeSet(n.as<CharacterClassEscape>().escape), std::nullopt};
        if (n.is<Assertion>()) {
            switch (n.as<Assertion>().kind) {
                case AssertionKind::lineEnd:
                    // Consumes nothing; what follows begins with a line end, or is the end.
                    return Info{FirstChars::none(), lineEndSet()};
                case AssertionKind::lineStart: {
                    // The characters stay unrestricted; only the flag travels through sequence to
                    // the terms that follow.
                    FirstChars any = FirstChars::any();
                    any.lineStartOnly = true;
                    return Info{FirstChars::none(), any};
                }
                default:
                    return Info{FirstChars::none(), FirstChars::any()};
            }
        }
        // A back-reference can match anything, the empty text included.
        return Info{FirstChars::any(), FirstChars::any()};
    }
};

}  // namespace

FirstChars firstCharsOf(const regex::PatternTree& tree, bool caseInsensitive) {
    if (!tree.isValid() || tree.hasLegacyEscapes()) return FirstChars::any();
    // Analysis holds the tree by reference, so the tree must outlive run(); the returned set is an
    // independent value.
    return Analysis(tree, caseInsensitive).run();
}

FirstChars firstCharsOf(const QString& pattern, bool caseInsensitive) {
    return firstCharsOf(regex::parsePattern(pattern, false), caseInsensitive);
}

}  // namespace tovik::highlight
