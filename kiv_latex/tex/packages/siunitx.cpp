// The siunitx package: numbers, units and quantities written with the package's default settings.
#include <QHash>
#include <QRegularExpression>

#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

QString value(const SiSettings& s, const QString& key);

// The longest exponent or padded digit run a number keeps; longer ones saturate to this many digits.
constexpr int kMaxDigits = 64;

const QHash<QString, QString>& prefixes() {
    static const QHash<QString, QString> t = {
        {"\\quecto", "q"}, {"\\ronto", "r"}, {"\\yocto", "y"}, {"\\zepto", "z"},     {"\\atto", "a"},
        {"\\femto", "f"},  {"\\pico", "p"},  {"\\nano", "n"},  {"\\micro", "\\mu "}, {"\\milli", "m"},
        {"\\centi", "c"},  {"\\deci", "d"},  {"\\deca", "da"}, {"\\deka", "da"},     {"\\hecto", "h"},
        {"\\kilo", "k"},   {"\\mega", "M"},  {"\\giga", "G"},  {"\\tera", "T"},      {"\\peta", "P"},
        {"\\exa", "E"},    {"\\zetta", "Z"}, {"\\yotta", "Y"}, {"\\ronna", "R"},     {"\\quetta", "Q"},
        {"\\kibi", "Ki"},  {"\\mebi", "Mi"}, {"\\gibi", "Gi"}, {"\\tebi", "Ti"},
    };
    return t;
}

const QHash<QString, QString>& units() {
    static const QHash<QString, QString> t = {
        {"\\ampere", "A"},
        {"\\candela", "cd"},
        {"\\kelvin", "K"},
        {"\\kilogram", "kg"},
        {"\\gram", "g"},
        {"\\metre", "m"},
        {"\\meter", "m"},
        {"\\mole", "mol"},
        {"\\second", "s"},
        {"\\becquerel", "Bq"},
        {"\\degreeCelsius", "^{\\circ}C"},
        {"\\coulomb", "C"},
        {"\\farad", "F"},
        {"\\gray", "Gy"},
        {"\\hertz", "Hz"},
        {"\\henry", "H"},
        {"\\joule", "J"},
        {"\\katal", "kat"},
        {"\\lumen", "lm"},
        {"\\lux", "lx"},
        {"\\newton", "N"},
        {"\\ohm", "\\Omega"},
        {"\\pascal", "Pa"},
        {"\\radian", "rad"},
        {"\\siemens", "S"},
        {"\\sievert", "Sv"},
        {"\\steradian", "sr"},
        {"\\tesla", "T"},
        {"\\volt", "V"},
        {"\\watt", "W"},
        {"\\weber", "Wb"},
        {"\\astronomicalunit", "au"},
        {"\\bel", "B"},
        {"\\dalton", "Da"},
        {"\\day", "d"},
        {"\\decibel", "dB"},
        {"\\degree", "^{\\circ}"},
        {"\\electronvolt", "eV"},
        {"\\hectare", "ha"},
        {"\\hour", "h"},
        {"\\litre", "L"},
        {"\\liter", "L"},
        {"\\arcminute", "'"},
        {"\\minute", "min"},
        {"\\arcsecond", "''"},
        {"\\neper", "Np"},
        {"\\tonne", "t"},
        {"\\percent", "\\%"},
        {"\\angstrom", "\\AA"},
        {"\\bar", "bar"},
        {"\\barn", "b"},
        {"\\knot", "kn"},
        {"\\mmHg", "mmHg"},
        {"\\nauticalmile", "M"},
        {"\\bit", "bit"},
        {"\\byte", "B"},
        {"\\kWh", "kWh"},
        {"\\atomicmassunit", "u"},
        {"\\clight", "c_0"},
        {"\\electronmass", "m_e"},
        {"\\planckbar", "\\hbar"},
        {"\\elementarycharge", "e"},
        {"\\bohr", "a_0"},
        {"\\hartree", "E_h"},
    };
    return t;
}

struct UnitPart {
    QString symbol;
    QString power;  // empty: 1
    QString qualifier;
    bool per = false;
};

QString powerText(const UnitPart& u) {
    QString p = u.power.isEmpty() ? QStringLiteral("1") : u.power;
    if (!u.per) return p == "1" ? QString() : p;
    if (p.startsWith(u'-'))
        p = p.mid(1);
    else
        p = "-" + p;
    return p;
}

// Reads the unit macros of a unit text; none when it holds anything else (a literal unit).
std::optional<std::vector<UnitPart>> readUnits(const TokenList& tokens) {
    std::vector<UnitPart> parts;
    QString prefix;
    QString prePower;
    bool per = false;
    auto argText = [&](size_t& i) {
        // The next token or braced group after position i, as text.
        ++i;
        while (i < tokens.size() && tokens[i].isSpace()) ++i;
        if (i >= tokens.size()) return QString();
        if (!tokens[i].isChar(u'{')) return tokens[i].text;
        TokenList inner;
        int depth = 1;
        for (++i; i < tokens.size(); ++i) {
            if (tokens[i].isChar(u'{'))
                ++depth;
            else if (tokens[i].isChar(u'}') && --depth == 0)
                break;
            inner.push_back(tokens[i]);
        }
        return text(inner).trimmed();
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isSpace() || t.isChar(u'~') || t.isChar(u'.')) continue;
        if (t.kind != TokenKind::controlWord) return std::nullopt;
        if (t.text == "\\per") {
            per = true;
        } else if (t.text == "\\square" || t.text == "\\cubic") {
            prePower = t.text == "\\square" ? "2" : "3";
        } else if (t.text == "\\raiseto") {
            prePower = argText(i);
        } else if (t.text == "\\squared" || t.text == "\\cubed" || t.text == "\\tothe") {
            if (parts.empty()) return std::nullopt;
            parts.back().power = t.text == "\\squared" ? "2" : t.text == "\\cubed" ? "3" : argText(i);
        } else if (t.text == "\\of") {
            if (parts.empty()) return std::nullopt;
            parts.back().qualifier = argText(i);
        } else if (prefixes().contains(t.text)) {
            prefix += prefixes().value(t.text);
        } else if (units().contains(t.text)) {
            parts.push_back({prefix + units().value(t.text), prePower, {}, per});
            prefix.clear();
            prePower.clear();
            per = false;
        } else {
            return std::nullopt;
        }
    }
    if (!prefix.isEmpty()) parts.push_back({prefix, prePower, {}, per});
    return parts;
}

QString literalUnit(const QString& unit) {
    QString s = unit.trimmed();
    s.replace(u'~', QStringLiteral("\\,"));
    s.replace(QStringLiteral("."), QStringLiteral("\\,"));
    return s.isEmpty() ? QString() : "\\mathrm{" + s + "}";
}

QString unitPartsToTex(const std::vector<UnitPart>& parts, const QString& font, const QString& product,
                       bool flipPer) {
    QString s;
    for (UnitPart u : parts) {
        if (flipPer) u.per = false;
        if (!s.isEmpty()) s += product;
        s += font + "{" + u.symbol + "}";
        if (!u.qualifier.isEmpty()) s += "_{" + font + "{" + u.qualifier + "}}";
        if (const QString p = powerText(u); !p.isEmpty()) s += "^{" + p + "}";
    }
    return s;
}

QString unitsToTex(const std::vector<UnitPart>& parts, const SiSettings& st) {
    const QString font = value(st, "unit-font-command"), product = value(st, "inter-unit-product");
    const QString mode = value(st, "per-mode");
    std::vector<UnitPart> num, den;
    for (const UnitPart& u : parts) (u.per ? den : num).push_back(u);
    if (den.empty() || (mode != "fraction" && mode != "symbol"))
        return unitPartsToTex(parts, font, product, false);
    const QString top = num.empty() ? QStringLiteral("1") : unitPartsToTex(num, font, product, false);
    const QString bottom = unitPartsToTex(den, font, product, true);
    if (mode == "fraction") return value(st, "fraction-command") + "{" + top + "}{" + bottom + "}";
    const QString b = den.size() > 1 ? "(" + bottom + ")" : bottom;
    return top + value(st, "per-symbol") + b;
}

QString saturate(QString digits) {
    while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
    if (digits.size() > kMaxDigits) digits = QString(kMaxDigits, u'9');
    return digits;
}

struct Number {
    QString sign, integer, decimal, uncertainty, exponentSign, exponent;
    bool hasDecimal = false, hasExponent = false;
};

std::optional<Number> parseNumber(const QString& in) {
    QString s;
    for (QChar c : in)
        if (!c.isSpace() && c != u'{' && c != u'}') s += c;
    s.replace(QStringLiteral("\\pm"), QStringLiteral("±"));
    s.replace(QStringLiteral("+-"), QStringLiteral("±"));
    Number n;
    qsizetype i = 0;
    auto digits = [&](QString& into) {
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) into += s[i++];
    };
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) n.sign = s[i++];
    digits(n.integer);
    if (i < s.size() && (s[i] == u'.' || s[i] == u',')) {
        ++i;
        n.hasDecimal = true;
        digits(n.decimal);
    }
    if (n.integer.isEmpty() && n.decimal.isEmpty()) {
        if (i >= s.size() || (s[i] != u'e' && s[i] != u'E')) return std::nullopt;
    }
    if (i < s.size() && s[i] == u'(') {
        ++i;
        QString u;
        digits(u);
        if (i >= s.size() || s[i] != u')') return std::nullopt;
        ++i;
        n.uncertainty = "(" + u + ")";
    } else if (i < s.size() && s[i] == QChar(0x00B1)) {
        ++i;
        QString u, d;
        digits(u);
        if (i < s.size() && s[i] == u'.') {
            ++i;
            digits(d);
            u += "." + d;
        }
        if (u.isEmpty()) return std::nullopt;
        n.uncertainty = "\\pm " + u;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        n.hasExponent = true;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) n.exponentSign = s[i] == u'-' ? "-" : "";
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
        digits(n.exponent);
        if (n.exponent.isEmpty()) return std::nullopt;
        n.exponent = saturate(n.exponent);
    }
    if (i != s.size()) return std::nullopt;
    return n;
}

Pieces braced(const QString& s) {
    return {"{" + s + "}"};
}

}  // namespace

const SiSettings& siDefaults() {
    static const SiSettings d = {
        {"round-mode", "none"},
        {"round-precision", "2"},
        {"minimum-integer-digits", "0"},
        {"minimum-decimal-digits", "0"},
        {"exponent-mode", "input"},
        {"fixed-exponent", "0"},
        {"output-decimal-marker", "."},
        {"group-digits", "all"},
        {"group-minimum-digits", "5"},
        {"group-separator", "\\,"},
        {"exponent-product", "\\times"},
        {"exponent-base", "10"},
        {"print-unity-mantissa", "true"},
        {"print-zero-exponent", "false"},
        {"per-mode", "power"},
        {"per-symbol", "/"},
        {"fraction-command", "\\frac"},
        {"inter-unit-product", "\\,"},
        {"quantity-product", "\\,"},
        {"unit-font-command", "\\mathrm"},
        {"digit-group-size", "3"},
    };
    return d;
}

namespace {

QString value(const SiSettings& s, const QString& key) {
    return s.contains(key) ? s.value(key) : siDefaults().value(key);
}

// An integer setting held to a range: pad counts and exponents never allocate past the budget.
int clampedInt(const SiSettings& s, const QString& key, int lo, int hi) {
    bool ok = false;
    const qlonglong v = value(s, key).trimmed().toLongLong(&ok);
    const qlonglong fallback = siDefaults().value(key).toLongLong();
    return int(std::clamp<qlonglong>(ok ? v : fallback, lo, hi));
}

constexpr int kMaxPad = 50;
constexpr int kMaxShift = 1000;

// Rounds the digit string d (an integer part of p digits, the rest decimals) half up at `keep`
// digits; the integer part may grow by one digit.
void roundDigits(QString& d, qsizetype& p, qsizetype keep) {
    if (keep < 0) {
        d = QStringLiteral("0");
        p = 1;
        return;
    }
    if (keep >= d.size()) return;
    const bool up = d[keep] >= u'5';
    d.truncate(keep);
    if (up) {
        qsizetype i = d.size() - 1;
        for (; i >= 0; --i) {
            if (d[i] == u'9') {
                d[i] = u'0';
            } else {
                d[i] = QChar(d[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            d.prepend(u'1');
            ++p;
        }
    }
}

QString groupedWith(const QString& digits, bool fromLeft, const SiSettings& s, bool on) {
    if (!on || digits.size() < clampedInt(s, "group-minimum-digits", 1, 1000)) return digits;
    const int size = clampedInt(s, "digit-group-size", 1, 1000);
    const QString sep = value(s, "group-separator");
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype pos = fromLeft ? i : n - i;
        if (i > 0 && pos % size == 0) out += sep;
        out += digits[i];
    }
    return out;
}

}  // namespace

QString numToTex(const QString& text, const SiSettings& s) {
    const auto n = parseNumber(text);
    if (!n) return text.trimmed();
    QString out;
    if (n->sign == "-")
        out += u'-';
    else if (n->sign == "+")
        out += u'+';
    const bool mantissa = !n->integer.isEmpty() || !n->decimal.isEmpty();
    // Digits and the position of the decimal point; the exponent as a number when it is small.
    QString d = (n->integer.isEmpty() ? QStringLiteral("0") : n->integer) + n->decimal;
    qsizetype p = n->integer.isEmpty() ? 1 : n->integer.size();
    std::optional<int> e;
    if (!n->hasExponent)
        e = 0;
    else if (n->exponent.size() <= 4)
        e = (n->exponentSign == "-" ? -1 : 1) * n->exponent.toInt();
    const QString mode = value(s, "exponent-mode");
    bool shifted = false;
    if (mantissa && e && std::abs(*e) <= kMaxShift &&
        (mode == "fixed" || mode == "scientific" || mode == "engineering")) {
        // Leading zeros out, then the point moves to the chosen exponent.
        while (d.size() > 1 && d.startsWith(u'0')) {
            d.remove(0, 1);
            --p;
        }
        int target = 0;
        if (mode == "fixed")
            target = clampedInt(s, "fixed-exponent", -kMaxShift, kMaxShift);
        else if (d != "0") {
            target = int(p) - 1 + *e;
            if (mode == "engineering")
                target = target >= 0 ? target - target % 3 : target - ((target % 3) + 3) % 3;
        }
        p += *e - target;
        e = target;
        shifted = true;
        if (p <= 0) {
            d = QString(1 - p, u'0') + d;
            p = 1;
        }
        if (p > d.size()) d += QString(p - d.size(), u'0');
    }
    const QString round = value(s, "round-mode");
    if (round == "places") {
        roundDigits(d, p, p + clampedInt(s, "round-precision", 0, kMaxPad));
    } else if (round == "figures") {
        qsizetype lead = 0;
        while (lead < d.size() - 1 && d[lead] == u'0') ++lead;
        roundDigits(d, p, lead + clampedInt(s, "round-precision", 1, kMaxPad));
    }
    if (p > d.size()) d += QString(p - d.size(), u'0');
    QString integer = d.left(p), decimal = d.mid(p);
    while (integer.size() > 1 && integer.startsWith(u'0')) integer.remove(0, 1);
    const int minInt = clampedInt(s, "minimum-integer-digits", 0, kMaxPad);
    if (integer.size() < minInt) integer.prepend(QString(minInt - integer.size(), u'0'));
    const int minDec = clampedInt(s, "minimum-decimal-digits", 0, kMaxPad);
    if (decimal.size() < minDec) decimal += QString(minDec - decimal.size(), u'0');
    const QString group = value(s, "group-digits");
    const bool unity = integer == "1" && decimal.isEmpty() && n->uncertainty.isEmpty();
    const bool showExponent =
        (n->hasExponent || shifted) && (!e || *e != 0 || value(s, "print-zero-exponent") == "true");
    const bool showMantissa =
        mantissa && !(unity && showExponent && value(s, "print-unity-mantissa") == "false");
    if (showMantissa) {
        out += groupedWith(integer, false, s, group == "all" || group == "true" || group == "integer");
        if (!decimal.isEmpty())
            out += value(s, "output-decimal-marker") +
                   groupedWith(decimal, true, s, group == "all" || group == "true" || group == "decimal");
        out += n->uncertainty;
    }
    if (showExponent) {
        if (showMantissa) out += value(s, "exponent-product") + " ";
        const QString exp = e ? QString::number(*e) : n->exponentSign + n->exponent;
        out += value(s, "exponent-base") + "^{" + exp + "}";
    } else if (!mantissa) {
        out += QStringLiteral("0");
    }
    return out;
}

QString numToTex(const QString& text) {
    return numToTex(text, siDefaults());
}

QString unitToTex(const QString& unit, const SiSettings& s) {
    Lexer lexer(unit);
    TokenList tokens;
    for (Token t = lexer.next(); !t.isEof(); t = lexer.next()) tokens.push_back(std::move(t));
    if (value(s, "parse-units") != "false")
        if (auto parts = readUnits(tokens)) return unitsToTex(*parts, s);
    return literalUnit(unit);
}

QString unitToTex(const QString& unit) {
    return unitToTex(unit, siDefaults());
}

namespace {

// Where the settings of a formula live: a hidden definition no typed name can reach, scoped like \def.
const QString kSettingsKey = QStringLiteral("\x01siunitx settings");

SiSettings parseSettings(const QString& text, SiSettings into = {}) {
    for (const QString& item : splitCommas(text)) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq <= 0) continue;
        QString v = item.mid(eq + 1).trimmed();
        if (v.startsWith(u'{') && v.endsWith(u'}') && v.size() >= 2) v = v.mid(1, v.size() - 2);
        into.insert(item.left(eq).trimmed(), v);
    }
    return into;
}

// The settings in force, with a command's own options over them.
SiSettings settingsOf(MacroExpander& e, const Args& a, size_t optionIndex) {
    SiSettings s;
    if (const Macro m = e.table()[kSettingsKey]; m.isToken()) s = parseSettings(text(m.body()));
    if (a.has(optionIndex)) s = parseSettings(text(a[optionIndex]), s);
    return s;
}

QString quantityToTex(const QString& number, const QString& unit, const SiSettings& s = {}) {
    const QString u = unitToTex(unit, s);
    if (number.trimmed().isEmpty()) return u;
    const QString n = numToTex(number, s);
    if (u.isEmpty()) return n;
    // A bare degree or arc sign stands right after the number.
    const bool tight =
        u.startsWith(QLatin1String("\\mathrm{^{\\circ}}")) || u == "\\mathrm{'}" || u == "\\mathrm{''}";
    return n + (tight ? QString() : value(s, "quantity-product")) + u;
}

QStringList splitList(const QString& s) {
    QStringList out;
    for (const QString& p : s.split(u';')) out << p.trimmed();
    return out;
}

}  // namespace

namespace {

// Whether the bracket ahead is siunitx options (the input is left as it was): it is when the input
// ends inside it, or when a group follows and it holds "=", is blank, or lists key names.
bool bracketIsOptions(MacroExpander& e) {
    TokenList seen{e.popRaw()};
    int braces = 0, brackets = 0;
    bool closed = false;
    for (;;) {
        Token t = e.popRaw();
        if (t.isEof()) break;
        seen.push_back(t);
        if (t.isChar(u'{'))
            ++braces;
        else if (t.isChar(u'}'))
            --braces;
        else if (braces == 0 && t.isChar(u'['))
            ++brackets;
        else if (braces == 0 && t.isChar(u']') && brackets-- == 0) {
            closed = true;
            break;
        }
    }
    bool groupFollows = false;
    if (closed) {
        while (e.peekRaw().isSpace()) seen.push_back(e.popRaw());
        groupFollows = e.peekRaw().isChar(u'{');
    }
    const QString inner = closed ? text(TokenList(seen.begin() + 1, seen.end() - 1)).trimmed() : QString();
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) e.push(*it);
    if (!closed) return true;
    if (!groupFollows) return false;
    static const QRegularExpression keys(
        QStringLiteral("^[a-z]+(?:-[a-z]+)*(?:\\s*,\\s*[a-z]+(?:-[a-z]+)*)*$"));
    return inner.contains(u'=') || inner.isEmpty() || keys.match(inner).hasMatch();
}

}  // namespace

MacroMapPtr siunitxMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        m->set("\\num", xparse("o m", [](MacroExpander& e, const Args& a) -> Pieces {
                   if (a[1].missing) return {"{", a[1]};
                   return braced(numToTex(text(a[1]), settingsOf(e, a, 0)));
               }));
        const Macro unit = xparse("o m", [](MacroExpander& e, const Args& a) -> Pieces {
            if (a[1].missing) return {"{", a[1]};
            return braced(unitToTex(text(a[1]), settingsOf(e, a, 0)));
        });
        m->set("\\unit", unit);
        m->set("\\si", unit);
        const Macro siQty = xparse("o m m", [](MacroExpander& e, const Args& a) -> Pieces {
            if (a[1].missing || a[2].missing) return {"{", a[1], a[2]};
            return braced(quantityToTex(text(a[1]), text(a[2]), settingsOf(e, a, 0)));
        });
        m->set("\\SI", xparse("o m o m", [](MacroExpander& e, const Args& a) -> Pieces {
                   if (a[1].missing || a[3].missing) return {"{", a[1], a[3]};
                   const SiSettings s = settingsOf(e, a, 0);
                   QString pre = a.has(2) ? unitToTex(text(a[2]), s) : QString();
                   return braced((pre.isEmpty() ? QString() : pre + "\\,") +
                                 quantityToTex(text(a[1]), text(a[3]), s));
               }));
        // \qty is shared with physics: a bracket or bar after it is the physics quantity.
        const Macro physicsQty = physicsMacros()->value("\\qty");
        m->set("\\qty", Macro::function([siQty, physicsQty](MacroExpander& e, const Token& by) {
                   e.skipRawSpaces();
                   const Token& next = e.peekRaw();
                   bool physics = next.isChar(u'(') || next.isChar(u'|') ||
                                  (next.isControl() && (next.text == "\\big" || next.text == "\\Big" ||
                                                        next.text == "\\bigg" || next.text == "\\Bigg"));
                   if (next.isChar(u'[')) physics = !bracketIsOptions(e);
                   return (physics ? physicsQty : siQty).handler()(e, by);
               }));
        m->set("\\ang", xparse("o m", [](MacroExpander&, const Args& a) -> Pieces {
                   if (a[1].missing) return {"{", a[1]};
                   const QStringList p = splitList(text(a[1]));
                   static const char* const marks[] = {"^{\\circ}", "'", "''"};
                   QString s;
                   for (qsizetype i = 0; i < p.size() && i < 3; ++i)
                       if (!p[i].isEmpty()) s += numToTex(p[i]) + marks[i];
                   return braced(s);
               }));
        const auto range = [](bool withUnit) {
            return xparse(withUnit ? "o m m m" : "o m m",
                          [withUnit](MacroExpander&, const Args& a) -> Pieces {
                              const size_t last = withUnit ? 3 : 2;
                              if (a[last].missing) return {"{", a[1], a[2]};
                              const QString u = withUnit ? text(a[3]) : QString();
                              return braced(quantityToTex(text(a[1]), u) + "\\text{ -- }" +
                                            quantityToTex(text(a[2]), u));
                          });
        };
        m->set("\\numrange", range(false));
        m->set("\\qtyrange", range(true));
        m->set("\\SIrange", range(true));
        const auto list = [](bool withUnit) {
            return xparse(withUnit ? "o m m" : "o m", [withUnit](MacroExpander&, const Args& a) -> Pieces {
                const size_t last = withUnit ? 2 : 1;
                if (a[last].missing) return {"{", a[1]};
                const QStringList items = splitList(text(a[1]));
                const QString u = withUnit ? text(a[2]) : QString();
                QString s;
                for (qsizetype i = 0; i < items.size(); ++i) {
                    if (i > 0) s += i + 1 == items.size() ? "\\text{ and }" : ",\\ ";
                    s += quantityToTex(items[i], u);
                }
                return braced(s);
            });
        };
        m->set("\\numlist", list(false));
        m->set("\\qtylist", list(true));
        m->set("\\SIlist", list(true));
        m->set("\\numproduct", xparse("o m", [](MacroExpander&, const Args& a) -> Pieces {
                   if (a[1].missing) return {"{", a[1]};
                   QStringList s;
                   for (const QString& f : text(a[1]).split(u'x')) s << numToTex(f);
                   return braced(s.join("\\times "));
               }));
        m->set("\\complexnum", m->value("\\num"));
        m->set("\\complexqty", siQty);
        m->set("\\tablenum", m->value("\\num"));
        m->set("\\sisetup", Macro::function([](MacroExpander& e, const Token&) {
                   const MacroArgument a = e.readArgument();
                   if (a.missing) return TokenList{};
                   const Macro old = e.table()[kSettingsKey];
                   const QString body = (old.isToken() ? text(old.body()) + "," : QString()) + text(a);
                   e.table().set(kSettingsKey, Macro::fromTokens(lexed(body), 0));
                   return TokenList{};
               }));
        m->set("\\DeclareSIUnit", ignore("o m m"));
        m->set("\\DeclareSIPrefix", ignore("m m m"));
        m->set("\\DeclareSIQualifier", ignore("m m"));
        m->set("\\DeclareSIPower", ignore("m m m"));
        return fixedMacros(m);
    }();
    return map;
}

}  // namespace tovik::latex::pkg
