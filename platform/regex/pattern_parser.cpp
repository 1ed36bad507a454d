// The ECMAScript pattern grammar (with Annex B without u), read left to right in one loop with an
// explicit stack of open groups. A pre-pass counts the capture groups and reads their names first,
// since they decide what \N and \k mean.
#include "platform/regex/char_sets.h"
#include "platform/regex/limits.h"
#include "platform/regex/pattern_tree.h"
#include "platform/regex/unicode_properties_p.h"

#include <QtCore/QChar>

#include <algorithm>
#include <utility>

namespace tovik::regex {

namespace {

// ASCII digits alone, unlike QChar::isDigit(), which also accepts the digits of other scripts.
bool isDigit(QChar c) {
    return isAsciiDigit(c.unicode());
}

// The characters that a backslash makes literal in both modes. The dash is not among them: under u
// it may be escaped inside a class but not outside, so readClassItem() handles it.
bool isSyntaxChar(QChar c) {
    switch (c.unicode()) {
        case '^':
        case '$':
        case '\\':
        case '.':
        case '*':
        case '+':
        case '?':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case '|':
        case '/':
            return true;
        default:
            return false;
    }
}

}  // namespace

// Serves one pattern and one call of run(), which moves the tree out. The reading methods advance
// _i as they consume; errors are not thrown but recorded by fail(), and each caller returns or
// breaks until the main loop sees _failed. The pattern is held as a view, so its text must outlive
// the parser.
class PatternParser {
  public:
    PatternParser(QStringView pattern, bool unicode) : _p(pattern), _unicode(unicode) {
        _tree._unicode = unicode;
    }

    PatternTree run() {
        scanGroups();
        if (!_failed) parse();
        if (_failed) {
            // A failed parse hands back a fresh tree with just the mode, message and offset, so no
            // half-built nodes reach the caller.
            PatternTree t;
            t._unicode = _unicode;
            t._error = _error;
            t._errorOffset = _errorAt;
            return t;
        }
        _tree._valid = true;
        _tree._error.clear();
        _tree._groupNames = std::move(_names);
        // A member is not moved implicitly on return; without std::move this would ask for a copy
        // of the tree.
        return std::move(_tree);
    }

  private:
    // What the last term allows after it.
    enum class Atom { none, assertion, quantifiable, quantified };

    QStringView _p;
    bool _unicode;
    PatternTree _tree;
    qsizetype _i = 0;
    int _captures = 0;            // counted by the pre-pass
    // Entry k - 1 belongs to capture k. Unnamed groups hold an empty string, which keeps the
    // indexes in step and cannot equal a name that was read, since readGroupName() rejects empty
    // ones.
    std::vector<QString> _names;  // per capture, from the pre-pass
    // Without u, a single named group anywhere in the pattern turns \k from a plain letter into a
    // strict reference.
    bool _hasNamed = false;
    int _seenCaptures = 0;  // capture groups opened so far by the main pass
    bool _failed = false;
    QString _error;
    qsizetype _errorAt = -1;

    char32_t maxChar() const { return _unicode ? 0x10FFFF : 0xFFFF; }
    bool atEnd() const { return _i >= _p.size(); }
    // Past the end this answers U+0000, which a pattern can also contain, so has() is needed to
    // tell the two apart. Comparing with a visible character needs no such check.
    QChar peek(qsizetype ahead = 0) const { return _i + ahead < _p.size() ? _p[_i + ahead] : QChar(u'\0'); }
    bool has(qsizetype ahead) const { return _i + ahead < _p.size(); }

    void fail(const QString& message, qsizetype at) {
        // The first failure wins: a later call made while unwinding cannot replace its message or
        // offset.
        if (_failed) return;
        _failed = true;
        _error = message;
        _errorAt = at;
    }

    // Reads one source character; with u a surrogate pair is one code point.
    char32_t readChar() {
        const QChar c = _p[_i++];
        // U+1F600 is stored as D83D DE00: with u it comes back as one character and _i moves by
        // two, without u it takes two calls. A lone surrogate is returned as it is. The caller
        // must make sure that _i is not at the end.
        if (_unicode && c.isHighSurrogate() && _i < _p.size() && _p[_i].isLowSurrogate())
            return QChar::surrogateToUcs4(c, _p[_i++]);
        return c.unicode();
    }

    // ---- pre-pass: capture count and group names decide what \N and \k mean ----

    void scanGroups() {
        // A parenthesis in a class or after a backslash opens no group, so "[(]\((a)" counts one
        // capture. Counting must be complete before the main pass because a reference can precede
        // its group, as in "\1(a)".
        bool inClass = false;
        for (qsizetype i = 0; i < _p.size(); ++i) {
            const QChar c = _p[i];
            if (c == u'\\') {
                ++i;
            } else if (inClass) {
                if (c == u']') inClass = false;
            } else if (c == u'[') {
                inClass = true;
            } else if (c == u'(') {
                if (i + 1 < _p.size() && _p[i + 1] == u'?') {
                    // "(?<=" and "(?<!" are lookbehinds and capture nothing. A pattern that stops
                    // right after "(?<" is not counted here; the main pass fails on it when it
                    // tries to read the name.
                    if (i + 2 < _p.size() && _p[i + 2] == u'<' && i + 3 < _p.size() && _p[i + 3] != u'=' &&
                        _p[i + 3] != u'!') {
                        // A copy of the offset is advanced, not i, so the loop walks over the name
                        // again. That is harmless, since a valid name holds no parenthesis or
                        // bracket.
                        qsizetype at = i + 3;
                        const QString name = readGroupName(at);
                        if (_failed) return;
                        if (std::find(_names.begin(), _names.end(), name) != _names.end()) {
                            fail(QStringLiteral("Duplicate capture group name"), i);
                            return;
                        }
                        ++_captures;
                        _names.push_back(name);
                        _hasNamed = true;
                    }
                } else {
                    ++_captures;
                    _names.emplace_back();
                }
            }
        }
    }

    // Reads a group name at `at` up to and including '>'; \uXXXX and \u{...} escapes are allowed in it.
    QString readGroupName(qsizetype& at) {
        // Callers must test _failed after the call and not the returned text. Every error points
        // at the first unit of the name, however far the reading got.
        QString name;
        const qsizetype start = at;
        bool first = true;
        while (true) {
            if (at >= _p.size()) {
                fail(QStringLiteral("Invalid capture group name"), start);
                return {};
            }
            char32_t c = _p[at].unicode();
            if (c == u'>') {
                ++at;
                break;
            }
            if (c == u'\\') {
                if (at + 1 >= _p.size() || _p[at + 1] != u'u') {
                    fail(QStringLiteral("Invalid capture group name"), start);
                    return {};
                }
                qsizetype j = at + 2;
                if (j < _p.size() && _p[j] == u'{') {
                    char32_t v = 0;
                    ++j;
                    qsizetype digits = 0;
                    // The test on v stops the loop as soon as the value passes 0x10FFFF, so v
                    // cannot overflow however many digits follow, while any number of leading
                    // zeros is accepted.
                    while (j < _p.size() && isHexDigit(_p[j].unicode()) && v <= 0x10FFFF) {
                        v = v * 16 + char32_t(hexDigitValue(_p[j++].unicode()));
                        ++digits;
                    }
                    if (digits == 0 || j >= _p.size() || _p[j] != u'}' || v > 0x10FFFF) {
                        fail(QStringLiteral("Invalid capture group name"), start);
                        return {};
                    }
                    c = v;
                    at = j + 1;
                } else {
                    const int v = readHex4(j);
                    if (v < 0) {
                        fail(QStringLiteral("Invalid capture group name"), start);
                        return {};
                    }
                    c = char32_t(v);
                    at = j + 4;
                }
            } else if (QChar::isHighSurrogate(c) && at + 1 < _p.size() && _p[at + 1].isLowSurrogate()) {
                // Pairs are joined here even without u, unlike in readChar(), so that a letter
                // outside the BMP is judged whole. A lone surrogate stays single and fails the
                // letter test below.
                c = QChar::surrogateToUcs4(_p[at], _p[at + 1]);
                at += 2;
            } else {
                ++at;
            }
            const bool ok = c == u'$' || c == u'_' || QChar::isLetter(c) ||
                            (!first && (QChar::isDigit(c) || QChar::isMark(c) || c == 0x200C || c == 0x200D ||
                                        QChar::category(c) == QChar::Punctuation_Connector ||
                                        QChar::category(c) == QChar::Number_Letter));
            if (!ok) {
                fail(QStringLiteral("Invalid capture group name"), start);
                return {};
            }
            if (QChar::requiresSurrogates(c)) {
                name += QChar(QChar::highSurrogate(c));
                name += QChar(QChar::lowSurrogate(c));
            } else {
                name += QChar(char16_t(c));
            }
            first = false;
        }
        // Reached with an empty name when '>' comes at once, as in "(?<>a)".
        if (name.isEmpty()) fail(QStringLiteral("Invalid capture group name"), start);
        return name;
    }

    // ---- building ----

    NodeId add(NodeId parent, PatternPayload payload, qsizetype begin) {
        // Callers consume the whole construct first, because the current _i is recorded as the end
        // of the node.
        const NodeId id = _tree.append(parent, std::move(payload), begin);
        _tree.setLength(id, _i);
        return id;
    }

    NodeId addChar(NodeId sequence, char32_t c, qsizetype begin, bool legacy = false) {
        // One such escape marks the whole tree, and nothing in the parser clears the mark again.
        if (legacy) _tree._legacyEscapes = true;
        return add(sequence, Character{c}, begin);
    }

    // ---- main pass ----

    void parse() {
        // What ')' needs to close a group, plus the offset of its '(' for the error when it stays
        // open.
        struct Open {
            NodeId group;
            NodeId disjunction;
            qsizetype at;
        };
        std::vector<Open> groups;
        // Rarely more nodes than code units plus the root's two: one allocation for most patterns.
        _tree._nodes.reserve(std::size_t(_p.size()) + 2);
        // A Disjunction holds Alternatives, an Alternative holds terms, and a Group holds one
        // Disjunction. The variable sequence is the Alternative being filled and disjunction is
        // its parent; a change of group must move both together.
        const NodeId root = _tree.append(kNoNode, Disjunction{}, 0);
        NodeId disjunction = root;
        NodeId sequence = _tree.append(root, Alternative{}, 0);
        Atom atom = Atom::none;

        // A break after fail() leaves just the switch; it is this condition that then ends the
        // parse.
        while (!atEnd() && !_failed) {
            const qsizetype at = _i;
            const QChar c = _p[_i];
            switch (c.unicode()) {
                case '|':
                    // The finished alternative ends before the bar and the next begins after it,
                    // so "a||b" gets an empty one in the middle. Resetting atom makes "a|*" an
                    // error.
                    _tree.setLength(sequence, _i);
                    ++_i;
                    sequence = _tree.append(disjunction, Alternative{}, _i);
                    atom = Atom::none;
                    break;
                case '(': {
                    ++_i;
                    Group group;
                    if (peek() == u'?') {
                        if (peek(1) == u':') {
                            group.kind = GroupKind::nonCapture;
                            _i += 2;
                        } else if (peek(1) == u'=' || peek(1) == u'!') {
                            group.kind =
                                peek(1) == u'=' ? GroupKind::lookahead : GroupKind::negativeLookahead;
                            _i += 2;
                        } else if (peek(1) == u'<' && (peek(2) == u'=' || peek(2) == u'!')) {
                            group.kind =
                                peek(2) == u'=' ? GroupKind::lookbehind : GroupKind::negativeLookbehind;
                            _i += 3;
                        } else if (peek(1) == u'<') {
                            qsizetype nameAt = _i + 2;
                            readGroupName(nameAt);  // validated by the pre-pass
                            if (_failed) break;
                            _i = nameAt;
                            group.kind = GroupKind::capture;
                            // Captures are numbered by their opening parentheses, the order in
                            // which the pre-pass filled _names, so both passes must agree on what
                            // counts as a capture.
                            group.capture = ++_seenCaptures;
                        } else {
                            fail(QStringLiteral("Invalid group"), at);
                            break;
                        }
                    } else {
                        group.kind = GroupKind::capture;
                        group.capture = ++_seenCaptures;
                    }
                    // Lookarounds and non-capturing groups count too. With 250 groups open the
                    // next one fails here, before any node is added for it.
                    if (int(groups.size()) >= limits::kMaxGroupDepth) {
                        fail(QStringLiteral("Pattern not supported: parentheses are too deeply nested"), at);
                        break;
                    }
                    const NodeId g = _tree.append(sequence, group, at);
                    disjunction = _tree.append(g, Disjunction{}, _i);
                    sequence = _tree.append(disjunction, Alternative{}, _i);
                    groups.push_back({g, disjunction, at});
                    atom = Atom::none;
                    break;
                }
                case ')': {
                    if (groups.empty()) {
                        ++_i;
                        fail(QStringLiteral("Unmatched ')'"), at);
                        break;
                    }
                    // The contents end before the ')' and the group itself after it, hence the
                    // step of _i between these calls.
                    _tree.setLength(sequence, _i);
                    _tree.setLength(disjunction, _i);
                    ++_i;
                    const Open closed = groups.back();
                    groups.pop_back();
                    _tree.setLength(closed.group, _i);
                    // The enclosing pair is found through the parents. This works because a group
                    // cannot be quantified until it is closed, so its parent is still the
                    // Alternative it was appended to.
                    sequence = _tree.node(closed.group).parent;
                    disjunction = _tree.node(sequence).parent;
                    const GroupKind kind = _tree.node(closed.group).as<Group>().kind;
                    const bool lookahead =
                        kind == GroupKind::lookahead || kind == GroupKind::negativeLookahead;
                    // Lookbehinds take no quantifier in either mode: "(?<=a)*" fails, while
                    // "(?=a)*" passes without u.
                    const bool lookbehind =
                        kind == GroupKind::lookbehind || kind == GroupKind::negativeLookbehind;
                    // Annex B lets a lookahead be quantified without u.
                    if (lookahead)
                        atom = _unicode ? Atom::assertion : Atom::quantifiable;
                    else
                        atom = lookbehind ? Atom::assertion : Atom::quantifiable;
                    break;
                }
                case '^':
                    ++_i;
                    add(sequence, Assertion{AssertionKind::lineStart}, at);
                    atom = Atom::assertion;
                    break;
                case '$':
                    ++_i;
                    add(sequence, Assertion{AssertionKind::lineEnd}, at);
                    atom = Atom::assertion;
                    break;
                case '.':
                    ++_i;
                    add(sequence, Dot{}, at);
                    atom = Atom::quantifiable;
                    break;
                case '*':
                case '+':
                case '?': {
                    ++_i;
                    if (atom != Atom::quantifiable) {
                        fail(QStringLiteral("Nothing to repeat"), at);
                        break;
                    }
                    Quantifier q;
                    q.min = c == u'+' ? 1 : 0;
                    // A max of -1 means no upper bound: '*' gives 0 and -1, '+' gives 1 and -1,
                    // '?' gives 0 and 1.
                    q.max = c == u'?' ? 1 : -1;
                    q.lazy = readLazySuffix();
                    quantifyLast(sequence, q);
                    atom = Atom::quantified;
                    break;
                }
                case '{': {
                    qsizetype end = 0;
                    quint64 min = 0, max = 0;
                    bool bounded = false;
                    // The end comes back separately and _i stays at the brace, so text that is no
                    // quantifier can still be read as characters. "{,5}" lacks its first number:
                    // literal text without u, an error with it.
                    if (readBraces(_i, &end, &min, &max, &bounded)) {
                        if (atom != Atom::quantifiable) {
                            fail(QStringLiteral("Nothing to repeat"), at);
                            break;
                        }
                        // Two huge numbers both saturate to the same value, so they pass this
                        // check and are refused by the next one.
                        if (bounded && max < min) {
                            fail(QStringLiteral("numbers out of order in {} quantifier"), at);
                            break;
                        }
                        if (min > limits::kMaxQuantifier || (bounded && max > limits::kMaxQuantifier)) {
                            fail(QStringLiteral("Quantifier bound above %1 is not supported")
                                     .arg(limits::kMaxQuantifier),
                                 at);
                            break;
                        }
                        _i = end;
                        Quantifier q;
                        // The bound check above keeps both numbers at 65535 or less, so the casts
                        // to int lose nothing.
                        q.min = int(min);
                        q.max = bounded ? int(max) : -1;
                        q.braces = true;
                        q.lazy = readLazySuffix();
                        quantifyLast(sequence, q);
                        atom = Atom::quantified;
                    } else {
                        if (_unicode) {
                            fail(QStringLiteral("Lone quantifier brackets"), at);
                            break;
                        }
                        ++_i;
                        // The literal brace is a term of its own, so in "a{+" the plus repeats the
                        // brace and not the a.
                        addChar(sequence, u'{', at);
                        atom = Atom::quantifiable;
                    }
                    break;
                }
                case '}':
                case ']':
                    if (_unicode) {
                        fail(QStringLiteral("Lone quantifier brackets"), at);
                        break;
                    }
                    ++_i;
                    addChar(sequence, c.unicode(), at);
                    atom = Atom::quantifiable;
                    break;
                case '[':
                    parseClass(sequence);
                    atom = Atom::quantifiable;
                    break;
                case '\\':
                    atom = parseAtomEscape(sequence);
                    break;
                default:
                    // The argument is evaluated before the call, so _i is already past the
                    // character, one or two units, when addChar() records the end.
                    addChar(sequence, readChar(), at);
                    atom = Atom::quantifiable;
                    break;
            }
        }
        // Reports the innermost group still open: "(a(b" gives offset 2.
        if (!_failed && !groups.empty()) fail(QStringLiteral("Unterminated group"), groups.back().at);
        if (!_failed) {
            // Closed groups and earlier alternatives already have their ends; what is left is the
            // last top-level alternative and the root.
            _tree.setLength(sequence, _i);
            _tree.setLength(root, _i);
        }
    }

    void quantifyLast(NodeId sequence, const Quantifier& q) {
        // The sequence must already have a term, which the callers ensure by requiring
        // Atom::quantifiable. The end is set after the lazy suffix was read, so it covers the '?'
        // in "a+?".
        const NodeId id = _tree.wrapLastChild(sequence, q);
        _tree.setLength(id, _i);
    }

    bool readLazySuffix() {
        if (peek() == u'?' && has(0)) {
            ++_i;
            return true;
        }
        return false;
    }

    // {n}, {n,}, {n,m} starting at `at` ('{'); numbers saturate so that any size reads.
    bool readBraces(qsizetype at, qsizetype* end, quint64* min, quint64* max, bool* bounded) const {
        qsizetype j = at + 1;
        auto number = [&](quint64* v) {
            const qsizetype start = j;
            *v = 0;
            // The cap of 2^40 times ten still fits easily in 64 bits, so the product cannot wrap
            // however many digits follow.
            while (j < _p.size() && isDigit(_p[j])) {
                *v = std::min<quint64>(*v * 10 + (_p[j].unicode() - '0'), limits::kQuantifierSaturation);
                ++j;
            }
            return j > start;
        };
        if (!number(min)) return false;
        *bounded = true;
        *max = *min;
        if (j < _p.size() && _p[j] == u',') {
            ++j;
            // For "{2,}" the call has already overwritten max with 0, so callers must look at
            // bounded before they use max. For "{2}" max keeps the copy of min made above.
            if (!number(max)) *bounded = false;
        }
        if (j >= _p.size() || _p[j] != u'}') return false;
        *end = j + 1;
        return true;
    }

    // ---- escapes ----

    // After '\x': two hex digits, or -1.
    int readHex2(qsizetype at) const {
        if (at + 2 > _p.size() || !isHexDigit(_p[at].unicode()) || !isHexDigit(_p[at + 1].unicode()))
            return -1;
        return hexDigitValue(_p[at].unicode()) * 16 + hexDigitValue(_p[at + 1].unicode());
    }
    int readHex4(qsizetype at) const {
        if (at + 4 > _p.size()) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            if (!isHexDigit(_p[at + k].unicode())) return -1;
            v = v * 16 + hexDigitValue(_p[at + k].unicode());
        }
        return v;
    }

    // \u escapes with _i at 'u'. Returns false when there is no valid escape (without u: the letter u).
    bool readUnicodeEscape(char32_t* out) {
        if (_unicode && peek(1) == u'{') {
            qsizetype j = _i + 2;
            char32_t v = 0;
            qsizetype digits = 0;
            while (j < _p.size() && isHexDigit(_p[j].unicode()) && v <= 0x10FFFF) {
                v = v * 16 + char32_t(hexDigitValue(_p[j++].unicode()));
                ++digits;
            }
            if (digits == 0 || j >= _p.size() || _p[j] != u'}' || v > 0x10FFFF) return false;
            _i = j + 1;
            *out = v;
            return true;
        }
        const int v = readHex4(_i + 1);
        // On a failure _i still stands at the u, which the caller relies on both for its error
        // offset and for reading the plain letter.
        if (v < 0) return false;
        _i += 5;
        *out = char32_t(v);
        if (_unicode && QChar::isHighSurrogate(char32_t(v)) && peek() == u'\\' && peek(1) == u'u') {
            const int low = readHex4(_i + 2);
            if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
                _i += 6;
                *out = QChar::surrogateToUcs4(char16_t(v), char16_t(low));
            }
        }
        return true;
    }

    // Annex B legacy octal with _i at the first digit: up to \377.
    char32_t readLegacyOctal() {
        // The caller must have checked that the first digit is 0 to 7; an 8 or 9 is handled before
        // it gets here.
        char32_t v = _p[_i++].unicode() - '0';
        if (!atEnd() && isOctalDigit(peek().unicode())) {
            v = v * 8 + (_p[_i++].unicode() - '0');
            // A third digit is taken while the value is below 32, which caps the result at 255.
            // "\377" reaches 31 and then 255, whereas "\400" reaches 32, stops there and leaves
            // the last 0 as text.
            if (v < 32 && !atEnd() && isOctalDigit(peek().unicode())) v = v * 8 + (_p[_i++].unicode() - '0');
        }
        return v;
    }

    // The character escapes shared by atoms and classes; _i at the character after '\'. False with
    // the failure set; `legacy` tells an Annex B fallback.
    bool readCharacterEscape(char32_t* out, bool* legacy) {
        const QChar c = peek();
        switch (c.unicode()) {
            case 'f':
                ++_i;
                *out = 0x0C;
                return true;
            case 'n':
                ++_i;
                *out = 0x0A;
                return true;
            case 'r':
                ++_i;
                *out = 0x0D;
                return true;
            case 't':
                ++_i;
                *out = 0x09;
                return true;
            case 'v':
                ++_i;
                *out = 0x0B;
                return true;
            case 'x': {
                const int v = readHex2(_i + 1);
                if (v >= 0) {
                    _i += 3;
                    *out = char32_t(v);
                    return true;
                }
                // Without two hex digits, "\xg" is an error under u, reported at the backslash;
                // otherwise just the x is consumed and the g is read next.
                if (_unicode) {
                    fail(QStringLiteral("Invalid escape"), _i - 1);
                    return false;
                }
                ++_i;
                *out = u'x';
                *legacy = true;
                return true;
            }
            case 'u':
                if (readUnicodeEscape(out)) return true;
                if (_unicode) {
                    fail(QStringLiteral("Invalid Unicode escape"), _i - 1);
                    return false;
                }
                ++_i;
                *out = u'u';
                *legacy = true;
                return true;
            default:
                break;
        }
        if (isSyntaxChar(c)) {
            ++_i;
            *out = c.unicode();
            return true;
        }
        // Whatever is left has no meaning of its own: "\a" is an error with u and the plain letter
        // a without it.
        if (_unicode) {
            fail(QStringLiteral("Invalid escape"), _i - 1);
            return false;
        }
        *legacy = c == u'p' || c == u'P';  // a property with u
        *out = readChar();                 // identity escape
        return true;
    }

    // \d \D \s \S \w \W; false for other letters.
    static bool classEscapeOf(QChar c, ClassEscape* out) {
        // Consumes nothing, and for another letter leaves out as it was, so the caller can go on
        // testing the same character.
        switch (c.unicode()) {
            case 'd':
                *out = ClassEscape::digit;
                return true;
            case 'D':
                *out = ClassEscape::notDigit;
                return true;
            case 's':
                *out = ClassEscape::space;
                return true;
            case 'S':
                *out = ClassEscape::notSpace;
                return true;
            case 'w':
                *out = ClassEscape::word;
                return true;
            case 'W':
                *out = ClassEscape::notWord;
                return true;
            default:
                return false;
        }
    }

    // \p{...} / \P{...} with u, _i at 'p' or 'P'.
    bool readProperty(CharacterClassEscape* out) {
        const qsizetype at = _i - 1;
        const bool negated = peek() == u'P';
        if (peek(1) != u'{') {
            fail(QStringLiteral("Invalid property name"), at);
            return false;
        }
        const qsizetype close = _p.indexOf(u'}', _i + 2);
        if (close < 0) {
            fail(QStringLiteral("Invalid property name"), at);
            return false;
        }
        const QStringView body = _p.sliced(_i + 2, close - _i - 2);
        _i = close + 1;
        // A name with a space or a hyphen, as in "\p{a b}", is refused here before any lookup.
        for (QChar ch : body) {
            if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != u'_' && ch != u'=') {
                fail(QStringLiteral("Invalid property name"), at);
                return false;
            }
        }
        bool inverted = false;
        if (!resolveProperty(body, &out->property, &inverted)) {
            fail(QStringLiteral("Invalid property name"), at);
            return false;
        }
        // Two inversions cancel out: \P with a lookup that answers inverted is stored as the plain
        // property.
        out->escape = negated != inverted ? ClassEscape::notProperty : ClassEscape::property;
        return true;
    }

    // Handles the escapes that have a special meaning outside a class and leaves the rest to
    // readCharacterEscape(). The result tells the main loop whether a quantifier may follow; after
    // a failure it has no effect, since the loop stops.
    Atom parseAtomEscape(NodeId sequence) {
        const qsizetype at = _i;
        ++_i;  // the backslash
        if (atEnd()) {
            fail(QStringLiteral("\\ at end of pattern"), at);
            return Atom::none;
        }
        const QChar c = peek();
        if (c == u'b' || c == u'B') {
            ++_i;
            add(sequence, Assertion{c == u'b' ? AssertionKind::wordBoundary : AssertionKind::notWordBoundary},
                at);
            return Atom::assertion;
        }
        if (CharacterClassEscape e; classEscapeOf(c, &e.escape)) {
            ++_i;
            add(sequence, std::move(e), at);
            return Atom::quantifiable;
        }
        if (c.unicode() >= '1' && c.unicode() <= '9') {
            // All digits are read as one decimal number before _i moves, so that the choice can
            // still change. With ten captures "\10" refers to the tenth; with fewer and without u
            // it is reread as octal and gives U+0008.
            qsizetype j = _i;
            quint64 n = 0;
            while (j < _p.size() && isDigit(_p[j])) {
                n = std::min<quint64>(n * 10 + (_p[j].unicode() - '0'), limits::kQuantifierSaturation);
                ++j;
            }
            if (n <= quint64(_captures)) {
                _i = j;
                add(sequence, Backreference{int(n)}, at);
                return Atom::quantifiable;
            }
            if (_unicode) {
                fail(QStringLiteral("Invalid escape"), at);
                return Atom::none;
            }
            if (c == u'8' || c == u'9') {
                ++_i;
                addChar(sequence, c.unicode(), at, true);
            } else {
                addChar(sequence, readLegacyOctal(), at, true);
            }
            return Atom::quantifiable;
        }
        if (c == u'0') {
            // "\0" is U+0000 in both modes as long as no digit follows. "\01" is an error with u
            // and the octal value 1 without it.
            if (!has(1) || !isDigit(peek(1))) {
                ++_i;
                addChar(sequence, 0, at);
                return Atom::quantifiable;
            }
            if (_unicode) {
                fail(QStringLiteral("Invalid decimal escape"), at);
                return Atom::none;
            }
            addChar(sequence, readLegacyOctal(), at, true);
            return Atom::quantifiable;
        }
        if (c == u'k') {
            // In this case "\k<a>" is ordinary text and matches "k<a>".
            if (!_unicode && !_hasNamed) {
                ++_i;
                addChar(sequence, u'k', at, true);
                return Atom::quantifiable;
            }
            if (peek(1) != u'<') {
                fail(QStringLiteral("Invalid named reference"), at);
                return Atom::none;
            }
            qsizetype j = _i + 2;
            const QString name = readGroupName(j);
            if (_failed) return Atom::none;
            // The list is complete before the main pass starts, so a reference may come before its
            // group. Position 0 in it is capture 1.
            const auto it = std::find(_names.begin(), _names.end(), name);
            if (it == _names.end()) {
                fail(QStringLiteral("Invalid named capture referenced"), at);
                return Atom::none;
            }
            _i = j;
            add(sequence, Backreference{int(it - _names.begin() + 1)}, at);
            return Atom::quantifiable;
        }
        if (_unicode && (c == u'p' || c == u'P')) {
            CharacterClassEscape e;
            if (!readProperty(&e)) return Atom::none;
            add(sequence, std::move(e), at);
            return Atom::quantifiable;
        }
        if (c == u'c') {
            if (has(1) && isAsciiLetter(peek(1).unicode())) {
                _i += 2;
                // The remainder gives the control character for either letter case: J is 74 and j
                // is 106, and both leave 10, the line feed.
                addChar(sequence, _p[_i - 1].unicode() % 32, at);
                return Atom::quantifiable;
            }
            if (_unicode) {
                fail(QStringLiteral("Invalid unicode escape"), at);
                return Atom::none;
            }
            addChar(sequence, u'\\', at,
                    true);  // Annex B: the backslash stands for itself, "c" follows as text
            return Atom::quantifiable;
        }
        if (_unicode && c == u'-') {
            fail(QStringLiteral("Invalid escape"), at);
            return Atom::none;
        }
        char32_t ch = 0;
        bool legacy = false;
        if (!readCharacterEscape(&ch, &legacy)) return Atom::none;
        addChar(sequence, ch, at, legacy);
        return Atom::quantifiable;
    }

    // One class member with _i at it; false on failure.
    bool readClassItem(ClassItem* item) {
        const qsizetype at = _i;
        item->isEscape = false;
        if (_p[_i] != u'\\') {
            // A single character has lo equal to hi; parseClass() raises hi when a dash turns it
            // into a range.
            item->lo = item->hi = readChar();
            return true;
        }
        ++_i;
        if (atEnd()) {
            fail(QStringLiteral("\\ at end of pattern"), at);
            return false;
        }
        const QChar c = peek();
        auto character = [&](char32_t v, bool legacy = false) {
            item->lo = item->hi = v;
            if (legacy) _tree._legacyEscapes = true;
            return true;
        };
        if (classEscapeOf(c, &item->escape.escape)) {
            ++_i;
            item->isEscape = true;
            return true;
        }
        if (_unicode && (c == u'p' || c == u'P')) {
            item->isEscape = true;
            return readProperty(&item->escape);
        }
        switch (c.unicode()) {
            // Inside a class \b is the backspace character and not a word boundary.
            case 'b':
                ++_i;
                return character(0x08);
            // An escaped dash is consumed here as a member, so parseClass() cannot take it for a
            // range: "[a\-z]" holds three characters.
            case '-':
                ++_i;
                return character(u'-');
            case 'c':
                // Classes accept more than atoms do: without u a digit or underscore may follow,
                // so "[\c1]" holds 49 % 32 = 17.
                if (has(1) && (isAsciiLetter(peek(1).unicode()) ||
                               (!_unicode && (isDigit(peek(1)) || peek(1) == u'_')))) {
                    _i += 2;
                    return character(_p[_i - 1].unicode() % 32);
                }
                if (_unicode) {
                    fail(QStringLiteral("Invalid class escape"), at);
                    return false;
                }
                return character(u'\\', true);  // "c" is read as the next member
            case 'k':
                if (_unicode || _hasNamed) {
                    fail(QStringLiteral("Invalid escape"), at);
                    return false;
                }
                ++_i;
                return character(u'k', true);
            case 'B':
                if (_unicode) {
                    fail(QStringLiteral("Invalid class escape"), at);
                    return false;
                }
                ++_i;
                return character(u'B');
            default:
                break;
        }
        // A class has no backreferences, so "[\1]" is octal 1 without u even when the pattern has
        // a capture group.
        if (isDigit(c)) {
            if (c == u'0' && (!has(1) || !isDigit(peek(1)))) {
                ++_i;
                return character(0);
            }
            if (_unicode) {
                fail(QStringLiteral("Invalid class escape"), at);
                return false;
            }
            if (c == u'8' || c == u'9') {
                ++_i;
                return character(c.unicode(), true);
            }
            return character(readLegacyOctal(), true);
        }
        char32_t v = 0;
        bool legacy = false;
        if (!readCharacterEscape(&v, &legacy)) return false;
        return character(v, legacy);
    }

    void parseClass(NodeId sequence) {
        const qsizetype at = _i;
        ++_i;  // '['
        CharacterClass cls;
        cls.items.reserve(8);  // most classes have a few members: one allocation
        if (peek() == u'^' && has(0)) {
            cls.negated = true;
            ++_i;
        }
        while (true) {
            if (atEnd()) {
                fail(QStringLiteral("Unterminated character class"), at);
                return;
            }
            // A bracket right at the start already closes the class: "[]" has no members, and
            // "[^]" is the negation of that.
            if (peek() == u']') {
                ++_i;
                break;
            }
            ClassItem first;
            if (!readClassItem(&first)) return;
            // A dash before the closing bracket is no range operator: "[a-]" holds the letter and
            // the dash, which the next round reads as a member.
            if (peek() == u'-' && has(1) && peek(1) != u']') {
                const qsizetype dash = _i;
                ++_i;
                ClassItem second;
                if (!readClassItem(&second)) return;
                if (first.isEscape || second.isEscape) {
                    if (_unicode) {
                        fail(QStringLiteral("Invalid character class"), dash);
                        return;
                    }
                    // Annex B: a set on either side makes the dash a member.
                    ClassItem dashItem;
                    dashItem.lo = dashItem.hi = u'-';
                    cls.items.push_back(std::move(first));
                    cls.items.push_back(dashItem);
                    cls.items.push_back(std::move(second));
                    // The member after the dash is used up and cannot begin a range: "[\d-a-z]"
                    // holds the digits, a, z and the dash.
                    continue;
                }
                // Equal ends are allowed. Without u the ends are single code units, so a range
                // from U+1F600 to U+1F60E is compared as DE00 to D83D and fails here.
                if (first.lo > second.lo) {
                    fail(QStringLiteral("Range out of order in character class"), dash);
                    return;
                }
                first.hi = second.lo;
                cls.items.push_back(std::move(first));
                continue;
            }
            cls.items.push_back(std::move(first));
        }
        add(sequence, std::move(cls), at);
    }
};

// A bad pattern is reported through the returned tree, as a message and an offset, and not as an
// exception.
PatternTree parsePattern(QStringView pattern, bool unicode) {
    return PatternParser(pattern, unicode).run();
}

}  // namespace tovik::regex
