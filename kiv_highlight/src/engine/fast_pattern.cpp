#include "kiv_highlight/src/engine/fast_pattern.h"

#include <array>
#include <cstdint>

namespace tovik::highlight {

namespace fast_detail {

struct Unsupported {};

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

struct Set {
    std::array<std::uint32_t, 4> ascii{};
    std::vector<Part> parts;
    bool inverted = false;
    bool wide = false;

    void addRange(char32_t lo, char32_t hi) {
        for (char32_t c = lo; c <= std::min<char32_t>(hi, 127); ++c) ascii[c >> 5] |= 1u << (c & 31);
        if (hi > 127) {
            parts.push_back(Part{{std::max<char32_t>(lo, 128), hi}, false});
            wide = true;
        }
    }
    void add(char32_t c) { addRange(c, c); }
    bool bit(int c) const { return (ascii[std::size_t(c) >> 5] >> (c & 31)) & 1u; }
    void foldCase() {
        for (int c = 65; c <= 90; ++c) {
            if (bit(c) || bit(c + 32)) {
                ascii[std::size_t(c) >> 5] |= 1u << (c & 31);
                ascii[std::size_t(c + 32) >> 5] |= 1u << ((c + 32) & 31);
            }
        }
    }
    void invert() {
        for (auto& w : ascii) w = ~w;
        inverted = !inverted;
    }
    void addSet(const Set& o) {
        for (int k = 0; k < 4; ++k) ascii[std::size_t(k)] |= o.ascii[std::size_t(k)];
        if (o.inverted) {
            if (o.parts.size() > 1) throw Unsupported{};
            Part p;
            if (!o.parts.empty()) p.ranges = o.parts.front().ranges;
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
    bool hasAbove127() const { return inverted || !parts.empty(); }
};

Set digits() {
    Set s;
    s.addRange('0', '9');
    return s;
}
Set word() {
    Set s;
    s.addRange('0', '9');
    s.addRange('A', 'Z');
    s.addRange('a', 'z');
    s.add('_');
    return s;
}
Set space() {
    Set s;
    s.add(32);
    s.addRange(9, 13);
    s.parts.push_back(Part{{0xA0, 0xA0, 0x1680, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x202F,
                            0x205F, 0x205F, 0x3000, 0x3000, 0xFEFF, 0xFEFF},
                           false});
    return s;
}
Set dot() {
    Set s;
    s.addRange(0, 127);
    s.ascii[0] &= ~((1u << 10) | (1u << 13));
    s.parts.push_back(Part{{0x2028, 0x2029}, true});
    return s;
}

bool isLineTerminator(char16_t c) {
    return c == 10 || c == 13 || c == 0x2028 || c == 0x2029;
}
bool isWordChar(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
char16_t lower(char16_t c) {
    return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}

struct Input {
    const QChar* d;
    int n;
    int* groupSlots;  // the caller's capture groupSlots, so one compiled pattern serves any thread
    char16_t at(int i) const { return d[i].unicode(); }
};

struct Node {
    Node* next = nullptr;
    virtual ~Node() = default;
    virtual int m(const Input& in, int p) = 0;
    int cont(const Input& in, int p) { return next ? next->m(in, p) : p; }
};

struct One final : Node {
    Set set;
    int m(const Input& in, int p) override { return p < in.n && set.has(in.at(p)) ? cont(in, p + 1) : -1; }
};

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

struct Repeat final : Node {
    Set set;
    int min = 0, max = -1;
    bool lazy = false;
    int m(const Input& in, int p) override {
        if (!lazy) {
            int count = 0;
            while (p + count < in.n && (max < 0 || count < max) && set.has(in.at(p + count))) ++count;
            if (count < min) return -1;
            if (!next) return p + count;
            for (int k = count; k >= min; --k) {
                const int r = next->m(in, p + k);
                if (r >= 0) return r;
            }
            return -1;
        }
        for (int j = 0;; ++j) {
            if (j >= min) {
                const int r = cont(in, p + j);
                if (r >= 0) return r;
            }
            if ((max >= 0 && j >= max) || p + j >= in.n || !set.has(in.at(p + j))) return -1;
        }
    }
};

struct GroupRepeat final : Node {
    Node* body = nullptr;
    int min = 0, max = -1;
    bool lazy = false;
    int m(const Input& in, int p) override {
        if (!lazy) {
            std::vector<int> positions{p};
            int cur = p;
            while (max < 0 || int(positions.size()) - 1 < max) {
                const int r = body->m(in, cur);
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
struct WordBoundary final : Node {
    bool negated = false;
    int m(const Input& in, int p) override {
        const bool a = p > 0 && isWordChar(in.at(p - 1));
        const bool b = p < in.n && isWordChar(in.at(p));
        return (a != b) != negated ? cont(in, p) : -1;
    }
};
struct Lookahead final : Node {
    Node* body = nullptr;
    bool negative = false;
    int m(const Input& in, int p) override {
        const bool matched = body->m(in, p) >= 0;
        return matched != negative ? cont(in, p) : -1;
    }
};
struct EndAt final : Node {
    int target = -1;
    int m(const Input&, int p) override { return p == target ? p : -1; }
};
struct Lookbehind final : Node {
    Node* body = nullptr;
    EndAt* endAt = nullptr;
    int minLength = 0, maxLength = 0;
    bool negative = false;
    int m(const Input& in, int p) override {
        const int saved = endAt->target;
        endAt->target = p;
        bool matched = false;
        for (int k = minLength; k <= maxLength && p - k >= 0; ++k) {
            if (body->m(in, p - k) >= 0) {
                matched = true;
                break;
            }
        }
        endAt->target = saved;
        return matched != negative ? cont(in, p) : -1;
    }
};
struct CaptureStart final : Node {
    int group = 0;
    int m(const Input& in, int p) override {
        int& s = in.groupSlots[std::size_t(2 * (group - 1))];
        const int old = s;
        s = p;
        const int r = cont(in, p);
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

struct Piece {
    Node* node = nullptr;
    std::vector<Node*> ends;
    int minLength = 0;
    int maxLength = 0;  // -1 unbounded
};

int addLengths(int a, int b) {
    return a < 0 || b < 0 ? -1 : a + b;
}

class Parser {
  public:
    Parser(const QString& p, bool ci, bool caps, std::vector<std::unique_ptr<Node>>& nodes)
        : pattern_(p), ignoreCase_(ci), needCaptures_(caps), nodes_(nodes) {}

    Piece alternation();
    int position() const { return pos_; }
    int groups() const { return count_; }

  private:
    template <typename T>
    T* make() {
        auto n = std::make_unique<T>();
        T* raw = n.get();
        nodes_.push_back(std::move(n));
        return raw;
    }
    bool atEnd() const { return pos_ >= pattern_.size(); }
    char16_t peek(int k = 0) const {
        if (pos_ + k >= pattern_.size()) throw Unsupported{};
        return pattern_[pos_ + k].unicode();
    }
    Piece sequence();
    // One term: a character code (>= 0, joins the literal run), or a piece.
    bool term(Piece* piece, int* code);
    bool quantifier(int* min, int* max, bool* lazy);
    Piece assertion(Node* n) {
        if (!atEnd() && (peek() == '*' || peek() == '+' || peek() == '?')) throw Unsupported{};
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
    int escapedCode(char16_t c);
    Piece klass();
    Piece group();
    bool deterministic(const Piece& body) const;

    const QString& pattern_;
    bool ignoreCase_;
    bool needCaptures_;
    std::vector<std::unique_ptr<Node>>& nodes_;
    int pos_ = 0;
    int count_ = 0;
    int lookaround_ = 0;
};

Piece Parser::alternation() {
    std::vector<Piece> seqs{sequence()};
    while (!atEnd() && peek() == '|') {
        ++pos_;
        seqs.push_back(sequence());
    }
    if (seqs.size() == 1) return seqs.front();
    auto* alt = make<Alternation>();
    Piece r;
    r.node = alt;
    r.minLength = seqs.front().minLength;
    r.maxLength = 0;
    bool anyEmpty = false;
    for (Piece& s : seqs) {
        alt->branches.push_back(s.node);
        if (!s.node) anyEmpty = true;
        r.minLength = std::min(r.minLength, s.minLength);
        r.maxLength = (r.maxLength < 0 || s.maxLength < 0) ? -1 : std::max(r.maxLength, s.maxLength);
        r.ends.insert(r.ends.end(), s.ends.begin(), s.ends.end());
    }
    if (anyEmpty) r.ends.push_back(alt);
    return r;
}

Piece Parser::sequence() {
    std::vector<Piece> pieces;
    QString literal;
    auto flush = [&] {
        if (literal.isEmpty()) return;
        auto* n = make<Literal>();
        n->text = literal;
        n->ignoreCase = ignoreCase_;
        Piece p;
        p.node = n;
        p.ends = {n};
        p.minLength = p.maxLength = int(literal.size());
        pieces.push_back(std::move(p));
        literal.clear();
    };
    while (!atEnd() && peek() != '|' && peek() != ')') {
        Piece p;
        int code = -1;
        if (term(&p, &code)) {
            literal += QChar(char16_t(code));
        } else {
            flush();
            if (p.node) pieces.push_back(std::move(p));
        }
    }
    flush();
    Piece r;
    if (pieces.empty()) return r;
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

bool Parser::quantifier(int* min, int* max, bool* lazy) {
    if (atEnd()) return false;
    const char16_t c = peek();
    if (c == '*') {
        *min = 0, *max = -1, ++pos_;
    } else if (c == '+') {
        *min = 1, *max = -1, ++pos_;
    } else if (c == '?') {
        *min = 0, *max = 1, ++pos_;
    } else if (c == '{') {
        // "\{(\d+)(,(\d*))?\}" at this position, else the brace is an ordinary character.
        int k = pos_ + 1;
        auto number = [&](int* out) {
            const int start = k;
            long long v = 0;
            while (k < pattern_.size() && pattern_[k] >= u'0' && pattern_[k] <= u'9') {
                v = v * 10 + (pattern_[k].unicode() - '0');
                if (v > 100000) throw Unsupported{};
                ++k;
            }
            *out = int(v);
            return k > start;
        };
        int a = 0, b = -1;
        if (!number(&a)) return false;
        if (k < pattern_.size() && pattern_[k] == u',') {
            ++k;
            int v = 0;
            b = number(&v) ? v : -1;
        } else {
            b = a;
        }
        if (k >= pattern_.size() || pattern_[k] != u'}') return false;
        pos_ = k + 1;
        *min = a, *max = b;
        if (b >= 0 && b < a) throw Unsupported{};
    } else {
        return false;
    }
    *lazy = false;
    if (!atEnd() && peek() == '?') {
        *lazy = true;
        ++pos_;
    }
    return true;
}

bool Parser::deterministic(const Piece& body) const {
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
            if (firsts[i].hasAbove127() && firsts[j].hasAbove127()) overlap = true;
            if (overlap) return false;
        }
    }
    return true;
}

bool Parser::term(Piece* out, int* code) {
    // The atom.
    int c = -1;
    Piece piece;
    bool isSet = false;
    Set set;
    const char16_t a = peek();
    if (a == '$') {
        ++pos_;
        *out = assertion(make<LineEnd>());
        return false;
    } else if (a == '^') {
        ++pos_;
        *out = assertion(make<LineStart>());
        return false;
    } else if (a == '(') {
        ++pos_;
        piece = group();
        if (!piece.node && !atEnd() && (peek() == '*' || peek() == '+' || peek() == '?' || peek() == '{')) {
            throw Unsupported{};
        }
        if (piece.node && (dynamic_cast<Lookahead*>(piece.node) || dynamic_cast<Lookbehind*>(piece.node))) {
            *out = piece;
            return false;
        }
    } else if (a == '[') {
        ++pos_;
        piece = klass();
    } else if (a == '\\') {
        ++pos_;
        const char16_t e = peek();
        ++pos_;
        switch (e) {
            case 'd':
                set = digits(), isSet = true;
                break;
            case 'D':
                set = digits(), set.invert(), isSet = true;
                break;
            case 's':
                set = space(), isSet = true;
                break;
            case 'S':
                set = space(), set.invert(), isSet = true;
                break;
            case 'w':
                set = word(), isSet = true;
                break;
            case 'W':
                set = word(), set.invert(), isSet = true;
                break;
            case 'b':
            case 'B': {
                auto* n = make<WordBoundary>();
                n->negated = e == 'B';
                *out = assertion(n);
                return false;
            }
            default:
                if ((e >= '1' && e <= '9') || e == 'k' || e == 'p' || e == 'P') throw Unsupported{};
                c = escapedCode(e);
                if (c > 127 && ignoreCase_) throw Unsupported{};
        }
    } else if (a == '.') {
        ++pos_;
        set = dot(), isSet = true;
    } else if (a == '*' || a == '+' || a == '?') {
        throw Unsupported{};
    } else {
        ++pos_;
        if (a > 127 && ignoreCase_) throw Unsupported{};
        c = a;
    }

    int min = 0, max = 0;
    bool lazy = false;
    if (!quantifier(&min, &max, &lazy)) {
        if (c >= 0) {
            *code = c;
            return true;
        }
        *out = isSet ? onePiece(std::move(set)) : piece;
        return false;
    }
    if (c >= 0) {
        set = Set();
        set.add(char32_t(c));
        if (ignoreCase_) set.foldCase();
        isSet = true;
    }
    if (isSet) {
        auto* n = make<Repeat>();
        n->set = std::move(set);
        n->min = min, n->max = max, n->lazy = lazy;
        out->node = n;
        out->ends = {n};
        out->minLength = min;
        out->maxLength = max;
        return false;
    }
    if (!piece.node) throw Unsupported{};
    if (auto* one = dynamic_cast<One*>(piece.node); one && piece.ends.size() == 1 && piece.ends[0] == one) {
        auto* n = make<Repeat>();
        n->set = one->set;
        n->min = min, n->max = max, n->lazy = lazy;
        *out = Piece{n, {n}, min, max};
        return false;
    }
    if (min == 0 && max == 1) {
        auto* n = make<Optional>();
        n->body = piece.node;
        n->lazy = lazy;
        out->node = n;
        out->ends = piece.ends;
        out->ends.push_back(n);
        out->minLength = 0;
        out->maxLength = piece.maxLength;
        return false;
    }
    if (!deterministic(piece)) throw Unsupported{};
    for (Node* e : piece.ends) e->next = nullptr;
    auto* n = make<GroupRepeat>();
    n->body = piece.node;
    n->min = min, n->max = max, n->lazy = lazy;
    out->node = n;
    out->ends = {n};
    out->minLength = min * piece.minLength;
    out->maxLength = (max < 0 || piece.maxLength < 0) ? -1 : max * piece.maxLength;
    return false;
}

int Parser::escapedCode(char16_t c) {
    auto hex = [this](int digits) {
        int v = 0;
        for (int k = 0; k < digits; ++k) {
            const char16_t h = peek();
            int d = -1;
            if (h >= '0' && h <= '9') d = h - '0';
            if (h >= 'a' && h <= 'f') d = h - 'a' + 10;
            if (h >= 'A' && h <= 'F') d = h - 'A' + 10;
            if (d < 0) throw Unsupported{};
            v = v * 16 + d;
            ++pos_;
        }
        return v;
    };
    switch (c) {
        case 'f':
            return 12;
        case 'n':
            return 10;
        case 'r':
            return 13;
        case 't':
            return 9;
        case 'v':
            return 11;
        case 'c': {
            const char16_t n = peek();
            ++pos_;
            return n % 32;
        }
        case '0':
            if (!atEnd() && peek() >= '0' && peek() <= '9') throw Unsupported{};
            return 0;
        case 'x':
            return hex(2);
        case 'u':
            if (!atEnd() && peek() == '{') throw Unsupported{};
            return hex(4);
        default:
            return c;
    }
}

Piece Parser::klass() {
    bool negated = false;
    if (!atEnd() && peek() == '^') {
        negated = true;
        ++pos_;
    }
    Set set;
    // One class atom: a code (>= 0) or a set.
    auto atom = [this](Set* s) -> int {
        const char16_t c = peek();
        ++pos_;
        if (c != '\\') return c;
        const char16_t e = peek();
        ++pos_;
        switch (e) {
            case 'd':
                *s = digits();
                return -1;
            case 'D':
                *s = digits(), s->invert();
                return -1;
            case 's':
                *s = space();
                return -1;
            case 'S':
                *s = space(), s->invert();
                return -1;
            case 'w':
                *s = word();
                return -1;
            case 'W':
                *s = word(), s->invert();
                return -1;
            case 'b':
                return 8;
            default:
                if ((e >= '1' && e <= '9') || e == 'k' || e == 'p' || e == 'P') throw Unsupported{};
                return escapedCode(e);
        }
    };
    while (true) {
        if (atEnd()) throw Unsupported{};
        if (peek() == ']') {
            ++pos_;
            break;
        }
        Set s1;
        const int c1 = atom(&s1);
        if (c1 < 0) {
            set.addSet(s1);
            continue;
        }
        if (!atEnd() && peek() == '-' && pos_ + 1 < pattern_.size() && pattern_[pos_ + 1] != u']') {
            ++pos_;
            Set s2;
            const int c2 = atom(&s2);
            if (c2 < 0) {
                set.add(char32_t(c1));
                set.add('-');
                set.addSet(s2);
            } else {
                if (c2 < c1) throw Unsupported{};
                set.addRange(char32_t(c1), char32_t(c2));
            }
            continue;
        }
        set.add(char32_t(c1));
    }
    if (ignoreCase_) {
        if (set.wide) throw Unsupported{};
        set.foldCase();
    }
    if (negated) set.invert();
    return onePiece(std::move(set));
}

Piece Parser::group() {
    auto close = [this] {
        if (atEnd() || peek() != ')') throw Unsupported{};
        ++pos_;
    };
    if (!atEnd() && peek() == '?') {
        const char16_t a = peek(1);
        if (a == '=' || a == '!') {
            pos_ += 2;
            ++lookaround_;
            Piece body = alternation();
            --lookaround_;
            close();
            for (Node* e : body.ends) e->next = nullptr;
            auto* n = make<Lookahead>();
            n->body = body.node ? body.node : make<Empty>();
            n->negative = a == '!';
            return assertion(n);
        }
        if (a == '<' && (peek(2) == '=' || peek(2) == '!')) {
            const bool negative = peek(2) == '!';
            pos_ += 3;
            ++lookaround_;
            Piece body = alternation();
            --lookaround_;
            close();
            if (body.maxLength < 0) throw Unsupported{};
            auto* end = make<EndAt>();
            for (Node* e : body.ends) e->next = end;
            auto* n = make<Lookbehind>();
            n->body = body.node ? body.node : end;
            n->endAt = end;
            n->minLength = body.minLength;
            n->maxLength = body.maxLength;
            n->negative = negative;
            return assertion(n);
        }
        bool capturing = false;
        if (a == ':') {
            pos_ += 2;
        } else if (a == '<') {
            const qsizetype gt = pattern_.indexOf(u'>', pos_ + 2);
            if (gt < 0) throw Unsupported{};
            pos_ = int(gt) + 1;
            capturing = true;
        } else {
            throw Unsupported{};
        }
        if (!capturing) {
            Piece body = alternation();
            close();
            return body;
        }
    }
    const int number = ++count_;
    Piece body = alternation();
    close();
    if (!needCaptures_) return body;
    if (lookaround_ > 0) throw Unsupported{};
    auto* start = make<CaptureStart>();
    auto* end = make<CaptureEnd>();
    start->group = end->group = number;
    if (body.node) {
        start->next = body.node;
        for (Node* e : body.ends) e->next = end;
    } else {
        start->next = end;
    }
    return Piece{start, {end}, body.minLength, body.maxLength};
}

}  // namespace fast_detail

FastPattern::~FastPattern() = default;

int FastPattern::match(QStringView input, int pos) {
    return match(input, pos, slots_);
}

int FastPattern::match(QStringView input, int pos, std::vector<int>& groupSlots) const {
    if (groupSlots.size() != std::size_t(2 * count_)) groupSlots.resize(std::size_t(2 * count_));
    std::fill(groupSlots.begin(), groupSlots.end(), -1);
    if (pos < 0 || pos > input.size()) return -1;
    return node_->m(fast_detail::Input{input.data(), int(input.size()), groupSlots.data()}, pos);
}

std::unique_ptr<FastPattern> compileFastPattern(const QString& pattern, bool caseInsensitive,
                                                bool needCaptures) {
    if (pattern.isEmpty()) return nullptr;
    std::unique_ptr<FastPattern> fp(new FastPattern());
    try {
        fast_detail::Parser parser(pattern, caseInsensitive, needCaptures, fp->nodes_);
        fast_detail::Piece r = parser.alternation();
        if (parser.position() != pattern.size() || !r.node) return nullptr;
        for (fast_detail::Node* e : r.ends) e->next = nullptr;
        fp->node_ = r.node;
        if (needCaptures) {
            fp->count_ = parser.groups();
            fp->slots_.assign(std::size_t(2 * fp->count_), -1);
        }
    } catch (const fast_detail::Unsupported&) {
        return nullptr;
    }
    return fp;
}

}  // namespace tovik::highlight
