/*
 * Matches a pattern by backtracking over linked nodes, for the patterns simple enough to be
 * covered. Builder walks the parsed tree bottom-up and gives each part as a Piece, whose loose
 * ends are linked to the node that follows. At match time a node tests its own part and calls the
 * next one, so a result is the end of the whole rest of the pattern, or -1, and a failure returns
 * to the last choice made. Positions that change while matching live in the slot vector passed
 * with the input, not in the nodes. Anything uncovered throws Unsupported, which
 * compileFastPattern turns into a null result.
 */
#include "kiv_highlight/src/engine/fast_pattern_p.h"

#include "platform/regex/char_sets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace tovik::highlight {

namespace fast_detail {

using regex::isLineTerminator;
using regex::isWordChar;

// Thrown from anywhere in the build to give up on the pattern as a whole; no partly built matcher
// gets out, since compileFastPattern catches it and drops the nodes.
struct Unsupported {};

// A union of inclusive ranges with its own negation, so that a complemented escape can stand
// beside plain ranges in one class. With no ranges and negated set it holds every character.
struct Part {
    std::vector<char32_t> ranges;  // lo, hi, lo, hi ...
    bool negated = false;
    bool says(char32_t c) const {
        bool inside = false;
        for (std::size_t k = 0; k + 1 < ranges.size(); k += 2) {
            if (c >= ranges[k] && c <= ranges[k + 1]) {
                inside = true;
                break;
            }
        }
        return inside != negated;
    }
};

// A character set in two halves: a bitmap that answers for characters below 128, and parts joined
// by "or" for those above. The bitmap is always final, while the parts still need the inverted
// flag applied.
struct Set {
    std::array<std::uint32_t, 4> ascii{};
    std::vector<Part> parts;
    bool inverted = false;
    // Set when an explicit range reaches above 127. klass() refuses such a set when case is
    // ignored, because foldCase() only knows ASCII letters.
    bool wide = false;

    void addRange(char32_t lo, char32_t hi) {
        // The upper bits of c pick the word and the lower five the bit: 'a' is 97, so word 3, bit
        // 1. A range that crosses 127 is split, its upper part starting at 128.
        for (char32_t c = lo; c <= std::min<char32_t>(hi, 127); ++c) ascii[c >> 5] |= 1u << (c & 31);
        if (hi > 127) {
            parts.push_back(Part{{std::max<char32_t>(lo, 128), hi}, false});
            wide = true;
        }
    }
    void add(char32_t c) { addRange(c, c); }
    bool bit(int c) const { return (ascii[std::size_t(c) >> 5] >> (c & 31)) & 1u; }
    // If either case of an ASCII letter is present, both are set. It works on the bitmap alone, so
    // it has to run before invert().
    void foldCase() {
        for (int c = 65; c <= 90; ++c) {
            if (bit(c) || bit(c + 32)) {
                ascii[std::size_t(c) >> 5] |= 1u << (c & 31);
                ascii[std::size_t(c + 32) >> 5] |= 1u << ((c + 32) & 31);
            }
        }
    }
    // Flips the bitmap at once but only toggles the flag for the parts, which has() applies after
    // looking through all of them.
    void invert() {
        for (auto& w : ascii) w = ~w;
        inverted = !inverted;
    }
    // Unites this set with another one. The other's inverted flag can't be carried over, as it
    // would also flip the parts already here, so it is folded into a single part.
    void addSet(const Set& o) {
        for (int k = 0; k < 4; ++k) ascii[std::size_t(k)] |= o.ascii[std::size_t(k)];
        if (o.inverted) {
            // The complement of several united parts is an intersection, which a list joined by
            // "or" can't express; one part can simply have its negation flipped.
            if (o.parts.size() > 1) throw Unsupported{};
            Part p;
            if (!o.parts.empty()) p.ranges = o.parts.front().ranges;
            // An inverted set without parts contains everything above 127, which is an empty range
            // list that is negated.
            p.negated = o.parts.empty() ? true : !o.parts.front().negated;
            parts.push_back(std::move(p));
        } else {
            parts.insert(parts.end(), o.parts.begin(), o.parts.end());
        }
        wide = wide || o.wide;
    }
    bool has(char16_t c) const {
        if (c < 128) return bit(c);
        bool yes = false;
        for (const Part& p : parts) {
            if (p.says(c)) {
                yes = true;
                break;
            }
        }
        return yes != inverted;
    }
    // A cautious answer: true means the set may hold characters above 127. deterministic() uses it
    // to assume an overlap rather than compare ranges.
    bool hasAbove127() const { return inverted || !parts.empty(); }
};

// The sets of \d \s \w and '.' from the ranges the pattern front end defines. Their characters
// above 127 form one part and do not make the set "wide": nothing there changes under case folding.
Set escapeSet(std::span<const regex::CodeRange> ranges) {
    Set s;
    Part above;
    for (const regex::CodeRange& r : ranges) {
        for (char32_t c = r.lo; c <= std::min<char32_t>(r.hi, 127); ++c) s.ascii[c >> 5] |= 1u << (c & 31);
        if (r.hi > 127) {
            // The ASCII share of a range went into the bitmap above, so the part begins at 128 at
            // the earliest.
            above.ranges.push_back(std::max<char32_t>(r.lo, 128));
            above.ranges.push_back(r.hi);
        }
    }
    if (!above.ranges.empty()) s.parts.push_back(std::move(above));
    return s;
}
Set digits() {
    return escapeSet(regex::kDigitRanges);
}
Set word() {
    return escapeSet(regex::kWordRanges);
}
Set space() {
    return escapeSet(regex::kSpaceRanges);
}
// Everything but a line terminator: the ASCII bits cleared, the others as a negated part.
Set dot() {
    Set s = escapeSet(regex::kLineTerminatorRanges);
    for (auto& w : s.ascii) w = ~w;
    if (!s.parts.empty()) s.parts.front().negated = true;
    return s;
}

// Folds ASCII letters only. That is enough for literals, since combine() refuses characters above
// 127 when case is ignored.
char16_t lower(char16_t c) {
    return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}

// The text and the slots of one match call, handed from node to node. Positions count UTF-16
// units; at() doesn't check its index, so each node compares with n first.
struct Input {
    const QChar* d;
    int n;
    int* groupSlots;  // the caller's capture groupSlots, so one compiled pattern serves any thread
    char16_t at(int i) const { return d[i].unicode(); }
};

// One step of the matcher. m() tries to match from p onwards, including everything linked after
// this node, and returns the final end or -1.
struct Node {
    Node* next = nullptr;
    virtual ~Node() = default;
    virtual int m(const Input& in, int p) = 0;
    // Without a next node the position itself is the answer. This is how the pattern's last node,
    // or the body of a look-ahead or repeated group, reports where it stopped.
    int cont(const Input& in, int p) { return next ? next->m(in, p) : p; }
};

struct One final : Node {
    Set set;
    int m(const Input& in, int p) override { return p < in.n && set.has(in.at(p)) ? cont(in, p + 1) : -1; }
};

// A run of plain characters compared as a whole. The length check comes first, so the loops can't
// read past the end of the input.
struct Literal final : Node {
    QString text;
    bool ignoreCase = false;
    int m(const Input& in, int p) override {
        const int len = int(text.size());
        if (in.n - p < len) return -1;
        const QChar* t = text.constData();
        if (ignoreCase) {
            for (int k = 0; k < len; ++k) {
                if (lower(in.at(p + k)) != lower(t[k].unicode())) return -1;
            }
        } else {
            for (int k = 0; k < len; ++k) {
                if (in.at(p + k) != t[k].unicode()) return -1;
            }
        }
        return cont(in, p + len);
    }
};

// Repeats a single-character set without calling a node for each character. A max of -1 means no
// upper limit.
struct Repeat final : Node {
    Set set;
    int min = 0, max = -1;
    bool lazy = false;
    int m(const Input& in, int p) override {
        if (!lazy) {
            int count = 0;
            while (p + count < in.n && (max < 0 || count < max) && set.has(in.at(p + count))) ++count;
            if (count < min) return -1;
            // With nothing to follow, no shorter run could be preferred, so the longest one is the
            // result.
            if (!next) return p + count;
            // Gives back one character at a time until the rest matches. For a{1,3} followed by
            // "ab" on "aaab", three are taken, "ab" fails at 3, then matches at 2, and the result
            // is 4.
            for (int k = count; k >= min; --k) {
                const int r = next->m(in, p + k);
                if (r >= 0) return r;
            }
            return -1;
        }
        for (int j = 0;; ++j) {
            // Lazy order: once min is reached the rest is tried before another character is taken.
            if (j >= min) {
                const int r = cont(in, p + j);
                if (r >= 0) return r;
            }
            if ((max >= 0 && j >= max) || p + j >= in.n || !set.has(in.at(p + j))) return -1;
        }
    }
};

// Repeats a longer body. The body's ends have no next node, so each call returns the end of one
// round. Only that one end is remembered for a round, which is why quantified() demands a
// deterministic body.
struct GroupRepeat final : Node {
    Node* body = nullptr;
    int min = 0, max = -1;
    bool lazy = false;
    int m(const Input& in, int p) override {
        if (!lazy) {
            // The start and then the end of every round, so positions[k] is where k rounds stop.
            // Body "ab" on "ababa" gives 0, 2, 4, hence two rounds.
            std::vector<int> positions{p};
            int cur = p;
            while (max < 0 || int(positions.size()) - 1 < max) {
                const int r = body->m(in, cur);
                // A round that consumes nothing ends the repetition; without this check an
                // unlimited one would never stop.
                if (r < 0 || r == cur) break;
                cur = r;
                positions.push_back(cur);
            }
            const int runs = int(positions.size()) - 1;
            if (runs < min) return -1;
            if (!next) return positions.back();
            for (int k = runs; k >= min; --k) {
                const int r = next->m(in, positions[std::size_t(k)]);
                if (r >= 0) return r;
            }
            return -1;
        }
        int cur = p;
        for (int i = 0;; ++i) {
            if (i >= min) {
                const int r = cont(in, cur);
                if (r >= 0) return r;
            }
            if (max >= 0 && i >= max) return -1;
            const int r = body->m(in, cur);
            if (r < 0 || r == cur) return -1;
            cur = r;
        }
    }
};

// The body's ends are linked to the same node that follows this one, so body->m() already covers
// the rest of the pattern. If that fails, cont() tries the rest with the body left out; lazy swaps
// the two.
struct Optional final : Node {
    Node* body = nullptr;
    bool lazy = false;
    int m(const Input& in, int p) override {
        if (lazy) {
            const int r = cont(in, p);
            return r >= 0 ? r : body->m(in, p);
        }
        const int r = body->m(in, p);
        return r >= 0 ? r : cont(in, p);
    }
};

// Branches are tried in pattern order, and the first that lets the whole rest match wins, not the
// longest. A null entry is an empty branch and goes straight on to the next node.
struct Alternation final : Node {
    std::vector<Node*> branches;
    int m(const Input& in, int p) override {
        for (Node* b : branches) {
            const int r = b ? b->m(in, p) : cont(in, p);
            if (r >= 0) return r;
        }
        return -1;
    }
};

// Holds at the start of the text and after each line terminator, so a text of several lines has
// several line starts. LineEnd mirrors this.
struct LineStart final : Node {
    int m(const Input& in, int p) override {
        return p == 0 || isLineTerminator(in.at(p - 1)) ? cont(in, p) : -1;
    }
};
struct LineEnd final : Node {
    int m(const Input& in, int p) override {
        return p == in.n || isLineTerminator(in.at(p)) ? cont(in, p) : -1;
    }
};
// True where exactly one side is a word character. Both edges of the text count as non-word, so a
// word touching an edge has a boundary there.
struct WordBoundary final : Node {
    bool negated = false;
    int m(const Input& in, int p) override {
        const bool a = p > 0 && isWordChar(in.at(p - 1));
        const bool b = p < in.n && isWordChar(in.at(p));
        return (a != b) != negated ? cont(in, p) : -1;
    }
};
// Runs its body as a separate match and then continues from the unchanged p, since a look-ahead
// consumes nothing.
struct Lookahead final : Node {
    Node* body = nullptr;
    bool negative = false;
    int m(const Input& in, int p) override {
        const bool matched = body->m(in, p) >= 0;
        return matched != negative ? cont(in, p) : -1;
    }
};
// Where a lookbehind's body must end: kept in the caller's slots after the groups' (slot), not in
// the node, since one compiled pattern matches on several threads at once.
struct EndAt final : Node {
    int slot = 0;
    int m(const Input& in, int p) override { return p == in.groupSlots[std::size_t(slot)] ? p : -1; }
};
struct Lookbehind final : Node {
    Node* body = nullptr;
    EndAt* endAt = nullptr;
    int minLength = 0, maxLength = 0;
    bool negative = false;
    int m(const Input& in, int p) override {
        int& target = in.groupSlots[std::size_t(endAt->slot)];
        // The target must be set before the body runs, because EndAt compares with it, and it is
        // put back before the rest of the pattern continues.
        const int saved = target;
        target = p;
        bool matched = false;
        // Tries each possible start to the left of p, nearest first, and stops at the start of the
        // text. For (?<=ab|c) at 3 the lengths run from 1 to 2, so the starts are 2 and 1. EndAt
        // rejects a body that doesn't finish exactly at p.
        for (int k = minLength; k <= maxLength && p - k >= 0; ++k) {
            if (body->m(in, p - k) >= 0) {
                matched = true;
                break;
            }
        }
        target = saved;
        return matched != negative ? cont(in, p) : -1;
    }
};
// Group g uses slots 2(g - 1) and 2(g - 1) + 1, so group 2 starts in slot 2 and ends in slot 3.
struct CaptureStart final : Node {
    int group = 0;
    int m(const Input& in, int p) override {
        int& s = in.groupSlots[std::size_t(2 * (group - 1))];
        const int old = s;
        s = p;
        const int r = cont(in, p);
        // If the rest fails, the earlier value returns, so an abandoned path leaves no trace in
        // the groups. CaptureEnd does the same.
        if (r < 0) s = old;
        return r;
    }
};
struct CaptureEnd final : Node {
    int group = 0;
    int m(const Input& in, int p) override {
        int& s = in.groupSlots[std::size_t(2 * (group - 1) + 1)];
        const int old = s;
        s = p;
        const int r = cont(in, p);
        if (r < 0) s = old;
        return r;
    }
};
struct Empty final : Node {
    int m(const Input& in, int p) override { return cont(in, p); }
};

// A built part of the pattern that isn't linked to its successor yet. A null node stands for an
// empty part, which has no ends and length 0.
struct Piece {
    Node* node = nullptr;
    // The nodes whose next must be pointed at whatever follows; there are several when the part
    // can finish in more than one way, as an alternation can.
    std::vector<Node*> ends;
    int minLength = 0;
    int maxLength = 0;  // -1 unbounded
};

// Unbounded is contagious: -1 on either side gives -1.
int addLengths(int a, int b) {
    return a < 0 || b < 0 ? -1 : a + b;
}

// Builds the match nodes bottom-up in one walk over the pattern's tree. Throws Unsupported for
// what the matcher does not cover.
class Builder {
  public:
    Builder(const regex::PatternTree& tree, bool ci, bool caps, std::vector<std::unique_ptr<Node>>& nodes)
        : _tree(tree), _ignoreCase(ci), _needCaptures(caps), _nodes(nodes) {}

    Piece run();

  private:
    // What a node gives its parent: a character that is not repeated (code >= 0), which joins the
    // literal run of its sequence, or a piece.
    struct Built {
        Piece piece;
        int code = -1;
    };

    // The node list owns what is made here and the nodes link to each other by raw pointer. These
    // stay valid when the list grows, as only the owning pointers move.
    template <typename T>
    T* make() {
        auto n = std::make_unique<T>();
        T* raw = n.get();
        _nodes.push_back(std::move(n));
        return raw;
    }
    static Piece assertion(Node* n) {
        Piece p;
        p.node = n;
        p.ends = {n};
        return p;
    }
    Piece onePiece(Set set) {
        auto* n = make<One>();
        n->set = std::move(set);
        Piece p;
        p.node = n;
        p.ends = {n};
        p.minLength = p.maxLength = 1;
        return p;
    }
    Set setOf(regex::ClassEscape e) const;
    Built combine(const regex::PatternNode& n, std::span<Built> children);
    Piece alternation(std::span<Built> branches);
    Piece sequence(std::span<Built> terms);
    Piece klass(const regex::CharacterClass& c);
    Piece group(const regex::Group& g, Piece body);
    Piece quantified(const regex::Quantifier& q, const regex::PatternNode& atom, Built body);
    bool deterministic(const Piece& body) const;

    const regex::PatternTree& _tree;
    bool _ignoreCase;
    bool _needCaptures;
    std::vector<std::unique_ptr<Node>>& _nodes;
    std::vector<Built> _results;  // of the nodes walked and not yet combined into their parent
    int _lookaround = 0;          // look-around groups around the node being walked
};

bool isLookaround(const regex::PatternNode& n) {
    return n.is<regex::Group>() && n.as<regex::Group>().kind != regex::GroupKind::capture &&
           n.as<regex::Group>().kind != regex::GroupKind::nonCapture;
}

// Evaluates the tree after the manner of a stack machine. On entering a node the height of
// _results is noted; on leaving, everything above that mark is the results of its children, which
// are combined into one and replaced by it.
Piece Builder::run() {
    std::vector<std::size_t> marks;
    regex::PatternWalker w(_tree, _tree.root());
    for (auto e = w.next(); e != regex::PatternWalker::Event::done; e = w.next()) {
        const regex::PatternNode& n = w.current();
        if (e == regex::PatternWalker::Event::enter) {
            marks.push_back(_results.size());
            if (isLookaround(n)) ++_lookaround;
            continue;
        }
        // Captures inside a look-around are combined before it is left, so they still see the
        // raised count in group().
        if (isLookaround(n)) --_lookaround;
        const std::size_t mark = marks.back();
        marks.pop_back();
        // The span points into _results, so combine() must not add to that vector, and the result
        // is finished before the children are dropped.
        Built own = combine(n, std::span<Built>(_results.data() + mark, _results.size() - mark));
        _results.resize(mark);
        _results.push_back(std::move(own));
    }
    return std::move(_results.back().piece);
}

Set Builder::setOf(regex::ClassEscape e) const {
    Set s;
    switch (e) {
        case regex::ClassEscape::digit:
        case regex::ClassEscape::notDigit:
            s = digits();
            break;
        case regex::ClassEscape::space:
        case regex::ClassEscape::notSpace:
            s = space();
            break;
        case regex::ClassEscape::word:
        case regex::ClassEscape::notWord:
            s = word();
            break;
        default:
            throw Unsupported{};  // properties
    }
    if (e == regex::ClassEscape::notDigit || e == regex::ClassEscape::notSpace ||
        e == regex::ClassEscape::notWord)
        s.invert();
    return s;
}

Builder::Built Builder::combine(const regex::PatternNode& n, std::span<Built> children) {
    using namespace regex;
    Built b;
    if (n.is<Disjunction>()) {
        b.piece = alternation(children);
    } else if (n.is<Alternative>()) {
        b.piece = sequence(children);
    } else if (n.is<Group>()) {
        b.piece = group(n.as<Group>(), std::move(children.front().piece));
    } else if (n.is<Quantifier>()) {
        b.piece = quantified(n.as<Quantifier>(), _tree.node(n.firstChild), std::move(children.front()));
    } else if (n.is<Character>()) {
        const char32_t c = n.as<Character>().value;
        // Case folding above ASCII is the platform expression's work.
        if (c > 0xFFFF || (c > 127 && _ignoreCase)) throw Unsupported{};
        // Left as a code and not made into a node, so that sequence() can join neighbours and
        // quantified() can turn a lone character into a Repeat.
        b.code = int(c);
    } else if (n.is<Dot>()) {
        b.piece = onePiece(dot());
    } else if (n.is<CharacterClass>()) {
        b.piece = klass(n.as<CharacterClass>());
    } else if (n.is<CharacterClassEscape>()) {
        b.piece = onePiece(setOf(n.as<CharacterClassEscape>().escape));
    } else if (n.is<Assertion>()) {
        switch (n.as<Assertion>().kind) {
            case AssertionKind::lineStart:
                b.piece = assertion(make<LineStart>());
                break;
            case AssertionKind::lineEnd:
                b.piece = assertion(make<LineEnd>());
                break;
            case AssertionKind::wordBoundary:
            case AssertionKind::notWordBoundary: {
                auto* wb = make<WordBoundary>();
                wb->negated = n.as<Assertion>().kind == AssertionKind::notWordBoundary;
                b.piece = assertion(wb);
                break;
            }
        }
    } else {
        throw Unsupported{};  // back-references
    }
    return b;
}

// A single branch needs no choice node. Otherwise the lengths cover all branches, with one
// unbounded branch making the maximum unbounded, and the loose ends of all branches are passed on
// together.
Piece Builder::alternation(std::span<Built> branches) {
    if (branches.size() == 1) return std::move(branches.front().piece);
    auto* alt = make<Alternation>();
    Piece r;
    r.node = alt;
    r.minLength = branches.front().piece.minLength;
    r.maxLength = 0;
    bool anyEmpty = false;
    for (Built& b : branches) {
        const Piece& s = b.piece;
        alt->branches.push_back(s.node);
        if (!s.node) anyEmpty = true;
        r.minLength = std::min(r.minLength, s.minLength);
        r.maxLength = (r.maxLength < 0 || s.maxLength < 0) ? -1 : std::max(r.maxLength, s.maxLength);
        r.ends.insert(r.ends.end(), s.ends.begin(), s.ends.end());
    }
    // An empty branch continues through the alternation's own next, so the alternation has to be
    // linked to the successor as well.
    if (anyEmpty) r.ends.push_back(alt);
    return r;
}

// Joins unrepeated characters into literals and chains the pieces. In "abc*" the c arrives as a
// piece, which gives the literal "ab" followed by a Repeat.
Piece Builder::sequence(std::span<Built> terms) {
    std::vector<Piece> pieces;
    QString literal;
    auto flush = [&] {
        if (literal.isEmpty()) return;
        auto* n = make<Literal>();
        n->text = literal;
        n->ignoreCase = _ignoreCase;
        Piece p;
        p.node = n;
        p.ends = {n};
        p.minLength = p.maxLength = int(literal.size());
        pieces.push_back(std::move(p));
        literal.clear();
    };
    for (Built& t : terms) {
        if (t.code >= 0) {
            literal += QChar(char16_t(t.code));
        } else {
            flush();
            // Empty parts such as (?:) are dropped, because there is no node to link to.
            if (t.piece.node) pieces.push_back(std::move(t.piece));
        }
    }
    flush();
    Piece r;
    if (pieces.empty()) return r;
    // Each loose end of a piece leads to the front of the following one; only the last piece's
    // ends stay open for the parent.
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        for (Node* e : pieces[k].ends) e->next = pieces[k + 1].node;
    }
    r.node = pieces.front().node;
    r.ends = pieces.back().ends;
    for (const Piece& p : pieces) {
        r.minLength += p.minLength;
        r.maxLength = addLengths(r.maxLength, p.maxLength);
    }
    return r;
}

Piece Builder::klass(const regex::CharacterClass& c) {
    Set set;
    for (const regex::ClassItem& item : c.items) {
        if (item.isEscape)
            set.addSet(setOf(item.escape.escape));
        else
            set.addRange(item.lo, item.hi);
    }
    if (_ignoreCase) {
        if (set.wide) throw Unsupported{};
        set.foldCase();
    }
    // Folding must come before inversion. [^a] without case becomes {a, A} and then its
    // complement; the other way round, A would be in the complement and folding would bring a
    // back.
    if (c.negated) set.invert();
    return onePiece(std::move(set));
}

Piece Builder::group(const regex::Group& g, Piece body) {
    using regex::GroupKind;
    switch (g.kind) {
        case GroupKind::lookahead:
        case GroupKind::negativeLookahead: {
            // Cutting the ends makes the body stop at its own end instead of running on into the
            // pattern behind the group.
            for (Node* e : body.ends) e->next = nullptr;
            auto* n = make<Lookahead>();
            n->body = body.node ? body.node : make<Empty>();
            n->negative = g.kind == GroupKind::negativeLookahead;
            return assertion(n);
        }
        case GroupKind::lookbehind:
        case GroupKind::negativeLookbehind: {
            // Lookbehind tries every length up to the maximum, so that has to be finite.
            if (body.maxLength < 0) throw Unsupported{};
            auto* end = make<EndAt>();
            // Every way through the body has to pass the end check. An empty body is replaced by
            // the check itself, which then succeeds at length 0.
            for (Node* e : body.ends) e->next = end;
            auto* n = make<Lookbehind>();
            n->body = body.node ? body.node : end;
            n->endAt = end;
            n->minLength = body.minLength;
            n->maxLength = body.maxLength;
            n->negative = g.kind == GroupKind::negativeLookbehind;
            return assertion(n);
        }
        case GroupKind::nonCapture:
            return body;
        case GroupKind::capture:
            break;
    }
    // When captures aren't wanted the group only groups, so ([ab])* can still become a plain
    // Repeat.
    if (!_needCaptures) return body;
    if (_lookaround > 0) throw Unsupported{};
    auto* start = make<CaptureStart>();
    auto* end = make<CaptureEnd>();
    start->group = end->group = g.capture;
    if (body.node) {
        start->next = body.node;
        for (Node* e : body.ends) e->next = end;
    } else {
        start->next = end;
    }
    return Piece{start, {end}, body.minLength, body.maxLength};
}

// Picks the simplest node that can do the repetition: Repeat for one character or set, Optional
// for ?, and GroupRepeat for the rest, if the body allows it.
Piece Builder::quantified(const regex::Quantifier& q, const regex::PatternNode& atom, Built body) {
    const int min = q.min, max = q.max;
    if (isLookaround(atom)) throw Unsupported{};
    Piece out;
    if (body.code >= 0) {
        Set set;
        set.add(char32_t(body.code));
        if (_ignoreCase) set.foldCase();
        auto* n = make<Repeat>();
        n->set = std::move(set);
        n->min = min, n->max = max, n->lazy = q.lazy;
        return Piece{n, {n}, min, max};
    }
    Piece& piece = body.piece;
    if (!piece.node) throw Unsupported{};
    // The piece must be this One and nothing else. (?:[ab]c)* also begins with a One but ends in a
    // literal, so the check on the ends keeps it out.
    if (auto* one = dynamic_cast<One*>(piece.node); one && piece.ends.size() == 1 && piece.ends[0] == one) {
        auto* n = make<Repeat>();
        n->set = one->set;
        n->min = min, n->max = max, n->lazy = q.lazy;
        return Piece{n, {n}, min, max};
    }
    if (min == 0 && max == 1) {
        auto* n = make<Optional>();
        n->body = piece.node;
        n->lazy = q.lazy;
        out.node = n;
        out.ends = piece.ends;
        // The body's ends serve the case where it matched, and the node itself the case where it
        // is skipped; both must lead to the same successor.
        out.ends.push_back(n);
        out.minLength = 0;
        out.maxLength = piece.maxLength;
        return out;
    }
    if (!deterministic(piece)) throw Unsupported{};
    // One round has to return to GroupRepeat rather than continue, so the body is cut off and the
    // repeat node becomes the only loose end.
    for (Node* e : piece.ends) e->next = nullptr;
    auto* n = make<GroupRepeat>();
    n->body = piece.node;
    n->min = min, n->max = max, n->lazy = q.lazy;
    out.node = n;
    out.ends = {n};
    out.minLength = min * piece.minLength;
    out.maxLength = (max < 0 || piece.maxLength < 0) ? -1 : max * piece.maxLength;
    return out;
}

// Tells whether the body can match in just one way from a given position: every branch is a chain
// of sets and literals, and no two branches can begin with the same character. (?:ab|cd)* passes,
// while (?:a|ab)* doesn't, since keeping only one end per round would lose the other choice.
bool Builder::deterministic(const Piece& body) const {
    std::vector<Node*> branches;
    if (auto* alt = dynamic_cast<Alternation*>(body.node)) {
        branches = alt->branches;
    } else {
        branches = {body.node};
    }
    std::vector<Set> firsts;
    for (Node* b : branches) {
        if (!b) return false;
        for (Node* n = b;;) {
            if (!dynamic_cast<One*>(n) && !dynamic_cast<Literal*>(n)) return false;
            // The ends are tested before next is followed, because a link beyond them doesn't
            // belong to the body.
            if (std::find(body.ends.begin(), body.ends.end(), n) != body.ends.end()) break;
            n = n->next;
            if (!n) return false;
        }
        Set first;
        if (auto* one = dynamic_cast<One*>(b)) {
            first = one->set;
        } else {
            auto* lit = static_cast<Literal*>(b);
            first.add(lit->text[0].unicode());
            if (lit->ignoreCase) first.foldCase();
        }
        firsts.push_back(std::move(first));
    }
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        for (std::size_t j = i + 1; j < firsts.size(); ++j) {
            bool overlap = false;
            for (int k = 0; k < 4; ++k)
                overlap = overlap || (firsts[i].ascii[std::size_t(k)] & firsts[j].ascii[std::size_t(k)]);
            // Ranges above 127 aren't compared; two sets that both reach there count as
            // overlapping, which at worst refuses a usable pattern.
            if (firsts[i].hasAbove127() && firsts[j].hasAbove127()) overlap = true;
            if (overlap) return false;
        }
    }
    return true;
}
}  // namespace fast_detail

// Defined here because destroying the owned nodes needs the complete Node type.
FastPattern::~FastPattern() = default;

// Keeps the outcome in the object for groupStart() and groupEnd(), so an object used this way
// belongs to one thread at a time. The const overload takes the caller's slots instead.
int FastPattern::match(QStringView input, int pos) {
    const int end = match(input, pos, _slots);
    _start = end < 0 ? -1 : pos;
    _end = end;
    return end;
}

namespace {
void requireGroupInRange(int group, int count) {
    if (group < 0 || group > count) throw std::out_of_range("RangeError (group): Value not in range");
}
}  // namespace

int FastPattern::groupStart(int group) const {
    requireGroupInRange(group, _count);
    if (group == 0) return _start;
    // After a failed match every group reads -1, and so does a group that took no part in a
    // successful one, since its slots were filled with -1 at the start.
    return _start < 0 ? -1 : _slots[std::size_t(2 * (group - 1))];
}

int FastPattern::groupEnd(int group) const {
    requireGroupInRange(group, _count);
    if (group == 0) return _end < 0 ? -1 : _end;
    return _start < 0 ? -1 : _slots[std::size_t(2 * (group - 1) + 1)];
}

int FastPattern::match(QStringView input, int pos, std::vector<int>& groupSlots) const {
    const std::size_t size = std::size_t(2 * _count + _lookbehinds);
    // A caller can pass the same vector again and again; it is resized only when the pattern needs
    // another number of slots.
    if (groupSlots.size() != size) groupSlots.resize(size);
    std::fill(groupSlots.begin(), groupSlots.end(), -1);
    // A position equal to the size is allowed, because assertions such as $ can match at the very
    // end.
    if (pos < 0 || pos > input.size()) return -1;
    return _node->m(fast_detail::Input{input.data(), int(input.size()), groupSlots.data()}, pos);
}

// Gives null whenever the pattern can't be handled here, so callers have to be ready to match it
// by other means. needCaptures has a cost: some patterns with groups compile only without it.
std::unique_ptr<FastPattern> compileFastPattern(const regex::PatternTree& tree, bool caseInsensitive,
                                                bool needCaptures) {
    if (!tree.isValid() || tree.unicode() || tree.hasLegacyEscapes()) return nullptr;
    std::unique_ptr<FastPattern> fp(new FastPattern());
    try {
        fast_detail::Piece r = fast_detail::Builder(tree, caseInsensitive, needCaptures, fp->_nodes).run();
        // A pattern that reduces to nothing has no node to start from.
        if (!r.node) return nullptr;
        for (fast_detail::Node* e : r.ends) e->next = nullptr;
        fp->_node = r.node;
        // The group count must be known before the lookbehind slots are numbered. With two groups
        // and one lookbehind, slots 0 to 3 belong to the groups and 4 holds the end target.
        if (needCaptures) fp->_count = tree.captureCount();
        // Each lookbehind's end target takes a slot after the groups'.
        for (const auto& n : fp->_nodes)
            if (auto* end = dynamic_cast<fast_detail::EndAt*>(n.get()))
                end->slot = 2 * fp->_count + fp->_lookbehinds++;
        fp->_slots.assign(std::size_t(2 * fp->_count + fp->_lookbehinds), -1);
    } catch (const fast_detail::Unsupported&) {
        return nullptr;
    }
    return fp;
}

// Parses the text first; a caller that already has the tree can use the other overload and save
// that work.
std::unique_ptr<FastPattern> compileFastPattern(const QString& pattern, bool caseInsensitive,
                                                bool needCaptures) {
    if (pattern.isEmpty()) return nullptr;
    return compileFastPattern(regex::parsePattern(pattern, false), caseInsensitive, needCaptures);
}

}  // namespace tovik::highlight
