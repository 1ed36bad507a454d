// The siunitx package: numbers, units and quantities written with the package's default settings.
#include <QHash>

#include "kiv_latex/tex/lexer.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"

namespace tovik::latex::pkg {
namespace {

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

QString unitsToTex(const std::vector<UnitPart>& parts) {
    QString s;
    for (const UnitPart& u : parts) {
        if (!s.isEmpty()) s += QStringLiteral("\\,");
        s += "\\mathrm{" + u.symbol + "}";
        if (!u.qualifier.isEmpty()) s += "_{\\mathrm{" + u.qualifier + "}}";
        if (const QString p = powerText(u); !p.isEmpty()) s += "^{" + p + "}";
    }
    return s;
}

QString grouped(const QString& digits, bool fromLeft) {
    if (digits.size() < 5) return digits;
    QString s;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype pos = fromLeft ? i : n - i;
        if (i > 0 && pos % 3 == 0) s += QStringLiteral("\\,");
        s += digits[i];
    }
    return s;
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

QString numToTex(const QString& text) {
    const auto n = parseNumber(text);
    if (!n) return text.trimmed();
    QString s;
    if (n->sign == "-")
        s += u'-';
    else if (n->sign == "+")
        s += u'+';
    const bool mantissa = !n->integer.isEmpty() || !n->decimal.isEmpty();
    if (mantissa) {
        s += grouped(n->integer.isEmpty() ? QStringLiteral("0") : n->integer, false);
        if (n->hasDecimal && !n->decimal.isEmpty()) s += "." + grouped(n->decimal, true);
        if (!n->uncertainty.isEmpty()) s += n->uncertainty.startsWith(u'(') ? n->uncertainty : n->uncertainty;
    }
    if (n->hasExponent) {
        if (mantissa) s += QStringLiteral("\\times ");
        s += "10^{" + n->exponentSign + n->exponent + "}";
    }
    return s;
}

QString unitToTex(const QString& unit) {
    Lexer lexer(unit);
    TokenList tokens;
    for (Token t = lexer.next(); !t.isEof(); t = lexer.next()) tokens.push_back(std::move(t));
    if (auto parts = readUnits(tokens)) return unitsToTex(*parts);
    return literalUnit(unit);
}

namespace {

QString quantityToTex(const QString& number, const QString& unit) {
    const QString u = unitToTex(unit);
    if (number.trimmed().isEmpty()) return u;
    const QString n = numToTex(number);
    if (u.isEmpty()) return n;
    // A bare degree or arc sign stands right after the number.
    const bool tight =
        u.startsWith(QLatin1String("\\mathrm{^{\\circ}}")) || u == "\\mathrm{'}" || u == "\\mathrm{''}";
    return n + (tight ? QString() : QStringLiteral("\\,")) + u;
}

QStringList splitList(const QString& s) {
    QStringList out;
    for (const QString& p : s.split(u';')) out << p.trimmed();
    return out;
}

}  // namespace

MacroMapPtr siunitxMacros() {
    static const MacroMapPtr map = [] {
        auto m = std::make_shared<MacroMap>();
        m->set("\\num", xparse("o m", [](MacroExpander&, const Args& a) -> Pieces {
                   if (a[1].missing) return {"{", a[1]};
                   return braced(numToTex(text(a[1])));
               }));
        const Macro unit = xparse("o m", [](MacroExpander&, const Args& a) -> Pieces {
            if (a[1].missing) return {"{", a[1]};
            return braced(unitToTex(text(a[1])));
        });
        m->set("\\unit", unit);
        m->set("\\si", unit);
        const Macro siQty = xparse("o m m", [](MacroExpander&, const Args& a) -> Pieces {
            if (a[1].missing || a[2].missing) return {"{", a[1], a[2]};
            return braced(quantityToTex(text(a[1]), text(a[2])));
        });
        m->set("\\SI", xparse("o m o m", [](MacroExpander&, const Args& a) -> Pieces {
                   if (a[1].missing || a[3].missing) return {"{", a[1], a[3]};
                   QString pre = a.has(2) ? unitToTex(text(a[2])) : QString();
                   return braced((pre.isEmpty() ? QString() : pre + "\\,") +
                                 quantityToTex(text(a[1]), text(a[3])));
               }));
        // \qty is shared with physics: a bracket or bar after it is the physics quantity.
        const Macro physicsQty = physicsMacros()->value("\\qty");
        m->set("\\qty", Macro::function([siQty, physicsQty](MacroExpander& e, const Token& by) {
                   e.skipRawSpaces();
                   const Token& next = e.peekRaw();
                   const bool physics =
                       next.isChar(u'(') || next.isChar(u'|') ||
                       (next.isControl() && (next.text == "\\big" || next.text == "\\Big" ||
                                             next.text == "\\bigg" || next.text == "\\Bigg"));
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
        m->set("\\sisetup", ignore("m"));
        m->set("\\DeclareSIUnit", ignore("o m m"));
        m->set("\\DeclareSIPrefix", ignore("m m m"));
        m->set("\\DeclareSIQualifier", ignore("m m"));
        m->set("\\DeclareSIPower", ignore("m m m"));
        return fixedMacros(m);
    }();
    return map;
}

}  // namespace tovik::latex::pkg
