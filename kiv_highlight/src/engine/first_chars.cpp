#include "kiv_highlight/src/engine/first_chars.h"

#include <bit>
#include <optional>

namespace tovik::highlight {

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

void FirstChars::add(int c) {
    if (c > 127) {
        nonAscii = true;
    } else if (c >= 0) {
        ascii[std::size_t(c) >> 5] |= 1u << (c & 31);
    }
}

void FirstChars::addRange(int low, int high) {
    for (int c = std::max(low, 0); c <= std::min(high, 127); ++c)
        ascii[std::size_t(c) >> 5] |= 1u << (c & 31);
    if (high > 127) nonAscii = true;
}

void FirstChars::addAll(const FirstChars& o) {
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
    r.lineStartOnly = lineStartOnly || o.lineStartOnly;
    return r;
}

FirstChars FirstChars::complementAscii() const {
    FirstChars r;
    for (int k = 0; k < 4; ++k) r.ascii[std::size_t(k)] = ~ascii[std::size_t(k)];
    r.nonAscii = true;
    return r;
}

namespace {

struct Error {};

struct Info {
    FirstChars first;
    std::optional<FirstChars> passThrough;
};

FirstChars digitsSet() {
    FirstChars f;
    f.addRange('0', '9');
    return f;
}
FirstChars wordSet(bool ci) {
    FirstChars f;
    f.addRange('0', '9');
    f.addRange('A', 'Z');
    f.addRange('a', 'z');
    f.add('_');
    f.nonAscii = ci;
    return f;
}
FirstChars spaceSet() {
    FirstChars f;
    for (int c : {32, 9, 10, 11, 12, 13}) f.add(c);
    f.nonAscii = true;
    return f;
}
FirstChars lineEndSet() {
    FirstChars f;
    f.add(10);
    f.add(13);
    f.nonAscii = true;
    f.atEnd = true;
    return f;
}

class Parser {
  public:
    Parser(const QString& p, bool ci) : p_(p), ci_(ci) {}
    Info alternation();
    int position() const { return pos_; }

  private:
    bool atEnd() const { return pos_ >= p_.size(); }
    char16_t peek(int k = 0) const {
        if (pos_ + k >= p_.size()) throw Error{};
        return p_[pos_ + k].unicode();
    }
    Info sequence();
    Info term();
    Info atom();
    Info group();
    Info klass();
    int escapedCode(char16_t c);
    FirstChars literal(int c) const {
        FirstChars f;
        f.add(c);
        if (ci_) {
            if (c >= 'A' && c <= 'Z') f.add(c + 32);
            if (c >= 'a' && c <= 'z') f.add(c - 32);
            f.nonAscii = true;
        }
        return f;
    }

    const QString& p_;
    bool ci_;
    int pos_ = 0;
};

Info Parser::alternation() {
    Info r = sequence();
    while (!atEnd() && peek() == '|') {
        ++pos_;
        Info s = sequence();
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
        r = Info{first, pass};
    }
    return r;
}

Info Parser::sequence() {
    FirstChars first = FirstChars::none();
    std::optional<FirstChars> f = FirstChars::any();
    while (!atEnd() && peek() != '|' && peek() != ')') {
        Info t = term();
        if (f) {
            first.addAll(t.first.intersect(*f));
            if (!t.passThrough) {
                f.reset();
            } else {
                f = f->intersect(*t.passThrough);
            }
        }
    }
    return Info{first, f};
}

Info Parser::term() {
    Info a = atom();
    if (atEnd()) return a;
    int least = -1;
    const char16_t c = peek();
    if (c == '*' || c == '?') {
        least = 0;
        ++pos_;
    } else if (c == '+') {
        least = 1;
        ++pos_;
    } else if (c == '{') {
        int k = pos_ + 1, start = k;
        long long v = 0;
        while (k < p_.size() && p_[k] >= u'0' && p_[k] <= u'9') v = v * 10 + (p_[k++].unicode() - '0');
        if (k > start) {
            if (k < p_.size() && p_[k] == u',') {
                ++k;
                while (k < p_.size() && p_[k] >= u'0' && p_[k] <= u'9') ++k;
            }
            if (k < p_.size() && p_[k] == u'}') {
                least = v > 0 ? 1 : 0;
                pos_ = k + 1;
            }
        }
    }
    if (least < 0) return a;
    if (!atEnd() && peek() == '?') ++pos_;
    if (least == 0) return Info{a.first, FirstChars::any()};
    return a;
}

Info Parser::atom() {
    const char16_t c = peek();
    ++pos_;
    switch (c) {
        case '$':
            return Info{FirstChars::none(), lineEndSet()};
        case '^': {
            FirstChars any = FirstChars::any();
            any.lineStartOnly = true;
            return Info{FirstChars::none(), any};
        }
        case '(':
            return group();
        case '.': {
            FirstChars f;
            f.addRange(0, 127);
            f.ascii[0] &= ~((1u << 10) | (1u << 13));
            f.nonAscii = true;
            return Info{f, std::nullopt};
        }
        case '[':
            return Info{klass().first, std::nullopt};
        case '\\': {
            const char16_t e = peek();
            ++pos_;
            if (e >= '1' && e <= '9') {
                while (!atEnd() && peek() >= '0' && peek() <= '9') ++pos_;
                return Info{FirstChars::any(), FirstChars::any()};
            }
            switch (e) {
                case 'b':
                case 'B':
                    return Info{FirstChars::none(), FirstChars::any()};
                case 'd':
                    return Info{digitsSet(), std::nullopt};
                case 's':
                    return Info{spaceSet(), std::nullopt};
                case 'w':
                    return Info{wordSet(ci_), std::nullopt};
                case 'D':
                    return Info{digitsSet().complementAscii(), std::nullopt};
                case 'S':
                    return Info{spaceSet().complementAscii(), std::nullopt};
                case 'W':
                    return Info{wordSet(ci_).complementAscii(), std::nullopt};
                case 'P':
                case 'k':
                case 'p':
                    throw Error{};
                default:
                    return Info{literal(escapedCode(e)), std::nullopt};
            }
        }
        default:
            return Info{literal(c), std::nullopt};
    }
}

int Parser::escapedCode(char16_t c) {
    auto hex = [this](int n, bool untilBrace) {
        int v = 0, digits = 0;
        while (untilBrace ? peek() != '}' : digits < n) {
            const char16_t h = peek();
            int d = -1;
            if (h >= '0' && h <= '9') d = h - '0';
            if (h >= 'a' && h <= 'f') d = h - 'a' + 10;
            if (h >= 'A' && h <= 'F') d = h - 'A' + 10;
            if (d < 0) throw Error{};
            v = v * 16 + d;
            if (v > 0x10FFFF) throw Error{};
            ++pos_;
            ++digits;
        }
        if (untilBrace) ++pos_;
        if (digits == 0) throw Error{};
        return v;
    };
    switch (c) {
        case '0':
            return 0;
        case 'c': {
            const char16_t n = peek();
            ++pos_;
            return n & 31;
        }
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
        case 'x':
            return hex(2, false);
        case 'u':
            if (peek() == '{') {
                ++pos_;
                return hex(0, true);
            }
            return hex(4, false);
        default:
            return c;
    }
}

Info Parser::klass() {
    bool negated = false;
    if (!atEnd() && peek() == '^') {
        negated = true;
        ++pos_;
    }
    FirstChars set;
    // A member: a code (>= 0) or a set.
    auto member = [this](FirstChars* s) -> int {
        const char16_t c = peek();
        ++pos_;
        if (c != '\\') return c;
        const char16_t e = peek();
        ++pos_;
        switch (e) {
            case 'd':
                *s = digitsSet();
                return -1;
            case 's':
                *s = spaceSet();
                return -1;
            case 'w':
                *s = wordSet(ci_);
                return -1;
            case 'D':
                *s = digitsSet().complementAscii();
                return -1;
            case 'S':
                *s = spaceSet().complementAscii();
                return -1;
            case 'W':
                *s = wordSet(ci_).complementAscii();
                return -1;
            case 'b':
                return 8;
            case 'P':
            case 'p':
                throw Error{};
            default:
                return escapedCode(e);
        }
    };
    while (true) {
        if (atEnd()) throw Error{};  // no ]
        if (peek() == ']') {
            ++pos_;
            break;
        }
        FirstChars s1;
        const int c1 = member(&s1);
        if (c1 < 0) {
            set.addAll(s1);
            continue;
        }
        if (!atEnd() && peek() == '-' && pos_ + 1 < p_.size() && p_[pos_ + 1] != u']') {
            ++pos_;
            FirstChars s2;
            const int c2 = member(&s2);
            if (c2 < 0) {
                set.addAll(literal(c1));
                set.add('-');
                set.addAll(s2);
            } else {
                set.addRange(c1, c2);
                if (ci_) {
                    for (int k = c1; k <= std::min(c2, 127); ++k) set.addAll(literal(k));
                }
            }
            continue;
        }
        set.addAll(literal(c1));
    }
    if (ci_) set.nonAscii = true;
    if (negated) set = set.complementAscii();
    return Info{set, std::nullopt};
}

Info Parser::group() {
    auto close = [this] {
        if (atEnd() || peek() != ')') throw Error{};
        ++pos_;
    };
    if (!atEnd() && peek() == '?') {
        const char16_t a = peek(1);
        if (a == ':') {
            pos_ += 2;
        } else if (a == '=') {
            pos_ += 2;
            Info in = alternation();
            close();
            FirstChars pass = in.first;
            if (in.passThrough) pass.addAll(*in.passThrough);
            return Info{FirstChars::none(), pass};
        } else if (a == '!' || (a == '<' && (peek(2) == '=' || peek(2) == '!'))) {
            pos_ += a == '!' ? 2 : 3;
            alternation();
            close();
            return Info{FirstChars::none(), FirstChars::any()};
        } else if (a == '<') {
            const qsizetype gt = p_.indexOf(u'>', pos_ + 2);
            if (gt < 0) throw Error{};  // bad group name
            pos_ = int(gt) + 1;
        } else {
            throw Error{};  // unsupported group
        }
    }
    Info in = alternation();
    close();
    return in;
}

}  // namespace

FirstChars firstCharsOf(const QString& pattern, bool caseInsensitive) {
    try {
        Parser p(pattern, caseInsensitive);
        Info r = p.alternation();
        if (p.position() != pattern.size()) return FirstChars::any();
        FirstChars f = r.first;
        if (r.passThrough) f.addAll(*r.passThrough);
        return f;
    } catch (const Error&) {
        return FirstChars::any();
    }
}

}  // namespace tovik::highlight
