// siunitx units: unit macros (prefixes, units, powers, qualifiers, \per) and literal units.
#include <QLocale>
#include <cmath>
#include <limits>

#include "kiv_latex/tex/packages/siunitx.h"

namespace tovik::latex::pkg::si {
namespace {

// A user unit defined through other user units is followed this many levels deep.
constexpr int kMaxUnitDepth = 8;
// Unit macros one unit argument may expand to: a unit defined as many copies of itself would
// otherwise multiply to the power of the depth. Past it user units stay unexpanded.
constexpr qsizetype kMaxUnitTokens = 4096;

// Keys keep their leading backslash because unitTokens leaves it on the tokens that are looked up
// here. The form of a value matters: addUnit in parseUnits puts plain text inside the font command
// together with its prefix, but leaves a value that starts with a backslash, such as "\%" or
// "\text{$e$}", outside it.
const QHash<QString, QString>& builtinUnits() {
    static const QHash<QString, QString> t = {
        {"\\metre", "m"},
        {"\\second", "s"},
        {"\\gram", "g"},
        {"\\ampere", "A"},
        {"\\kelvin", "K"},
        {"\\mole", "mol"},
        {"\\candela", "cd"},
        {"\\becquerel", "Bq"},
        {"\\degreeCelsius", QString::fromUtf8("°C")},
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
        {"\\ohm", QString::fromUtf8("Ω")},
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
        {"\\electronvolt", "eV"},
        {"\\hectare", "ha"},
        {"\\hour", "h"},
        {"\\litre", "L"},
        {"\\minute", "min"},
        {"\\neper", "Np"},
        {"\\tonne", "t"},
        {"\\arcminute", QString::fromUtf8("′")},
        {"\\arcsecond", QString::fromUtf8("″")},
        {"\\degree", QString::fromUtf8("°")},
        {"\\percent", "\\%"},
        {"\\bit", "bit"},
        {"\\byte", "B"},
        {"\\atomicmassunit", "u"},
        {"\\bar", "bar"},
        {"\\barn", "b"},
        {"\\bohr", "\\text{$a$}_{0}"},
        {"\\clight", "\\text{$c$}_{0}"},
        {"\\electronmass", "\\text{$m$}_{\\mathrm{e}}"},
        {"\\elementarycharge", "\\text{$e$}"},
        {"\\hartree", "\\text{$E$}_{\\mathrm{h}}"},
        {"\\knot", "kn"},
        {"\\mmHg", "mmHg"},
        {"\\nauticalmile", "M"},
        {"\\planckbar", "\\text{$\\hbar$}"},
        {"\\angstrom", QString::fromUtf8("Å")},
        {"\\molar", "M"},
        {"\\calorie", "cal"},
        {"\\atm", "atm"},
    };
    return t;
}

// Symbols that parseUnits gathers and puts in front of the next unit. A prefix the formula
// declared is looked up first there, so it wins over an entry of the same name.
const QHash<QString, QString>& builtinPrefixes() {
    static const QHash<QString, QString> t = {
        {"\\quecto", "q"}, {"\\ronto", "r"}, {"\\yocto", "y"},
        {"\\zepto", "z"},  {"\\atto", "a"},  {"\\femto", "f"},
        {"\\pico", "p"},   {"\\nano", "n"},  {"\\micro", QString::fromUtf8("µ")},
        {"\\milli", "m"},  {"\\centi", "c"}, {"\\deci", "d"},
        {"\\deca", "da"},  {"\\deka", "da"}, {"\\hecto", "h"},
        {"\\kilo", "k"},   {"\\mega", "M"},  {"\\giga", "G"},
        {"\\tera", "T"},   {"\\peta", "P"},  {"\\exa", "E"},
        {"\\zetta", "Z"},  {"\\yotta", "Y"}, {"\\ronna", "R"},
        {"\\quetta", "Q"}, {"\\kibi", "Ki"}, {"\\mebi", "Mi"},
        {"\\gibi", "Gi"},  {"\\tebi", "Ti"}, {"\\pebi", "Pi"},
        {"\\exbi", "Ei"},  {"\\zebi", "Zi"}, {"\\yobi", "Yi"},
    };
    return t;
}

// Abbreviations and alternative names, each the unit macros it stands for.
const QHash<QString, QString>& abbreviations() {
    // Built once, on the first call. Values may name other abbreviations, since expandUnitMacros
    // expands them again: "\mL" becomes "\milli\liter" and then "\milli\litre". A new entry must
    // end at built-in names and not lead back to itself, because that expansion has no depth check
    // of its own.
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> a = {
            {"\\kilogram", "\\kilo\\gram"},
            {"\\meter", "\\metre"},
            {"\\liter", "\\litre"},
            {"\\decibel", "\\deci\\bel"},
            {"\\celsius", "\\degreeCelsius"},
            {"\\hl", "\\hecto\\litre"},
            {"\\l", "\\litre"},
            {"\\ml", "\\milli\\litre"},
            {"\\ul", "\\micro\\litre"},
            {"\\hL", "\\hecto\\liter"},
            {"\\L", "\\liter"},
            {"\\mL", "\\milli\\liter"},
            {"\\uL", "\\micro\\liter"},
            {"\\g", "\\gram"},
            {"\\kg", "\\kilo\\gram"},
            {"\\kWh", "\\kilo\\watt\\hour"},
            {"\\pm", "\\pico\\metre"},
            {"\\m", "\\metre"},
            {"\\K", "\\kelvin"},
            {"\\dB", "\\deci\\bel"},
            {"\\mohm", "\\milli\\ohm"},
            {"\\kohm", "\\kilo\\ohm"},
            {"\\Mohm", "\\mega\\ohm"},
            {"\\s", "\\second"},
        };
        // A unit with its single-letter prefixes: "\kA" is "\kilo\ampere".
        auto family = [&a](const char* unit, const char* base, const char* prefixed) {
            if (*base) a.insert(QString::fromLatin1(base), QString::fromLatin1(unit));
            // A letter used in a family call must have an entry here. For a missing one
            // names.value() gives an empty string, and the abbreviation would stand for the unit
            // without its prefix.
            static const QHash<QChar, QString> names = {
                {u'a', "\\atto"},  {u'f', "\\femto"}, {u'p', "\\pico"},  {u'n', "\\nano"},
                {u'u', "\\micro"}, {u'm', "\\milli"}, {u'c', "\\centi"}, {u'd', "\\deci"},
                {u'k', "\\kilo"},  {u'M', "\\mega"},  {u'G', "\\giga"},  {u'T', "\\tera"},
            };
            // The base without its backslash, so that the joined key has just one: base "\Hz" and
            // letter "k" give the key "\kHz" with the value "\kilo\hertz".
            const QString b = QString::fromLatin1(base).mid(1);
            for (const QString& p : QString::fromLatin1(prefixed).split(u' ', Qt::SkipEmptyParts))
                a.insert("\\" + p + b, names.value(p[0]) + QString::fromLatin1(unit));
        };
        family("\\ampere", "\\A", "p n u m k");
        family("\\hertz", "\\Hz", "m k M G T");
        family("\\mole", "\\mol", "f p n u m k");
        family("\\volt", "\\V", "p n u m k");
        family("\\gram", "\\g", "f p n u m");
        family("\\watt", "\\W", "n u m k M G");
        family("\\joule", "\\J", "u m k");
        family("\\electronvolt", "\\eV", "m k M G T");
        family("\\metre", "\\m", "n u m c d k");
        family("\\farad", "\\F", "f p n u m");
        family("\\henry", "\\H", "f p n u m");
        family("\\coulomb", "\\C", "n u m");
        family("\\tesla", "\\T", "u m");
        family("\\newton", "\\N", "m k M");
        family("\\pascal", "\\Pa", "k M G");
        family("\\second", "\\s", "a f p n u m");
        return a;
    }();
    return t;
}

// Keywords that stand alone. Expansion passes them through and parseUnits gives them their
// meaning, so the two must be kept in step: a word listed here without a branch there would vanish
// from the output.
bool isPlainKeyword(const QString& t) {
    static const QStringList k = {"\\per", "\\square", "\\cubic", "\\squared", "\\cubed", "\\cancel"};
    return k.contains(t);
}

// Keywords whose next token is their argument. Both expandUnitMacros and parseUnits take that
// token together with the keyword, so it is not looked up as a unit.
bool takesArgument(const QString& t) {
    return t == "\\tothe" || t == "\\raiseto" || t == "\\of" || t == "\\highlight";
}

// Splits text into macros, whole brace groups (braces included) and single characters:
// "\metre\tothe{2}" gives "\metre", "\tothe" and "{2}". White space outside groups separates
// tokens but is not one itself.
QStringList unitTokens(const QString& text) {
    QStringList out;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\\') {
            qsizetype j = i + 1;
            while (j < text.size() &&
                   ((text[j] >= u'a' && text[j] <= u'z') || (text[j] >= u'A' && text[j] <= u'Z')))
                ++j;
            // A backslash before a non-letter takes that one character with it, so "\%" is one
            // token. At the very end of the text the backslash stays a token alone.
            if (j == i + 1 && j < text.size()) ++j;
            out << text.mid(i, j - i);
            i = j;
        } else if (c == u'{') {
            int depth = 0;
            qsizetype j = i;
            for (; j < text.size(); ++j) {
                if (text[j] == u'{')
                    ++depth;
                else if (text[j] == u'}' && --depth == 0)
                    break;
            }
            // For an unclosed group the loop stops at text.size(), and the minimum keeps the end
            // in range: "{ab" becomes one token that reaches to the end of the text.
            j = std::min(j + 1, text.size());
            out << text.mid(i, j - i);
            i = j;
        } else {
            if (!c.isSpace()) out << QString(c);
            ++i;
        }
    }
    return out;
}

// Replaces user units and abbreviations by the macros they stand for, recursively. No result means
// that the text is not made purely of known macros; unitToTex then renders it with literal(). The
// budget is a reference, so all nested calls draw on the same count.
std::optional<QStringList> expandUnitMacros(const QString& text, const SiOptions& s, int depth,
                                            qsizetype& budget) {
    const QStringList tokens = unitTokens(text);
    QStringList out;
    // Charged before the loop, so nested definitions see what is left. "\x" costs 1 of 4096; if
    // its definition has 4095 tokens, the budget is 0 and user units inside that definition stay
    // unexpanded. The count may drop below zero, hence the "<= 0" test.
    budget -= tokens.size();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        // One literal character or brace group outside an argument is enough to refuse the whole
        // text: "m/s" fails at its first token.
        if (!t.startsWith(u'\\')) return std::nullopt;
        // User units come before abbreviations and built-in units, so a formula can redefine
        // "\litre" or "\kg". When the definition is literal text, too deep or over budget, the
        // macro itself is kept and parseUnits later uses the definition as its symbol. This also
        // ends a definition that names itself.
        if (const auto u = s.units.constFind(t); u != s.units.cend()) {
            const auto inner = depth >= kMaxUnitDepth || budget <= 0
                                   ? std::nullopt
                                   : expandUnitMacros(*u, s, depth + 1, budget);
            if (inner)
                out += *inner;
            else
                out << t;
        } else if (const auto a = abbreviations().constFind(t); a != abbreviations().cend()) {
            // The depth grows here too, so a user unit that leads back to itself through an
            // abbreviation still reaches the limit tested in the branch above.
            const auto inner = expandUnitMacros(*a, s, depth + 1, budget);
            if (!inner) return std::nullopt;
            out += *inner;
        } else if (builtinUnits().contains(t) || builtinPrefixes().contains(t) || s.prefixes.contains(t) ||
                   s.qualifiers.contains(t) || s.powers.contains(t) || isPlainKeyword(t)) {
            out << t;
        } else if (takesArgument(t)) {
            if (i + 1 >= tokens.size()) return std::nullopt;
            // The argument is copied unread and skipped. Left to the loop, the "{2}" of
            // "\tothe{2}" would fail the backslash test and turn the whole unit into literal text.
            out << t << tokens[i + 1];
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<QStringList> expandUnitMacros(const QString& text, const SiOptions& s) {
    // The count starts afresh with each outer call. unitToTex makes one such call for the whole
    // unit, literal() one for each macro it tries.
    qsizetype budget = kMaxUnitTokens;
    return expandUnitMacros(text, s, 0, budget);
}

// Expects a single token from unitTokens, where the outer braces of a closed group belong
// together. "{2}" and "2" both give "2"; an unclosed "{2" keeps its brace, does not read as a
// number and leaves the caller with its fallback.
QString arg(const QString& text) {
    if (text.size() > 1 && text.startsWith(u'{') && text.endsWith(u'}'))
        return text.mid(1, text.size() - 2).trimmed();
    return text.trimmed();
}

// A power as written: an integer, else a finite decimal.
std::optional<double> powerValue(const QString& text) {
    bool ok = false;
    const qlonglong i = text.toLongLong(&ok);
    if (ok) return double(i);
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
    return std::nullopt;
}

QString powerText(double p) {
    // Whole powers are printed as integers, which also turns the -0.0 of a negated zero power into
    // "0". The 1e15 bound keeps the conversion to qint64 in range.
    if (std::floor(p) == p && std::abs(p) < 1e15) return QString::number(qint64(p));
    return QString::number(p, 'g', QLocale::FloatingPointShortest);
}

// One unit ready to be written. The symbol is finished TeX with prefix and font already in it,
// while power, qualifier, highlight and cancel stay apart because later tokens or the per-mode can
// still change how they are shown.
struct Unit {
    QString symbol;
    // Signed: a unit after \per has a negative power. formatUnits sorts numerator from denominator
    // by this sign alone.
    double power = 1;
    std::optional<QString> qualifier;
    std::optional<QString> highlight;
    bool cancelled = false;
};

// Reads the tokens from left to right. Prefixes, \per, \square, \raiseto, \highlight and \cancel
// are held until the next unit takes them; \squared, \cubed, \tothe and \of change the unit just
// added. So "\per\kilo\metre\squared" first adds "km" with power -1 and then makes it -2.
std::vector<Unit> parseUnits(const QStringList& tokens, const SiOptions& s, qint64 multiplier) {
    const QString font = s[QStringLiteral("unit-font-command")];
    // With sticky-per one \per turns all following units negative, as addUnit does not reset that
    // flag. Otherwise \per holds for the next unit only: "\joule\per\mole\kelvin" gives the powers
    // 1, -1, 1, but 1, -1, -1 when sticky.
    const bool stickyMode = s[QStringLiteral("sticky-per")] == "true";
    std::vector<Unit> units;
    QString prefix;
    std::optional<double> pendingPower;
    bool per = false, sticky = false, cancel = false;
    std::optional<QString> highlight;
    auto addUnit = [&](const QString& text) {
        Unit u;
        charge(font.size() + prefix.size() + text.size() + 2);
        // A symbol that is TeX itself stays outside the font command, and only its prefix goes
        // inside. A plain symbol shares one group with its prefix, so "k" and "m" are set together
        // as "km".
        if (!text.startsWith(u'\\'))
            u.symbol = font + "{" + prefix + text + "}";
        else
            u.symbol = (prefix.isEmpty() ? QString() : font + "{" + prefix + "}") + text;
        u.power = pendingPower.value_or(1);
        // The sign is applied after the waiting power: "\per\square\metre" gives -2.
        if (per || sticky) u.power = -u.power;
        u.highlight = highlight;
        u.cancelled = cancel;
        units.push_back(std::move(u));
        // What was waiting belongs to this unit alone. Without the reset, the "k" of
        // "\kilo\metre\second" would also stand before the second.
        prefix.clear();
        pendingPower.reset();
        per = false;
        highlight.reset();
        cancel = false;
    };
    // Takes i by reference, so that the main loop skips the argument. Past the last token it gives
    // an empty string, which fails to read as a number and leads to the fallback power.
    auto next = [&](qsizetype& i) -> QString { return i + 1 < tokens.size() ? tokens[++i] : QString(); };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if (const auto p = s.prefixes.constFind(t); p != s.prefixes.cend()) {
            charge(p->size());
            prefix += *p;
        } else if (const auto b = builtinPrefixes().constFind(t); b != builtinPrefixes().cend()) {
            charge(b->size());
            prefix += *b;
        } else if (const auto u = s.units.constFind(t); u != s.units.cend()) {
            // Reached by a user unit that expandUnitMacros left in place; its definition text is
            // then the symbol.
            addUnit(*u);
        } else if (const auto bu = builtinUnits().constFind(t); bu != builtinUnits().cend()) {
            addUnit(*bu);
        } else if (const auto q = s.qualifiers.constFind(t); q != s.qualifiers.cend()) {
            // A qualifier describes the unit before it, so one that comes first has nothing to
            // attach to and is ignored.
            if (!units.empty()) units.back().qualifier = *q;
        } else if (const auto pw = s.powers.constFind(t); pw != s.powers.cend()) {
            // A "pre:" power waits for the next unit, whereas a "post:" power changes the last one
            // and keeps the sign that \per gave it: "post:3" after "\per\metre" gives -3. A value
            // that does not read as a number counts as 1.
            const qsizetype colon = pw->indexOf(u':');
            const double v = powerValue(pw->mid(colon + 1).trimmed()).value_or(1);
            if (pw->startsWith(QLatin1String("pre:")))
                pendingPower = v;
            else if (!units.empty())
                units.back().power = (units.back().power < 0 ? -1 : 1) * v;
        } else if (t == "\\per") {
            (stickyMode ? sticky : per) = true;
        } else if (t == "\\square" || t == "\\cubic") {
            pendingPower = t == "\\square" ? 2 : 3;
        } else if (t == "\\raiseto") {
            pendingPower = powerValue(arg(next(i))).value_or(2);
        } else if (t == "\\squared" || t == "\\cubed" || t == "\\tothe") {
            double e = t == "\\squared" ? 2 : 3;
            if (t == "\\tothe") e = powerValue(arg(next(i))).value_or(2);
            // Replaces the size of the power and keeps the direction set by \per: -1 followed by
            // \squared becomes -2. An earlier power is not multiplied, so "\square\metre\cubed"
            // ends at 3.
            if (!units.empty()) units.back().power = units.back().power < 0 ? -e : e;
        } else if (t == "\\of") {
            const QString q = arg(next(i));
            if (!units.empty()) units.back().qualifier = q;
        } else if (t == "\\highlight") {
            highlight = arg(next(i));
        } else if (t == "\\cancel") {
            cancel = true;
        }
    }
    // A prefix with no unit after it is still shown, as a symbol of its own with power 1.
    if (!prefix.isEmpty()) units.push_back(Unit{font + "{" + prefix + "}"});
    // productToTex passes the number of factors when the unit is to be raised: with three factors
    // "m" becomes m^3 and a power of -1 becomes -3.
    if (multiplier != 1)
        for (Unit& u : units) u.power *= double(multiplier);
    return units;
}

// Writes symbol, qualifier and power in that order, since the exponent has to follow the
// qualifier. With positive set, the sign of the power is dropped, as a unit below a fraction bar
// or after a per-symbol needs it.
QString oneUnit(const Unit& u, const SiOptions& s, bool positive = false) {
    const QString font = s[QStringLiteral("unit-font-command")];
    const double p = positive ? std::abs(u.power) : u.power;
    QString text = u.symbol;
    bool phrase = false;
    if (u.qualifier) {
        const QString mode = s[QStringLiteral("qualifier-mode")];
        const QString q = font + "{" + *u.qualifier + "}";
        if (mode == "bracket")
            text += "(" + q + ")";
        else if (mode == "combine")
            text += q;
        else if (mode == "phrase") {
            // A phrase makes the unit several words long, so a power must later enclose it in
            // parentheses or it would seem to belong to the qualifier alone.
            text += s[QStringLiteral("qualifier-phrase")] + q;
            phrase = true;
        } else
            text += "_{" + q + "}";
    }
    if (p != 1) {
        // 0.5 has an exact binary form, so the equality holds for a power written as 0.5. A power
        // of -0.5 gives the root followed by "^{-1}".
        if (std::abs(p) == 0.5 && s.flag(QStringLiteral("power-half-as-sqrt")))
            text = "\\sqrt{" + text + "}" + (p < 0 ? QStringLiteral("^{-1}") : QString());
        else if (phrase)
            text = "(" + text + ")^{" + powerText(p) + "}";
        else
            text += "^{" + powerText(p) + "}";
    }
    charge(text.size());
    if (u.cancelled) text = "\\cancel{" + text + "}";
    // The colour goes on last, so that it covers the cancel mark too.
    if (u.highlight) text = "\\textcolor{" + *u.highlight + "}{" + text + "}";
    return text;
}

// Renders the units once in source order and once sorted by sign, and then lets the per-mode
// choose the arrangement.
QString formatUnits(const std::vector<Unit>& units, const SiOptions& s) {
    const QString font = s[QStringLiteral("unit-font-command")];
    const QString product = s[QStringLiteral("inter-unit-product")];
    auto join = [&](const QStringList& parts) {
        QString out;
        for (const QString& p : parts) {
            charge(product.size() + p.size());
            if (!out.isEmpty()) out += product;
            out += p;
        }
        if (product.isEmpty()) out.replace("}" + font + "{", QString());
        return out;
    };
    // The list `all` keeps the source order and signed powers. The list `denominators` has the
    // same units as `negatives` but with positive powers. A unit with power 0 is in `all` only.
    QStringList all, positives, negatives, denominators;
    for (const Unit& u : units) {
        all << oneUnit(u, s);
        if (u.power > 0) positives << oneUnit(u, s);
        if (u.power < 0) {
            negatives << oneUnit(u, s);
            denominators << oneUnit(u, s, true);
        }
    }
    // Without a negative power there is nothing to divide by, so the per-mode plays no part.
    if (negatives.isEmpty()) return join(all);
    const QString mode = s.perModeText();
    // A lone "\per\second" needs something above the bar, so the fraction and symbol forms start
    // with "1".
    const QString numerator = positives.isEmpty() ? QStringLiteral("1") : join(positives);
    if (mode == "power-positive-first") return join(positives + negatives);
    if (mode == "fraction")
        return s[QStringLiteral("fraction-command")] + "{" + numerator + "}{" + join(denominators) + "}";
    if (mode == "symbol" || mode == "symbol-or-fraction") {
        QString d = join(denominators);
        // Brackets are needed only from two denominators on: J/(mol K) would otherwise read as if
        // K stood in the numerator.
        if (denominators.size() >= 2 && s.flag(QStringLiteral("bracket-unit-denominator"))) d = "(" + d + ")";
        return numerator + s[QStringLiteral("per-symbol")] + d;
    }
    // The symbol is repeated before each denominator, as in J/mol/K, so no brackets are needed.
    if (mode == "repeated-symbol") {
        QString out = numerator;
        for (const QString& d : denominators) out += s[QStringLiteral("per-symbol")] + d;
        return out;
    }
    // Also the result for "power" and for a mode not named above: source order, with negative
    // exponents in place.
    return join(all);
}

// Characters that may share one font group in a literal unit: ASCII letters and the signs µ, Ω, Å
// and °. Others are copied outside the font command.
bool isLiteralLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == QChar(0x00B5) || c == QChar(0x03A9) ||
           c == QChar(0x00C5) || c == QChar(0x00B0);
}

// The end of a group that opens at i with `open`, nesting counted; the end of the text when unclosed.
qsizetype groupEnd(const QString& t, qsizetype i, QChar open, QChar close) {
    int depth = 0;
    for (qsizetype j = i; j < t.size(); ++j) {
        if (t[j] == open)
            ++depth;
        else if (t[j] == close && --depth == 0)
            return j + 1;
    }
    return t.size();
}

// Renders unit text that is not purely known macros. Letters collect in `run` and are written as
// one font group when something else follows: "kg.m/s^2" becomes the groups kg, m and s with the
// product, "/" and "^{2}" between them.
QString literal(const QString& t, const SiOptions& s) {
    const QString font = s[QStringLiteral("unit-font-command")];
    const QString product = s[QStringLiteral("inter-unit-product")];
    QString out, run;
    // Must run before anything else is appended to out, or the waiting letters would end up after
    // it. An empty run writes nothing, which avoids empty font groups.
    auto flush = [&] {
        if (!run.isEmpty()) {
            charge(font.size() + run.size() + 2);
            out += font + "{" + run + "}";
        }
        run.clear();
    };
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (isLiteralLetter(c)) {
            run += c;
            ++i;
        } else if (c == u'^') {
            flush();
            qsizetype j = i + 1;
            while (j < t.size() && t[j].isSpace()) ++j;
            if (j < t.size() && t[j] == u'{') {
                const qsizetype close = t.indexOf(u'}', j);
                if (close >= 0) {
                    out += "^" + t.mid(j, close + 1 - j);
                    i = close + 1;
                    continue;
                }
            } else {
                qsizetype k = j;
                if (k < t.size() && (t[k] == u'-' || t[k] == u'+' || t[k] == QChar(0x2212))) ++k;
                const qsizetype digitsFrom = k;
                while (k < t.size() && t[k] >= u'0' && t[k] <= u'9') ++k;
                // At least one digit is required: "s^-2" gives "^{-2}", while for "s^-" the "^" is
                // dropped and the sign is copied as plain text.
                if (k > digitsFrom) {
                    // The braces are needed because TeX raises only the next token: a bare "^-1"
                    // would lift just the minus sign.
                    out += "^{" + t.mid(j, k - j) + "}";
                    i = k;
                    continue;
                }
            }
            ++i;  // a "^" without an exponent is dropped
        } else if (c == u'.' || c == u'~' || c == u' ') {
            flush();
            // Several separators in a row, as in "m . s", write one product, and one at the start
            // writes none.
            if (!out.isEmpty() && !out.endsWith(product)) {
                charge(product.size());
                out += product;
            }
            ++i;
        } else if (c == u'\\') {
            flush();
            qsizetype j = i + 1;
            while (j < t.size() && ((t[j] >= u'a' && t[j] <= u'z') || (t[j] >= u'A' && t[j] <= u'Z'))) ++j;
            if (j == i + 1) {
                if (j >= t.size()) break;  // a backslash at the very end is dropped
                ++j;
            }
            const QString macro = t.mid(i, j - i);
            // \per alone would expand successfully to a list without units and so disappear; it is
            // copied as a macro instead.
            if (macro != "\\per") {
                if (const auto units = expandUnitMacros(macro, s)) {
                    out += formatUnits(parseUnits(*units, s, 1), s);
                    i = j;
                    continue;
                }
            }
            out += macro;
            // Brace and bracket groups right after the macro are copied with it. Read letter by
            // letter, the "ab" of "\text{ab}" would be wrapped in the font command.
            while (j < t.size() && (t[j] == u'{' || t[j] == u'[')) {
                const qsizetype end = groupEnd(t, j, t[j], t[j] == u'{' ? u'}' : u']');
                out += t.mid(j, end - j);
                j = end;
            }
            i = j;
        } else {
            flush();
            out += c;
            ++i;
        }
    }
    flush();
    return out;
}

}  // namespace

// Looks in the built-in table only: "\degree" gives "°", but an abbreviation such as "\celsius" or
// a unit declared in the formula gives none.
std::optional<QString> builtinUnitSymbol(const QString& macro) {
    const auto it = builtinUnits().constFind(macro);
    if (it == builtinUnits().cend()) return std::nullopt;
    return *it;
}

// Uses the settings as passed and does not look up the unit's own options, so a caller applies
// forUnit() first, as the overload below does.
QString unitToTex(const QString& unit, const SiOptions& s, qint64 multiplier) {
    const QString u = unit.trimmed();
    if (u.isEmpty()) return {};
    QString text = u;
    // Any value but "false" means parsing. Macro units such as "\kilo\gram" go through parseUnits,
    // text such as "kg" through literal(). With "false" the trimmed source is taken as TeX.
    if (s[QStringLiteral("parse-units")] != "false") {
        if (const auto tokens = expandUnitMacros(u, s))
            text = formatUnits(parseUnits(*tokens, s, multiplier), s);
        else
            text = literal(u, s);
    }
    charge(text.size());
    // The colour for units wins over the general one, which is used only when the former is empty.
    const QString unitColour = s[QStringLiteral("unit-color")];
    return colored(unitColour.isEmpty() ? s[QStringLiteral("color")] : unitColour, text);
}

QString unitToTex(const QString& unit, const SiOptions& s) {
    return unitToTex(unit, s.forUnit(unit), 1);
}

}  // namespace tovik::latex::pkg::si
