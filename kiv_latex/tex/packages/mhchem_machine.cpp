// The mhchem formula converter. The text is cut into chunks (characters, braced groups, math,
// commands, blanks), the chunks are grouped into words at blanks, and each word is converted by a
// small state machine that writes element symbols upright, numbers as subscripts or coefficients,
// charges as superscripts and arrows, bonds and marks in their TeX forms.
#include <optional>
#include <span>
#include <vector>

#include "kiv_latex/tex/limits.h"
#include "kiv_latex/tex/packages/mhchem_p.h"
#include "platform/text/ascii.h"

namespace tovik::latex::pkg::mhchem {
namespace {

// Math, brace and command chunks are opaque to the scans below: a bracket, sign or digit inside
// one is not seen, because ch() answers the null character for them.
enum class Kind : quint8 { character, space, math, brace, command };

// Both members are views, so the text handed to chunksOf must outlive its chunks. For a blank,
// text is a literal " " and only raw points into the source.
struct Chunk {
    Kind kind;
    QStringView text;  // the character, " ", the inside of $...$ or {...}, or the whole command
    QStringView raw;   // the chunk as written, its delimiters included

    bool isChar(QChar c) const { return kind == Kind::character && text.size() == 1 && text[0] == c; }
    // The character of a one-unit character chunk, else the null character.
    QChar ch() const { return kind == Kind::character && text.size() == 1 ? text[0] : QChar(); }
};
using Chunks = std::span<const Chunk>;

// ASCII only, as is isUpper. The null character that chAt answers past the end fails both, which
// is what ends the scanning loops without a bounds check of their own.
bool isLower(QChar c) {
    return c >= u'a' && c <= u'z';
}
bool isUpper(QChar c) {
    return c >= u'A' && c <= u'Z';
}
// A state longer than kLongestState would need that constant raised too, since group() and
// stateAhead() look no further.
bool isState(QStringView s) {
    for (QStringView state : {u"s", u"l", u"g", u"aq", u"sln", u"cr", u"am", u"lc"})
        if (s == state) return true;
    return false;
}
// No state of aggregation is longer than this.
constexpr qsizetype kLongestState = 3;

struct Arrow {
    QStringView text;
    QStringView macro;
};
// Longer arrows first: the first entry that matches wins.
const Arrow kArrows[] = {
    {u"<=>>", u"\\xrightequilibrium"}, {u"<<=>", u"\\xleftequilibrium"}, {u"<-->", u"\\xrightleftarrows"},
    {u"<=>", u"\\xrightleftharpoons"}, {u"<->", u"\\xleftrightarrow"},   {u"->", u"\\xrightarrow"},
    {u"<-", u"\\xleftarrow"},
};

const QString& dashedBond() {
    static const QString d = QStringLiteral(
        "{\\vphantom{-}\\raisebox{0.13em}{$\\mkern2mu\\tiny\\text{-}\\mkern1mu\\text{-}\\mkern1mu\\text{-}"
        "\\mkern2mu$}}");
    return d;
}

// The braces turn a relation such as "=" into an ordinary atom, so TeX sets no relation space
// around the bond. \raisebox takes its content in text mode, hence the $ around the nested pieces.
QString bondTex(QStringView code) {
    if (code == u"=" || code == u"2") return QStringLiteral("{=}");
    if (code == u"#" || code == u"3") return QStringLiteral("{\\equiv}");
    if (code == u"~") return dashedBond();
    if (code == u"~-") return "{\\mathrlap{\\raisebox{.2ex}{$" + dashedBond() + "$}}\\raisebox{-.2ex}{$-$}}";
    if (code == u"~--" || code == u"~=")
        return "{\\mathrlap{\\raisebox{.4ex}{$" + dashedBond() + "$}}\\mathrlap{-}\\raisebox{-.4ex}{$-$}}";
    if (code == u"-~-")
        return "{\\mathrlap{\\raisebox{.4ex}{$-$}}\\mathrlap{" + dashedBond() + "}\\raisebox{-.4ex}{$-$}}";
    if (code == u"...") return QStringLiteral("{{\\cdot}{\\cdot}{\\cdot}}");
    if (code == u"....") return QStringLiteral("{{\\cdot}{\\cdot}{\\cdot}{\\cdot}}");
    if (code == u"->") return QStringLiteral("{\\rightarrow}");
    if (code == u"<-") return QStringLiteral("{\\leftarrow}");
    // "-", "1", a bare \bond and every code the table lacks.
    return QStringLiteral("{-}");
}

// For a "{" at i, the index just after its matching "}", or the text's end.
qsizetype balanced(QStringView s, qsizetype i) {
    // A backslash hides the character after it, so \{ and \} do not count: in "{a\}b}" the group
    // ends at the last brace.
    qsizetype depth = 0;
    for (qsizetype j = i; j < s.size(); ++j) {
        const QChar c = s[j];
        if (c == u'\\') {
            ++j;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return j + 1;
        }
    }
    return s.size();
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Each turn consumes at least one unit and the raw parts cover the text without a gap, which rawOf
// relies on. Unclosed math or an unclosed group runs to the end of the text, so input still being
// typed is cut up as well.
std::vector<Chunk> chunksOf(QStringView s) {
    std::vector<Chunk> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        const qsizetype start = i;
        if (c == u'$') {
            // "$x$" gives the text "x" and the raw part "$x$". Without a closing "$" the inside
            // reaches to the end: "$x" also gives "x".
            const qsizetype close = s.indexOf(u'$', i + 1);
            const qsizetype end = close < 0 ? s.size() : close;
            i = close < 0 ? s.size() : close + 1;
            out.push_back({Kind::math, s.sliced(start + 1, end - start - 1), s.sliced(start, i - start)});
        } else if (c == u'{') {
            i = balanced(s, start);
            // The closing brace is left out of the text when there is one: for "{ab}" i is 4 and
            // inner 3, so the text is "ab". "{ab" has none to drop and gives "ab" too.
            const qsizetype inner = i >= start + 2 && s[i - 1] == u'}' ? i - 1 : i;
            out.push_back({Kind::brace, s.sliced(start + 1, inner - start - 1), s.sliced(start, i - start)});
        } else if (c == u'\\') {
            // A command takes the brace groups that follow it directly, so "\frac{a}{b}c" yields
            // the chunk "\frac{a}{b}" and then "c". A blank before a group ends the command.
            i = start + 1;
            while (i < s.size() && text::isAsciiLetter(s[i])) ++i;
            if (i == start + 1 && i < s.size()) ++i;  // a control symbol
            while (i < s.size() && s[i] == u'{') i = balanced(s, i);
            out.push_back({Kind::command, s.sliced(start, i - start), s.sliced(start, i - start)});
        } else if (isBlank(c)) {
            while (i < s.size() && isBlank(s[i])) ++i;
            out.push_back({Kind::space, u" ", s.sliced(start, i - start)});
        } else {
            // A surrogate pair stays in one chunk, since half of it would be no character. Such a
            // chunk has two units, so ch() is null and step() copies it as written.
            i = start + (c.isHighSurrogate() && start + 1 < s.size() ? 2 : 1);
            out.push_back({Kind::character, s.sliced(start, i - start), s.sliced(start, i - start)});
        }
    }
    return out;
}

// The chunks as written: consecutive chunks are adjacent in their text.
QStringView rawOf(Chunks chunks) {
    if (chunks.empty()) return {};
    // Built from raw and not from text: the text of a blank lies in a literal, outside the source.
    // The chunks must be neighbours from a single chunksOf call.
    const QChar* begin = chunks.front().raw.data();
    const QChar* end = chunks.back().raw.data() + chunks.back().raw.size();
    return QStringView(begin, end - begin);
}

QString convertText(QStringView text, int depth, Conversion& c);

// The converter of one word, and of each parenthesised group inside it.
class Formula {
  public:
    Formula(Chunks chunks, int depth, Conversion& c, qint64 room)
        : _chunks(chunks), _depth(depth), _c(c), _room(room) {}

    // Runs once per object, because position and output are not reset. "2H2O" passes through
    // coefficient() for the 2, then step by step, to give 2\,\mathrm{H}_{2}\mathrm{O}.
    QString convert() {
        // Past the nesting cap the group is copied as written: the converter recurses per level.
        if (_depth > limits::kMaxChemDepth) return rawOf(_chunks).toString();
        // Only the start of a word, or of a bracketed group, can hold an amount. Later digits are
        // judged by step(), as subscripts when there is a base.
        coefficient();
        while (_position < size()) {
            step();
            // Letters still waiting count as output. The test follows a whole step, so one step
            // may pass the limit before the loop stops; the flag then keeps convertText from
            // starting further words.
            if (_output.size() + _letters.size() > _room) {
                _c.overflowed = true;
                break;
            }
        }
        flush();
        return _output;
    }

  private:
    qsizetype size() const { return qsizetype(_chunks.size()); }
    const Chunk* at(qsizetype i) const { return i >= 0 && i < size() ? &_chunks[size_t(i)] : nullptr; }
    QChar chAt(qsizetype i) const {
        const Chunk* k = at(i);
        return k ? k->ch() : QChar();
    }

    // Gathers neighbouring letters into one \mathrm, so "NaCl" becomes \mathrm{NaCl}. Code that
    // appends to _output has to flush first, or the waiting letters would land after it. With no
    // letters waiting, _afterSuperscript is left as it was.
    void flush() {
        if (_letters.isEmpty()) return;
        _output += u"\\mathrm{";
        _output += _letters;
        _output += u'}';
        _letters.clear();
        _afterSuperscript = false;
    }
    // `base` tells whether a digit or charge that follows attaches to this text as a script or
    // stands by itself.
    void put(QStringView text, bool base = true) {
        flush();
        _output += text;
        _hasBase = base;
        _afterSuperscript = false;
    }
    // "Na+" gives \mathrm{Na}^{+}. Without a base, as after a bond, the sign is written on the
    // line.
    void charge(QStringView sign) {
        if (!_hasBase) return put(sign, false);
        flush();
        _output += u"^{";
        _output += sign;
        _output += u'}';
        _afterSuperscript = true;
    }

    // A leading amount: a parenthesised one, a letter fraction or a number; then a thin space.
    void coefficient() {
        // Each attempt either writes its amount and moves the position, or changes nothing and
        // leaves the start to the next. letterFraction() goes before number(), which would
        // otherwise take the 1 of "1/n" alone.
        if (!parenthesisedAmount() && !letterFraction() && !number()) return;
        // An amount that is the whole word gets no thin space; convertText puts a blank between
        // words.
        if (_position < size()) _output += u"\\,";
    }
    bool parenthesisedAmount() {
        if (chAt(0) != u'(') return false;
        qsizetype i = 1;
        bool digit = false;
        for (;; ++i) {
            const QChar c = chAt(i);
            if (text::isAsciiDigit(c)) {
                digit = true;
            } else if (!(isLower(c) || c == u'+' || c == u'-' || c == u'.' || c == u',' || c == u'/')) {
                break;
            }
        }
        // At least one digit is required, so "(n)" stays a group while "(n-1)" becomes
        // (\mathrm{n}\text{-}1). In "(OH)" the scan stops at the capital with i still 1.
        if (i == 1 || chAt(i) != u')' || !digit) return false;
        QString inner;
        for (qsizetype k = 1; k < i; ++k) inner += chAt(k);
        if (isState(inner)) return false;
        QString tex = QStringLiteral("(");
        for (QChar c : inner) {
            if (c == u'-')
                tex += u"\\text{-}";
            else if (isLower(c))
                tex += QStringLiteral("\\mathrm{%1}").arg(c);
            else
                tex += c;
        }
        tex += u')';
        put(tex, false);
        _position = i + 1;
        return true;
    }
    // A number or one small letter from i, as TeX, and the index after it; none when absent.
    std::optional<std::pair<QString, qsizetype>> fractionPart(qsizetype i, bool& letter) const {
        if (isLower(chAt(i))) {
            letter = true;
            return std::pair{QStringLiteral("\\mathrm{%1}").arg(chAt(i)), i + 1};
        }
        QString n;
        while (text::isAsciiDigit(chAt(i))) n += chAt(i++);
        if (n.isEmpty()) return std::nullopt;
        // The point belongs to the number only when a digit follows; in "2." it is left for the
        // caller.
        if (chAt(i) == u'.' && text::isAsciiDigit(chAt(i + 1))) {
            n += chAt(i++);
            while (text::isAsciiDigit(chAt(i))) n += chAt(i++);
        }
        return std::pair{n, i};
    }
    // At least one side must be a letter; "1/2" is left to number(). "n/2" gives
    // \frac{\mathrm{n}}{2}.
    bool letterFraction() {
        bool letter = false;
        const auto top = fractionPart(0, letter);
        if (!top || chAt(top->second) != u'/') return false;
        const auto bottom = fractionPart(top->second + 1, letter);
        if (!bottom || !letter) return false;
        const QChar next = chAt(bottom->second);
        // A small letter or digit right after the lower part means that the part is longer than
        // the fraction could hold, so "a/bc" is not read as a over b.
        if (isLower(next) || text::isAsciiDigit(next)) return false;
        put(cat({u"\\frac{", top->first, u"}{", bottom->first, u"}"}), false);
        _position = bottom->second;
        return true;
    }
    bool number() {
        QString n;
        qsizetype i = 0;
        for (;; ++i) {
            const QChar c = chAt(i);
            // A point counts only before a digit, and a slash also needs something before it. So
            // "3." leaves its point, while ".5" is a number.
            if (text::isAsciiDigit(c) || (c == u'.' && text::isAsciiDigit(chAt(i + 1))) ||
                (c == u'/' && !n.isEmpty() && text::isAsciiDigit(chAt(i + 1))))
                n += c;
            else
                break;
        }
        if (n.isEmpty()) return false;
        // Split at the first slash: "1/2" gives \frac{1}{2}, and a further slash stays in the
        // denominator.
        const qsizetype slash = n.indexOf(u'/');
        put(slash < 0
                ? n
                : cat({u"\\frac{", QStringView(n).left(slash), u"}{", QStringView(n).mid(slash + 1), u"}"}),
            false);
        _position = i;
        return true;
    }

    // Handles one item and moves the position by at least one chunk on each path; the loop in
    // convert() would not end otherwise.
    void step() {
        const Chunk& k = _chunks[size_t(_position)];
        switch (k.kind) {
            case Kind::brace:
                ++_position;
                // An empty group still counts as a base for what follows. A group with a blank is
                // set as plain text, and others are converted one level deeper.
                if (k.text.isEmpty())
                    put(u"{}");
                else if (k.text.contains(u' '))
                    put(cat({u"\\text{", k.text, u"}"}));
                else
                    put(cat({u"{", convertText(k.text, _depth + 1, _c), u"}"}));
                return;
            case Kind::command:
                ++_position;
                // For "\bond{=}" the size is 8, so one unit from index 6 is taken, "=". A bare
                // \bond passes an empty code and becomes a single bond. No base is left, so a
                // digit after a bond is no subscript.
                if (k.text == u"\\bond" || (k.text.startsWith(u"\\bond{") && k.text.endsWith(u'}')))
                    put(bondTex(k.text.size() > 5 ? k.text.sliced(6, k.text.size() - 7).trimmed()
                                                  : QStringView()),
                        false);
                else if (auto f = fraction(k.text))
                    put(*f);
                else
                    put(k.text);
                return;
            case Kind::math:
                ++_position;
                // The inside goes out without its dollar signs, as the output is math already.
                put(k.text);
                return;
            case Kind::space:
                // convertText cuts at blanks outside square brackets, so one that arrives here
                // follows a "[" and is dropped.
                ++_position;
                return;
            case Kind::character:
                break;
        }
        const QChar c = k.ch();
        // Arrows are tried before the single characters; otherwise the "-" of "->" would be read
        // as a charge or bond.
        if (c == u'<' || c == u'-') {
            if (const Arrow* a = arrowAt(_position)) return arrow(*a);
        }
        // No list of elements is consulted: a capital and the small letters after it join the same
        // upright run, whatever they spell.
        if (isUpper(c)) {
            _letters += c;
            ++_position;
            while (isLower(chAt(_position))) _letters += chAt(_position++);
            _hasBase = true;
        } else if (isLower(c)) {
            _letters += c;
            ++_position;
            _hasBase = true;
        } else if (text::isAsciiDigit(c)) {
            const qsizetype start = _position;
            while (text::isAsciiDigit(chAt(_position))) ++_position;
            const QStringView digits = rawOf(_chunks.subspan(size_t(start), size_t(_position - start)));
            // After a base the digits are a subscript; right after a superscript an empty base is
            // put in between, so "H^+2" gives \mathrm{H}^{+}{}_{2}. Without a base they are an
            // amount: in "CuSO4*5H2O" the 5 follows \cdot and stays on the line.
            if (_hasBase) {
                flush();
                _output += _afterSuperscript ? u"{}_{" : u"_{";
                _output += digits;
                _output += u'}';
                _afterSuperscript = false;
            } else {
                put(digits, false);
            }
        } else if (c == u'^' || c == u'_') {
            script(c);
        } else if (c == u'+') {
            ++_position;
            charge(u"+");
        } else if (c == u'-') {
            minus();
        } else if (c == u'=') {
            ++_position;
            put(u"{=}", false);
        } else if (c == u'#') {
            ++_position;
            put(u"{\\equiv}", false);
        } else if (c == u'~') {
            ++_position;
            put(u"{\\sim}", false);
        } else if (c == u'*' || c == u'.' || c == QChar(0x00B7)) {
            ++_position;
            put(u"\\cdot ", false);
        } else if (c == u'\'' && _hasBase) {
            // A run of primes goes into one superscript, "A''" giving ^{\prime \prime}, because
            // TeX rejects two superscripts on one base. Without a base the character is copied as
            // it is.
            flush();
            _output += u"^{\\prime";
            ++_position;
            while (chAt(_position) == u'\'') {
                _output += u" \\prime";
                ++_position;
            }
            _output += u'}';
            _afterSuperscript = true;
        } else if (c == u'(' || c == u'[') {
            group(c, c == u'(' ? u')' : u']');
        } else if (c == u'%') {
            ++_position;
            put(u"\\%", false);
        } else {
            ++_position;
            put(k.text, false);
        }
    }

    // A "-" is a charge after something with a base unless a capital, a command, math, a "[" or
    // a "(" that is no state of aggregation follows; then it is a single bond.
    void minus() {
        // "Cl-" and "Cl-(aq)" are charges, "C-C" and "A-(B)" bonds. Without a base the test is
        // skipped and charge() writes a plain sign.
        const Chunk* n = at(_position + 1);
        bool isCharge = true;
        if (n && _hasBase) {
            if (isUpper(n->ch()) || n->kind == Kind::command || n->kind == Kind::math || n->isChar(u'['))
                isCharge = false;
            else if (n->isChar(u'('))
                isCharge = stateAhead(_position + 1);
        }
        ++_position;
        if (isCharge)
            charge(u"-");
        else
            put(u"{-}", false);
    }

    // Whether the character chunks after the "(" at i up to the next ")" name a state.
    bool stateAhead(qsizetype i) const {
        QString s;
        for (qsizetype j = i + 1; j < size(); ++j) {
            const Chunk& k = _chunks[size_t(j)];
            // Only plain characters can spell a state, so a group, command or blank settles the
            // question at once.
            if (k.kind != Kind::character) return false;
            if (k.isChar(u')')) return isState(s);
            // Longer runs are no state; stopping here keeps a run of "-(" linear.
            if (s.size() >= kLongestState) return false;
            s += k.text;
        }
        return false;
    }

    // The script is either one whole group, math or command chunk, or a run of characters read in
    // a fixed order: dots or digits, Roman numerals if neither came, then signs. "^2-" collects
    // "2-". At the end of the word the script stays empty.
    void script(QChar p) {
        ++_position;
        QString s;
        const Chunk* n = at(_position);
        if (n && (n->kind == Kind::brace || n->kind == Kind::math || n->kind == Kind::command)) {
            s = n->text.toString();
            ++_position;
        } else if (n) {
            const QChar c = chAt(_position);
            // A minus opens a subscript only before a digit, and U+2212 is written as "-". In a
            // superscript the signs are gathered after the digits instead.
            if (p == u'_' && (c == u'-' || c == QChar(0x2212)) && text::isAsciiDigit(chAt(_position + 1))) {
                s += u'-';
                ++_position;
            }
            if (p == u'^')
                while (chAt(_position) == u'.') s += chAt(_position++);
            if (!s.startsWith(u'.'))
                while (text::isAsciiDigit(chAt(_position))) s += chAt(_position++);
            if (s.isEmpty())
                for (QChar r = chAt(_position); r == u'I' || r == u'V' || r == u'X'; r = chAt(_position)) {
                    s += r;
                    ++_position;
                }
            if (p == u'^')
                for (QChar r = chAt(_position); r == u'+' || r == u'-'; r = chAt(_position)) {
                    s += r;
                    ++_position;
                }
            // Nothing matched so far, so a single chunk is taken whatever it is; this is how "^x"
            // reaches the \times case below.
            if (s.isEmpty() && at(_position)) s = at(_position++)->text.toString();
        }
        auto only = [&s](auto pred) {
            // An empty script matches no special form; without this test it would pass as a Roman
            // numeral.
            if (s.isEmpty()) return false;
            for (QChar c : s)
                if (!pred(c)) return false;
            return true;
        };
        if (only([](QChar c) { return c == u'I' || c == u'V' || c == u'X'; })) {
            s = "\\mathrm{" + s + "}";
        } else if (p == u'^' && s == u"x") {
            s = QStringLiteral("\\times");
        } else if (p == u'^' && only([](QChar c) { return c == u'.'; })) {
            QStringList dots;
            // One bullet per dot, so "^.." gives \bullet \bullet.
            for (qsizetype i = 0; i < s.size(); ++i) dots << QStringLiteral("\\bullet");
            s = dots.join(u' ');
        }
        // Here s may be the inside of a braced group, copied unconverted. Primes are spelled out
        // because the text is already within a script; where the group holds math, only the
        // delimiters go and its primes stay.
        if (!s.contains(u'$'))
            s.replace(u'\'', QStringLiteral("\\prime "));
        else
            s = withoutMathDelimiters(s);
        flush();
        // A leading script needs something to stand on. "^14_6C" writes {}^{14}, which counts as a
        // base, so _{6} joins the same empty group and \mathrm{C} follows.
        if (!_hasBase) _output += u"{}";
        _output += p;
        _output += u'{';
        _output += s;
        _output += u'}';
        _hasBase = true;
        _afterSuperscript = p == u'^';
    }
    // Every $...$ replaced by its inside.
    static QString withoutMathDelimiters(const QString& s) {
        QString out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A "$" without a partner is kept as a character.
            const qsizetype close = s[i] == u'$' ? s.indexOf(u'$', i + 1) : -1;
            if (close < 0) {
                out += s[i];
            } else {
                out += QStringView(s).sliced(i + 1, close - i - 1);
                i = close;
            }
        }
        return out;
    }

    // Converts a bracketed part on its own and leaves it as a base, so in "Ca(OH)2" the 2 becomes
    // a subscript of the whole group. Only brackets of the same kind are counted for nesting.
    void group(QChar open, QChar close) {
        const qsizetype start = _position;
        qsizetype depth = 0;
        qsizetype closing = -1;
        for (qsizetype i = start; i < size(); ++i) {
            const QChar c = _chunks[size_t(i)].ch();
            if (c == open) {
                ++depth;
            } else if (c == close && --depth == 0) {
                closing = i;
                break;
            }
        }
        // An unclosed bracket takes the rest of the chunks, and no closing bracket is written for
        // it.
        const qsizetype end = closing < 0 ? size() : closing;
        const Chunks inner = _chunks.subspan(size_t(start + 1), size_t(end - start - 1));
        _position = closing < 0 ? size() : closing + 1;
        // A state such as "(aq)" is set upright in its parentheses and leaves no base. The size
        // test keeps longer groups from being scanned here.
        if (open == u'(' && !inner.empty() && qsizetype(inner.size()) <= kLongestState) {
            bool plain = true;
            for (const Chunk& k : inner) plain = plain && k.kind == Kind::character;
            if (plain && isState(rawOf(inner))) {
                put(cat({u"(\\mathrm{", rawOf(inner), u"})"}), false);
                return;
            }
        }
        // The spelled-out square brackets cannot end an arrow's optional [...] argument when the
        // group lies inside a label.
        QString tex = open == u'(' ? QStringLiteral("(") : QStringLiteral("\\lbrack ");
        // The inner object starts without a base and may have an amount of its own. It has no
        // limit on its output; the enclosing word counts the result once it is written.
        tex += Formula(inner, _depth + 1, _c, std::numeric_limits<qint64>::max()).convert();
        if (closing >= 0) tex += open == u'(' ? QStringLiteral(")") : QStringLiteral("\\rbrack ");
        put(tex);
    }

    // \frac{a}{b} with both parts converted; none for any other command.
    std::optional<QString> fraction(QStringView command) const {
        if (!command.startsWith(u"\\frac{")) return std::nullopt;
        std::vector<QStringView> groups;
        // Index 5 is the first "{" after "\frac". An escaped character is stepped over, so \{
        // opens no group.
        for (qsizetype i = 5; i < command.size();) {
            const QChar c = command[i];
            if (c == u'\\') {
                i += 2;
            } else if (c == u'{') {
                const qsizetype e = balanced(command, i);
                const qsizetype inner = e >= i + 2 && command[e - 1] == u'}' ? e - 1 : e;
                groups.push_back(command.sliced(i + 1, inner - i - 1));
                i = e;
            } else {
                ++i;
            }
        }
        // Without exactly two groups, as while the second is still being typed, the caller copies
        // the command as written.
        if (groups.size() != 2) return std::nullopt;
        return cat({u"\\frac{", convertText(groups[0], _depth + 1, _c), u"}{",
                    convertText(groups[1], _depth + 1, _c), u"}"});
    }

    // Compares chunk by chunk and takes the first entry that fits. Were "<=>" listed before
    // "<=>>", the longer arrow would leave a stray ">" behind.
    const Arrow* arrowAt(qsizetype i) const {
        for (const Arrow& a : kArrows) {
            if (i + a.text.size() > size()) continue;
            bool match = true;
            for (qsizetype k = 0; k < a.text.size() && match; ++k)
                match = _chunks[size_t(i + k)].isChar(a.text[k]);
            if (match) return &a;
        }
        return nullptr;
    }
    // A "[...]" label at the position (nested brackets counted), or none.
    std::optional<Chunks> label() {
        // No label and an empty "[]" are different answers: only after a label that is present
        // does arrow() look for a second one.
        if (chAt(_position) != u'[') return std::nullopt;
        const qsizetype start = _position;
        qsizetype depth = 0;
        for (qsizetype i = start; i < size(); ++i) {
            const QChar c = _chunks[size_t(i)].ch();
            if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                _position = i + 1;
                return _chunks.subspan(size_t(start + 1), size_t(i - start - 1));
            }
        }
        // An unclosed label takes the rest of the word, so the arrow can be shown while its label
        // is being typed.
        _position = size();
        return _chunks.subspan(size_t(start + 1));
    }
    // The label is put together again with both delimiters, which closes math or a group that was
    // left open, and converted as a text of its own. Its blanks separate words there.
    QString labelTex(Chunks chunks) const {
        QString text;
        for (const Chunk& k : chunks) {
            if (k.kind == Kind::math)
                text += cat({u"$", k.text, u"$"});
            else if (k.kind == Kind::brace)
                text += cat({u"{", k.text, u"}"});
            else
                text += k.text;
        }
        return convertText(text, _depth + 1, _c);
    }
    // The first label goes above, into the braces, and the second below, into the optional
    // argument: "->[x][y]" gives \xrightarrow[\mathrm{y}]{\mathrm{x}}. They must be read in this
    // order, since label() moves the position.
    void arrow(const Arrow& a) {
        _position += a.text.size();
        const std::optional<Chunks> first = label();
        const std::optional<Chunks> second = first ? label() : std::nullopt;
        QString tex = a.macro.toString();
        if (second) tex += cat({u"[", labelTex(*second), u"]"});
        tex += cat({u"{", first ? labelTex(*first) : QString(), u"}"});
        put(tex, false);
    }

    // A view of the vector that convertText owns; the object lives only within that call.
    Chunks _chunks;
    int _depth;
    Conversion& _c;
    qint64 _room;  // output this word may write; only the outermost level is bounded
    QString _output;
    QString _letters;  // element letters not yet written
    qsizetype _position = 0;
    bool _hasBase = false;           // a following number or charge attaches as a script
    bool _afterSuperscript = false;  // a following subscript needs an empty base
};

// One word: the lone marks first, then the state machine.
QString wordTex(Chunks word, int depth, Conversion& c, qint64 room) {
    // A mark counts only as a whole word: "A + B" has a plain plus, "A+" a charge, and a lone "v"
    // is an arrow and no letter. The longest marks have three chunks, so a longer one needs this
    // limit raised.
    if (word.size() <= 3) {
        bool plain = true;
        for (const Chunk& k : word) plain = plain && k.kind == Kind::character;
        if (plain) {
            const QStringView w = rawOf(word);
            if (w == u"+" || w == u"-" || w == u"=" || w == u"&") return w.toString();
            if (w == u"v" || w == u"(v)") return QStringLiteral("\\downarrow");
            if (w == u"^" || w == u"(^)") return QStringLiteral("\\uparrow");
            if (w == u"...") return QStringLiteral("\\ldots");
        }
    }
    return Formula(word, depth, c, room).convert();
}

// Cuts the text at blanks and joins the converted words with single blanks. Groups, fractions and
// labels come back here one level deeper, and past the cap the text is answered unchanged, which
// bounds the recursion.
QString convertText(QStringView text, int depth, Conversion& c) {
    if (depth > limits::kMaxChemDepth) return text.toString();
    const std::vector<Chunk> chunks = chunksOf(text);
    const bool outermost = depth == 0;
    QString result;
    size_t begin = 0;
    qsizetype brackets = 0;
    auto word = [&](size_t end) {
        // A blank at either end of the text makes an empty word, which is skipped. After an
        // overflow the remaining words are passed over.
        if (end > begin && !c.overflowed) {
            // What earlier words used is taken off, and one more for the joining blank: with a
            // room of 100 and 40 units written, the next word gets 59. Nested calls are unbounded
            // here, as their output is counted in the word around them.
            const qint64 room = outermost ? c.room - result.size() - 1 : std::numeric_limits<qint64>::max();
            const QString w = wordTex(Chunks(chunks).subspan(begin, end - begin), depth, c, room);
            if (!w.isEmpty()) {
                if (!result.isEmpty()) result += u' ';
                result += w;
            }
        }
        begin = end + 1;
    };
    for (size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& k = chunks[i];
        // A blank within square brackets does not end the word, so an arrow keeps a label such as
        // "[a b]" whole. Parentheses do not hold a word together.
        if (k.kind == Kind::space && brackets == 0) {
            word(i);
        } else if (k.isChar(u'[')) {
            ++brackets;
        } else if (k.isChar(u']') && brackets > 0) {
            --brackets;
        }
    }
    word(chunks.size());
    if (outermost) {
        // The room left stays in c for the next call. Only the outermost level subtracts, or
        // nested output would be charged twice.
        c.room -= result.size();
        if (c.room < 0) c.overflowed = true;
    }
    return result;
}

}  // namespace

// Pieces of one formula should share the same c, as cee() and cesplit() do: the limit then holds
// for their sum and not for each piece.
QString ceToTex(QStringView formula, Conversion& c) {
    return convertText(formula, 0, c);
}

}  // namespace tovik::latex::pkg::mhchem
