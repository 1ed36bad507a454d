/*
 * Reads TeX integers, dimensions, glue and expressions from the expander's token stream. scanInt,
 * scanDimen and scanGlue take the signs, then ask internal for a register or expression, and
 * otherwise read digits and, where needed, a unit. expression goes down through sum, term and
 * factor, and factor calls the scan methods again, so the two groups recurse into each other and
 * share one depth counter. decimal leaves a flag when it clamps a number, which unitFor picks up
 * to report the overflow. Problems go through report, which marks unfinished input as incomplete
 * instead of complaining.
 */
#include "kiv_latex/tex/scanner.h"

#include <cmath>
#include <new>
#include <utility>

#include "kiv_latex/tex/registers.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMissingNumber = QStringLiteral("Missing number, treated as zero");

// Hexadecimal letters count in upper case only: with radix 16, B is 11 and b is refused. With
// radix 8 the digit 8 is refused. value is written on success alone.
bool isDigitToken(const Token& t, int radix, int* value) {
    if (t.kind != TokenKind::character || t.noexpand || t.text.size() != 1) return false;
    const char16_t c = t.text[0].unicode();
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (radix == 16 && c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0 || v >= radix) return false;
    *value = v;
    return true;
}

// Counts one level of recursion for the enclosing scope and gives it back on whichever return is
// taken. The current level is already counted when tooDeep is asked, so exactly kMaxNesting levels
// are let through.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    bool tooDeep() const { return depth > limits::kMaxNesting; }
};

}  // namespace

// A length becomes scaled points, 65536 to the point, so 0.5pt gives 32768. Glue counts by its
// natural length, and a token list or an empty value gives 0. An integer passes through without
// clamping.
qint64 asInt(const ScanValue& v) {
    if (auto* i = std::get_if<qint64>(&v)) return *i;
    if (auto* l = std::get_if<TexLength>(&v)) return clampTexInt(roundToInt64(l->sizeInPoints() * 65536));
    if (auto* g = std::get_if<TexGlue>(&v))
        return clampTexInt(roundToInt64(g->length.sizeInPoints() * 65536));
    return 0;
}

// The reverse of asInt for integers, which are taken as scaled points: 32768 gives 0.5pt. Glue
// loses its stretch and shrink.
TexLength asLength(const ScanValue& v) {
    if (auto* i = std::get_if<qint64>(&v)) return TexLength::points(double(*i) / 65536);
    if (auto* l = std::get_if<TexLength>(&v)) return *l;
    if (auto* g = std::get_if<TexGlue>(&v)) return g->length;
    return {};
}

// An integer or length gets no stretch or shrink of its own; a value that is no quantity gives
// default glue.
TexGlue asGlue(const ScanValue& v) {
    if (auto* g = std::get_if<TexGlue>(&v)) return *g;
    TexGlue g;
    if (std::holds_alternative<qint64>(v) || std::holds_alternative<TexLength>(v)) g.length = asLength(v);
    return g;
}

// A report function given here replaces the expander's reporting. boxDimensions makes internal
// accept \height, \depth, \width and \totalheight.
TexScanner::TexScanner(MacroExpander& expander, ReportFn3 report, bool boxDimensions)
    : _e(expander), _report(std::move(report)), _box(boxDimensions) {}

void TexScanner::report(const QString& code, const QString& message, SourceSpan span) {
    // Peeks raw so that finding out where the input stands expands nothing.
    const Token raw = _e.peekRaw();
    // The end marker of a scanned argument closes a complete argument, even when that argument is
    // the last thing in the formula.
    const bool marker = raw.noexpand && raw.kind == TokenKind::controlWord && raw.text == "\\@endscan"_L1;
    // A control sequence that reaches the end of the source may be half typed itself, so it counts
    // as the end.
    const bool atEnd = raw.isEof() || (raw.isControl() && !marker && raw.span.end >= _e.sourceEnd());
    // A formula still being typed is quiet here; a finished one is refused as TeX would.
    if ((keywordAtEnd || atEnd) && !_e.finished()) {
        incomplete = true;
        return;
    }
    if (_report)
        _report(code, message, span);
    else
        _e.report(code, message, span);
}

// Folds a run of signs and spaces into one factor: - - + gives 1 and + - gives -1. The first other
// token is left unread.
int TexScanner::sign() {
    int s = 1;
    for (;;) {
        _e.skipSpaces();
        const Token t = _e.peek();
        if (t.noexpand || !(t.isChar(u'+') || t.isChar(u'-'))) return s;
        if (t.isChar(u'-')) s = -s;
        _e.pop();
    }
}

// Reads the quantity a control sequence stands for. An empty result means no such quantity was
// found and nothing was consumed, so callers can go on to digits or a unit from the same token.
ScanValue TexScanner::internal() {
    // Kept as a copy because n refers into it and is still used after the pop.
    const Token t = _e.peek();
    if (!t.isControl()) return {};
    // Covers chains such as \count\count\count1, where each index is read through scanInt and
    // comes back here.
    DepthGuard guard(_depth);
    if (guard.tooDeep()) return {};
    const QString& n = t.text;
    if (n == "\\count"_L1 || n == "\\dimen"_L1 || n == "\\skip"_L1 || n == "\\muskip"_L1 ||
        n == "\\toks"_L1) {
        _e.pop();
        // A missing index reads register 0.
        const qint64 num = scanInt().value_or(0);
        const RegisterValue v = registerValue(_e.table(), numberedRegister(n, num));
        return std::visit([](const auto& x) { return ScanValue(x); }, v);
    }
    if (n == "\\numexpr"_L1 || n == "\\dimexpr"_L1 || n == "\\glueexpr"_L1 || n == "\\muexpr"_L1) {
        _e.pop();
        const ExprKind k = n == "\\numexpr"_L1    ? ExprKind::number
                           : n == "\\dimexpr"_L1  ? ExprKind::dimen
                           : n == "\\glueexpr"_L1 ? ExprKind::glue
                                                  : ExprKind::mu;
        return expression(k);
    }
    if (_box && (n == "\\height"_L1 || n == "\\depth"_L1 || n == "\\width"_L1 || n == "\\totalheight"_L1)) {
        _e.pop();
        // These are multiples of the box's own sizes, not lengths in points: \totalheight is one
        // height plus one depth, and a factor in front scales those multiples.
        TexLength l;
        if (n == "\\height"_L1 || n == "\\totalheight"_L1) l.height = 1;
        if (n == "\\depth"_L1 || n == "\\totalheight"_L1) l.depth = 1;
        if (n == "\\width"_L1) l.width = 1;
        return l;
    }
    if (auto ref = registerOf(_e.table(), n)) {
        // Popped once the name is known to be a register; an unknown control sequence has to stay
        // for the caller.
        _e.pop();
        const RegisterValue v = registerValue(_e.table(), *ref);
        return std::visit([](const auto& x) { return ScanValue(x); }, v);
    }
    return {};
}

// Besides decimal digits it takes octal after ', hexadecimal after " and a character code after `:
// '17 is 15, "1F is 31 and `A is 65. A register or expression serves as well. Without a number the
// offending token stays unread.
std::optional<qint64> TexScanner::scanInt() {
    const int s = sign();
    const Token t = _e.peek();
    if (t.kind != TokenKind::character || t.noexpand) {
        const ScanValue v = internal();
        // A length in place of an integer turns into scaled points: a minus sign before a 2pt
        // register gives -131072.
        if (!std::holds_alternative<std::monostate>(v)) return s * asInt(v);
        report(QStringLiteral("missingNumber"), kMissingNumber, t.span);
        return std::nullopt;
    }
    int radix = 10;
    if (t.isChar(u'\'')) {
        radix = 8;
        _e.pop();
    } else if (t.isChar(u'"')) {
        radix = 16;
        _e.pop();
    } else if (t.isChar(u'`')) {
        _e.pop();
        // Read raw, since the token after ` is meant as a character and must not be expanded. A
        // control sequence loses its backslash, so `\% gives 37.
        const Token c = _e.popRaw();
        if (c.isEof()) return std::nullopt;
        const QString text = c.isControl() ? c.text.mid(1) : c.text;
        qint64 code = 92;
        // toUcs4 joins a surrogate pair into one code point, and the first one is taken. The
        // preset code stays when no character is left.
        if (!text.isEmpty()) code = text.toUcs4().value(0, 92);
        if (_e.peek().isSpace()) _e.pop();
        return s * code;
    }
    qint64 value = 0;
    bool any = false;
    for (;;) {
        int d = 0;
        if (!isDigitToken(_e.peek(), radix, &d)) break;  // the reference is read before the pop
        _e.pop();
        any = true;
        // Clamping at each digit keeps the product within 64 bits however long the run is;
        // 2147483648 reads as 2147483647.
        value = std::min(value * radix + d, limits::kMaxTexInt);
    }
    if (!any) {
        report(QStringLiteral("missingNumber"), kMissingNumber, t.span);
        return std::nullopt;
    }
    // One space ends the number and belongs to it, so it is swallowed here.
    if (_e.peek().isSpace()) _e.pop();
    return s * value;
}

// Takes digits with at most one separator, and a comma counts as a point: 1,5 is 1.5, and a second
// separator ends the number. A separator alone reads as 0; no digit or separator at all gives
// nothing.
std::optional<double> TexScanner::decimal() {
    // Up to 15 digits, the digits as an integer over a power of ten are exact doubles and their
    // quotient is the correctly rounded value the text's conversion gives; longer numbers take the
    // text. The first characters are kept as typed until then.
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kFast = 15;
    // Room for 15 digits and one separator, the most the fast path stores.
    char16_t typed[kFast + 1];
    int typedLength = 0;
    qint64 mantissa = 0;
    int digits = 0, fraction = 0;
    QString text;
    bool separator = false, slow = false;
    for (;;) {
        const Token& t = _e.peek();
        if (t.kind != TokenKind::character || t.noexpand || t.text.size() != 1) break;
        const char16_t c = t.text[0].unicode();
        const bool digit = c >= u'0' && c <= u'9';
        if (!digit && !((c == u'.' || c == u',') && !separator)) break;
        if (!digit) separator = true;
        // The sixteenth digit switches to text: what was typed so far is copied over, and this
        // digit is then appended in the branch below.
        if (!slow && digit && digits == kFast) {
            slow = true;
            text = QString(reinterpret_cast<const QChar*>(typed), typedLength);
        }
        if (slow) {
            // Digits past the precision of a double change nothing but cost memory.
            if (!digit)
                text += u'.';
            else if (text.size() < 400)
                text += QChar(c);
        } else {
            typed[typedLength++] = digit ? c : u'.';
            if (digit) {
                mantissa = mantissa * 10 + (c - u'0');
                ++digits;
                if (separator) ++fraction;
            }
        }
        _e.pop();
    }
    double value = 0;
    if (!slow) {
        if (typedLength == 0) return std::nullopt;
        // For 3.25 the mantissa is 325 and fraction is 2, which gives 325 / 100.
        value = double(mantissa) / kTens[fraction];
    } else {
        // Puts a digit on both sides of the point before the conversion, so .5 becomes 0.5 and 5.
        // becomes 5.0.
        if (text.endsWith(u'.')) text += u'0';
        if (text.startsWith(u'.')) text.prepend(u'0');
        value = text.toDouble();
    }
    // Once clamped, the value no longer shows that it was too large, so unitFor needs the flag.
    _decimalClamped = value > limits::kMaxDimenNumber;
    return std::min(value, limits::kMaxDimenNumber);
}

namespace {

// Whether a character token's text, lowercased, is the keyword's character; ASCII without copies.
bool sameLetter(const QString& text, QChar c) {
    // The token's side alone is lowered, so callers pass keywords in lower case.
    if (text.size() == 1 && text[0].unicode() < 128) {
        char16_t x = text[0].unicode();
        if (x >= 'A' && x <= 'Z') x = char16_t(x + ('a' - 'A'));
        return x == c.unicode();
    }
    return text.toLower() == QString(c);
}

}  // namespace

namespace {

// The letters a keyword has read, pushed back when it fails. The keywords are short: no allocation
// and no token made before it is read.
class ReadLetters {
  public:
    // The tokens sit in raw bytes, so nothing else destroys them. After giveBack the size is 0 and
    // no token is destroyed twice.
    ~ReadLetters() {
        for (int i = 0; i < _size; ++i) at(i).~Token();
    }
    bool empty() const { return _size == 0; }
    void add(Token&& t) {
        // There is no bounds check here: keyword keeps within kSize by handling longer words
        // separately.
        new (&_raw[_size * sizeof(Token)]) Token(std::move(t));
        ++_size;
    }
    // Pushes the last letter first, so the stream is back in its old order: after p and l, l is
    // pushed and then p in front of it.
    void giveBack(MacroExpander& e) {
        while (_size > 0) {
            --_size;
            e.push(std::move(at(_size)));
            at(_size).~Token();
        }
    }

  private:
    static constexpr int kSize = 8;
    // launder is needed to reach objects made by placement new through a pointer to the byte
    // array.
    Token& at(int i) { return *std::launder(reinterpret_cast<Token*>(&_raw[size_t(i) * sizeof(Token)])); }
    alignas(Token) unsigned char _raw[kSize * sizeof(Token)];
    int _size = 0;
};

}  // namespace

// Matches the whole word without regard to case, or puts its letters back; leading spaces are
// consumed either way. No word boundary is needed after it: ptx matches pt and leaves x.
bool TexScanner::keyword(QStringView word) {
    _e.skipSpaces();
    // The limit equals the capacity of ReadLetters, so the two have to change together.
    if (word.size() > 8) {
        TokenList consumed;
        for (QChar c : word) {
            const Token& t = _e.peek();
            if (t.isEof() && !consumed.empty()) keywordAtEnd = true;
            if (t.kind != TokenKind::character || t.noexpand || !sameLetter(t.text, c)) {
                _e.pushAll(std::move(consumed));
                return false;
            }
            consumed.push_back(_e.pop());
        }
        return true;
    }
    ReadLetters consumed;
    for (QChar c : word) {
        const Token& t = _e.peek();
        // Input that ends inside a word, such as pl for plus, may still be growing; the flag lets
        // report stay quiet. It has to be checked before the mismatch below, which the end of
        // input also triggers.
        if (t.isEof() && !consumed.empty()) keywordAtEnd = true;
        if (t.kind != TokenKind::character || t.noexpand || !sameLetter(t.text, c)) {
            consumed.giveBack(_e);
            return false;
        }
        consumed.add(_e.pop());
    }
    return true;
}

// A length past the largest dimension is reported, as TeX's "Dimension too large"; the value is
// kept for the readers, which clamp it where they use it.
std::optional<TexLength> TexScanner::unitFor(double x, bool mu, SourceSpan first) {
    // Taken and cleared before unitOf runs, because the unit may be an expression whose own
    // decimals set the flag again.
    const bool clamped = std::exchange(_decimalClamped, false);
    const std::optional<TexLength> l = unitOf(x, mu, first);
    // Em and ex are weighed here at 10pt and 4.30554pt, so 2000em counts as 20000. Multiples of
    // box sizes are not counted.
    if (l && (clamped || std::abs(l->pt + 10 * l->em + 4.30554 * l->ex) > limits::kMaxDimenNumber ||
              std::abs(l->mu) > limits::kMaxDimenNumber))
        report(QStringLiteral("arithmeticOverflow"), QStringLiteral("Arithmetic overflow"), first);
    return l;
}

std::optional<TexLength> TexScanner::unitOf(double x, bool mu, SourceSpan first) {
    _e.skipSpaces();
    const ScanValue q = internal();
    // A quantity can stand as the unit: 0.5\textwidth with the default 345pt gives 172.5pt. An
    // integer register counts as scaled points here.
    if (!std::holds_alternative<std::monostate>(q)) return asLength(q).scaled(x);
    // Only a keyword whose first letter is next can match; each other one would peek, fail and
    // give back. The next letter is read once, lowercased; a non-ASCII character is compared the
    // general way (its lowercase form could be longer).
    char16_t lead = 0;
    // Set for a character outside ASCII, when lead is 0. With both unset the next token is no
    // character and no keyword can start.
    std::optional<QString> other;
    auto readLead = [&] {
        _e.skipSpaces();  // as each keyword does first
        const Token& t = _e.peek();
        lead = 0;
        other.reset();
        if (t.kind != TokenKind::character || t.noexpand) return;
        if (t.text.size() == 1 && t.text[0].unicode() < 128) {
            lead = t.text[0].unicode();
            if (lead >= 'A' && lead <= 'Z') lead = char16_t(lead + ('a' - 'A'));
        } else {
            other = t.text;
        }
    };
    auto mayStart = [&](const char16_t* word) {
        return other ? sameLetter(*other, QChar(word[0])) : lead == word[0];
    };
    auto tryMu = [&]() -> std::optional<TexLength> {
        if (!mayStart(u"mu") || !keyword(u"mu")) return std::nullopt;
        if (_e.peek().isSpace()) _e.pop();
        return TexLength::of(LengthUnit::mu, x);
    };
    readLead();
    // Makes sure mu is tried once, either in the loop before the first unit in m or after it.
    bool triedMu = false;
    // When mu is wanted the ordinary units are not tried, but an ordinary dimension still accepts
    // mu.
    if (!mu) {
        // true is read and has no effect on the size. Its letters are gone after a match, so the
        // next letter must be read again.
        if (mayStart(u"true") && keyword(u"true")) readLead();
        static const std::pair<const char16_t*, LengthUnit> kUnits[] = {
            {u"pt", LengthUnit::pt}, {u"pc", LengthUnit::pc}, {u"in", LengthUnit::inch},
            {u"bp", LengthUnit::bp}, {u"cm", LengthUnit::cm}, {u"mm", LengthUnit::mm},
            {u"dd", LengthUnit::dd}, {u"cc", LengthUnit::cc}, {u"nd", LengthUnit::nd},
            {u"nc", LengthUnit::nc}, {u"sp", LengthUnit::sp}, {u"em", LengthUnit::em},
            {u"ex", LengthUnit::ex}, {u"px", LengthUnit::px},
        };
        for (const auto& [name, unit] : kUnits) {
            // "mu" is tried before "mm": their second letters differ, so the order decides nothing,
            // and mu lengths (\mkern) are the common case.
            if (name[0] == u'm' && !triedMu) {
                triedMu = true;
                if (auto l = tryMu()) return l;
            }
            if (mayStart(name) && keyword(name)) {
                if (_e.peek().isSpace()) _e.pop();
                return TexLength::of(unit, x);
            }
        }
    }
    if (!triedMu)
        if (auto l = tryMu()) return l;
    // The number is kept and the unit filled in, so a bare 5 gives 5pt after the report, or 5mu
    // where mu is wanted. At the end of input there is no next token to mark, so the number's
    // place is used.
    const Token next = _e.peek();
    report(QStringLiteral("invalidSize"),
           QStringLiteral("Illegal unit of measure (%1 inserted)").arg(mu ? u"mu" : u"pt"),
           next.isEof() ? first : next.span);
    return TexLength::of(mu ? LengthUnit::mu : LengthUnit::pt, x);
}

// The number of a dimension or glue when no length was found: an integer quantity, an integer in
// TeX's notations, or a decimal number. Nothing (after the report) when there is none.
std::optional<double> TexScanner::numberBeforeUnit(const ScanValue& q, const Token& first) {
    // The integer paths below do not go through decimal, and an old flag would make unitFor report
    // a wrong overflow.
    _decimalClamped = false;
    if (auto* i = std::get_if<qint64>(&q)) return double(*i);
    // decimal reads base ten alone, so the other notations go to scanInt: "10pt is 16pt.
    if (first.isChar(u'\'') || first.isChar(u'"') || first.isChar(u'`')) {
        if (auto n = scanInt()) return double(*n);
        return std::nullopt;  // scanInt has reported
    }
    if (auto d = decimal()) return *d;
    report(QStringLiteral("missingNumber"), kMissingNumber, first.span);
    return std::nullopt;
}

// A length or glue quantity is complete and just takes the sign, while an integer one is a factor
// that still needs a unit: -\tw@ cm gives -2cm.
std::optional<TexLength> TexScanner::scanDimen() {
    const int s = sign();
    const Token first = _e.peek();
    const ScanValue q = internal();
    if (std::holds_alternative<TexLength>(q) || std::holds_alternative<TexGlue>(q))
        return asLength(q).scaled(s);
    const auto x = numberBeforeUnit(q, first);
    if (!x) return std::nullopt;
    return unitFor(*x * s, false, first.span);
}

// Reads what follows plus or minus. The order is 0 for a finite amount in points or mu, and 1, 2
// or 3 for fil, fill and filll.
bool TexScanner::stretchComponent(bool mu, double& amount, int& order) {
    _decimalClamped = false;
    const int s = sign();
    const ScanValue q = internal();
    order = 0;
    if (std::holds_alternative<TexLength>(q) || std::holds_alternative<TexGlue>(q)) {
        const TexLength l = asLength(q).scaled(s);
        amount = mu ? l.mu : l.sizeInPoints();
        return true;
    }
    // The factor stays 1 when no number is written, so plus fil means 1fil.
    double x = 1;
    if (auto* i = std::get_if<qint64>(&q))
        x = double(*i);
    else if (auto d = decimal())
        x = *d;
    // Tried before the units, since unitFor would report fil as an illegal unit.
    if (keyword(u"fil")) {
        // fil is matched already; further letters l raise the order, up to 3.
        order = 1;
        while (order < 3 && keyword(u"l")) ++order;
        if (_e.peek().isSpace()) _e.pop();
        amount = x * s;
        return true;
    }
    const TexLength l = unitFor(x * s, mu, _e.peek().span).value_or(TexLength());
    amount = mu ? l.mu : l.sizeInPoints();
    return true;
}

std::optional<TexGlue> TexScanner::scanGlue(bool mu) {
    const int s = sign();
    const Token first = _e.peek();
    const ScanValue q = internal();
    TexGlue g;
    // A glue quantity brings its own stretch and shrink, so no plus or minus is looked for after
    // it. A length quantity can still be followed by them.
    if (auto* glue = std::get_if<TexGlue>(&q)) return glue->scaled(s);
    if (auto* l = std::get_if<TexLength>(&q)) {
        g.length = l->scaled(s);
    } else {
        const auto x = numberBeforeUnit(q, first);
        if (!x) return std::nullopt;
        g.length = unitFor(*x * s, mu, first.span).value_or(TexLength());
    }
    // The parts are optional but ordered: a plus after minus stays unread. 3pt plus 1fil minus 1pt
    // gives stretch 1 of order 1 and shrink 1 of order 0.
    if (keyword(u"plus")) stretchComponent(mu, g.stretch, g.stretchOrder);
    if (keyword(u"minus")) stretchComponent(mu, g.shrink, g.shrinkOrder);
    return g;
}

// Applies the limits of registerOverflows to a scanned value. An empty value or a token list
// measures 0 and passes, and NaN counts as overflow.
bool TexScanner::overflows(const ScanValue& v) const {
    if (auto* i = std::get_if<qint64>(&v)) return *i > limits::kMaxTexInt || *i < -limits::kMaxTexInt;
    const double p = std::holds_alternative<TexGlue>(v)     ? std::get<TexGlue>(v).length.sizeInPoints()
                     : std::holds_alternative<TexLength>(v) ? std::get<TexLength>(v).sizeInPoints()
                                                            : 0;
    return !(std::fabs(p) < limits::kDimenOverflowPoints);
}

// Swallows one \relax that closes the expression. Parentheses go straight to sum, so a \relax
// inside them is left alone.
ScanValue TexScanner::expression(ExprKind kind) {
    ScanValue v = sum(kind);
    _e.skipSpaces();
    const Token t = _e.peek();
    if (t.kind == TokenKind::controlWord && t.text == "\\relax"_L1) _e.pop();
    return v;
}

ScanValue TexScanner::sum(ExprKind kind) {
    DepthGuard guard(_depth);
    // The zero is an integer even in a dimension or glue expression; asLength and asGlue turn it
    // into a zero of the right type.
    if (guard.tooDeep()) return qint64(0);
    ScanValue v = term(kind);
    for (;;) {
        _e.skipSpaces();
        const Token op = _e.peek();
        if (op.noexpand || !(op.isChar(u'+') || op.isChar(u'-'))) return v;
        _e.pop();
        const ScanValue b = term(kind);
        const double s = op.isChar(u'-') ? -1 : 1;
        ScanValue r;
        // Two integers stay an integer. Otherwise, glue on either side turns the sum into glue,
        // with no stretch or shrink coming from a plain length.
        if (std::holds_alternative<qint64>(v) && std::holds_alternative<qint64>(b))
            r = std::get<qint64>(v) + qint64(s) * std::get<qint64>(b);
        else if (std::holds_alternative<TexGlue>(v) || std::holds_alternative<TexGlue>(b))
            r = asGlue(v) + asGlue(b).scaled(s);
        else
            r = asLength(v) + asLength(b).scaled(s);
        // An operand that would overflow is dropped and scanning goes on with the old total:
        // 2147483647 + 1 stays 2147483647.
        if (overflows(r))
            report(QStringLiteral("arithmeticOverflow"), QStringLiteral("Arithmetic overflow"), op.span);
        else
            v = std::move(r);
    }
}

ScanValue TexScanner::term(ExprKind kind) {
    ScanValue v = factor(kind);
    for (;;) {
        _e.skipSpaces();
        const Token op = _e.peek();
        if (op.noexpand || !(op.isChar(u'*') || op.isChar(u'/'))) return v;
        _e.pop();
        // The operand after * or / is read as an integer whatever the kind: 6pt * 2 / 4 gives 12pt
        // and then 3pt.
        const qint64 n = asInt(factor(ExprKind::number));
        ScanValue r;
        // The division is skipped and the value kept, so 5 / 0 + 1 gives 6 after the report.
        if (op.isChar(u'/') && n == 0) {
            report(QStringLiteral("arithmeticOverflow"), QStringLiteral("Arithmetic overflow"), op.span);
            continue;
        }
        const double f = op.isChar(u'*') ? double(n) : 1.0 / double(n);
        // Integers round after each step, so 5 / 3 * 3 gives 2 and then 6. They divide directly
        // rather than through f, whose reciprocal is already rounded.
        if (auto* i = std::get_if<qint64>(&v))
            r = op.isChar(u'*') ? roundToInt64(double(*i) * double(n)) : roundToInt64(double(*i) / double(n));
        else if (auto* g = std::get_if<TexGlue>(&v))
            r = g->scaled(f);
        else
            r = asLength(v).scaled(f);
        if (overflows(r))
            report(QStringLiteral("arithmeticOverflow"), QStringLiteral("Arithmetic overflow"), op.span);
        else
            v = std::move(r);
    }
}

ScanValue TexScanner::factor(ExprKind kind) {
    DepthGuard guard(_depth);
    if (guard.tooDeep()) return qint64(0);
    _e.skipSpaces();
    const Token t = _e.peek();
    if (!t.noexpand && t.isChar(u'(')) {
        _e.pop();
        ScanValue v = sum(kind);
        _e.skipSpaces();
        const Token close = _e.peek();
        // Without a closing parenthesis the value read so far stands and the next token stays.
        if (!close.noexpand && close.isChar(u')')) _e.pop();
        return v;
    }
    // The scan methods take signs but no parentheses, so -(2+3) needs the minus handled here. The
    // recursion also lets several signs stack up, and the value keeps its type.
    if (!t.noexpand && t.isChar(u'-')) {
        _e.pop();
        ScanValue v = factor(kind);
        if (auto* i = std::get_if<qint64>(&v)) return -*i;
        if (auto* g = std::get_if<TexGlue>(&v)) return g->scaled(-1);
        return asLength(v).scaled(-1);
    }
    switch (kind) {
        case ExprKind::number:
            // A failed scan counts as zero, here and for the other kinds, so the rest of the
            // expression is still read.
            return scanInt().value_or(0);
        case ExprKind::dimen:
            return scanDimen().value_or(TexLength());
        case ExprKind::glue:
            return scanGlue(false).value_or(TexGlue());
        case ExprKind::mu:
            return scanGlue(true).value_or(TexGlue());
    }
    return {};
}

// token must be the one just peeked and still unread. It is popped if it names a register, so an
// empty result means nothing was consumed.
std::optional<RegisterRef> TexScanner::registerFor(Token token) {
    if (!token.isControl()) return std::nullopt;
    const QString& n = token.text;
    if (n == "\\count"_L1 || n == "\\dimen"_L1 || n == "\\skip"_L1 || n == "\\muskip"_L1 ||
        n == "\\toks"_L1) {
        _e.pop();
        return numberedRegister(n, scanInt().value_or(0));
    }
    auto ref = registerOf(_e.table(), n);
    if (ref) _e.pop();
    return ref;
}

std::optional<RegisterValue> TexScanner::value(const RegisterRef& ref) {
    _e.skipSpaces();
    // The equals sign is optional: \parindent 2pt and \parindent=2pt read the same.
    if (_e.peek().isChar(u'=')) _e.pop();
    _e.skipSpaces();
    switch (ref.kind) {
        case RegisterKind::count:
        case RegisterKind::chardef:
        case RegisterKind::mathchardef:
            if (auto v = scanInt()) return RegisterValue(*v);
            return std::nullopt;
        case RegisterKind::dimen:
            if (auto v = scanDimen()) return RegisterValue(*v);
            return std::nullopt;
        case RegisterKind::skip:
        case RegisterKind::muskip:
            if (auto v = scanGlue(ref.kind == RegisterKind::muskip)) return RegisterValue(*v);
            return std::nullopt;
        case RegisterKind::toks: {
            const Token t = _e.peek();
            // Lets \toks1=\toks2 copy the other register's value; another control sequence falls
            // through to the argument below. The value comes back in the other register's kind.
            if (t.isControl())
                if (auto other = registerFor(t)) return registerValue(_e.table(), *other);
            return RegisterValue(_e.readArgument().tokens);
        }
    }
    return std::nullopt;
}

}  // namespace tovik::latex
