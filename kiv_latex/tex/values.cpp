/*
 * Converts TeX lengths between written text, a number with its unit, and a sum of absolute and
 * relative parts, and does the arithmetic on lengths and glue. A unit table drives both parsing
 * and printing. TexLength::of puts a written value into the matching part and also keeps it as
 * written; sums drop that written form, and toDimension then works out a single unit again. The
 * functions share no state beyond the constant table.
 */
#include "kiv_latex/tex/values.h"

#include <charconv>
#include <limits>

#include "kiv_latex/tex/limits.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

struct UnitInfo {
    const char16_t* name;
    double points;
};

// Indexed by the value of LengthUnit, so the rows must stand in the enumerators' order; parseUnit
// also turns a row number back into a unit and has the row count in its loop. em, ex and mu have
// no fixed size, hence NaN.
const UnitInfo kUnits[] = {
    {u"pt", 1},
    {u"mm", 2.8452755905511813},
    {u"cm", 28.45275590551181},
    {u"in", 72.27},
    {u"bp", 1.00375},
    {u"pc", 12},
    {u"dd", 1.070008643042351},
    {u"cc", 12.84010371650821},
    {u"nd", 1.0669781931464175},
    {u"nc", 12.80373831775701},
    {u"sp", 1.0 / 65536},
    {u"px", 1.00375},
    {u"em", std::numeric_limits<double>::quiet_NaN()},
    {u"ex", std::numeric_limits<double>::quiet_NaN()},
    {u"mu", std::numeric_limits<double>::quiet_NaN()},
};

double round5(double v) {
    return double(roundToInt64(v * 100000)) / 100000;
}

}  // namespace

QString unitName(LengthUnit u) {
    return QString::fromUtf16(kUnits[int(u)].name);
}
double unitPoints(LengthUnit u) {
    return kUnits[int(u)].points;
}

std::optional<LengthUnit> parseUnit(QStringView text) {
    for (int i = 0; i < 15; ++i)
        if (text == QStringView(kUnits[i].name)) return LengthUnit(i);
    return std::nullopt;
}

qint64 roundToInt64(double x) {
    if (std::isnan(x)) return 0;
    // Negative values are mirrored before the floor, so that halves go away from zero on both
    // sides: -2.5 becomes -floor(3.0) = -3.
    const double r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
    // The bounds lie a little below 2^63, about 9.223e18, so a value that reaches the cast fits;
    // infinities are caught here too.
    if (r >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(r);
}

qint64 clampTexInt(qint64 v) {
    return std::clamp(v, -limits::kMaxTexInt, limits::kMaxTexInt);
}

QString shortestDecimal(double x) {
    // Plain notation of a double can need over 300 characters, for the zeros of the largest and
    // the smallest values; 400 holds them.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (res.ec != std::errc()) return QString::number(x);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString Dimension::toString() const {
    QString num;
    if (!std::isfinite(value)) {
        return (value < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("16383.99999pt");
    } else if (value == std::floor(value)) {
        // Comparing with 0 also catches negative zero, which would otherwise print as "-0".
        num = shortestDecimal(value == 0 ? 0.0 : value);
    } else if (std::fabs(value) < 0.0001) {
        // Tiny values are cut to five decimals: 0.00001 stays, while 0.000001 gives "0.00000", is
        // trimmed to "0." and ends as "0".
        num = QString::number(value, 'f', 5);
        while (num.endsWith(u'0')) num.chop(1);
        if (num.endsWith(u'.')) num.chop(1);
        if (num == "-0"_L1) num = QStringLiteral("0");
    } else {
        num = shortestDecimal(value);
    }
    return num + unitName(unit);
}

TexLength TexLength::of(LengthUnit unit, double value) {
    TexLength l;
    l.dimension = Dimension{value, unit};
    switch (unit) {
        case LengthUnit::em:
            l.em = value;
            break;
        case LengthUnit::ex:
            l.ex = value;
            break;
        case LengthUnit::mu:
            l.mu = value;
            break;
        default:
            // Only absolute units come here; for em, ex or mu the factor is NaN and would spoil
            // the size.
            l.pt = value * unitPoints(unit);
            break;
    }
    return l;
}

TexLength TexLength::scaled(double x) const {
    TexLength l = *this;
    l.pt *= x, l.em *= x, l.ex *= x, l.mu *= x, l.height *= x, l.depth *= x, l.width *= x;
    // The written form must follow the parts, because toDimension returns it unchecked.
    if (l.dimension) l.dimension->value *= x;
    return l;
}

TexLength operator+(const TexLength& a, const TexLength& b) {
    // A zero operand returns the other one whole, written form included. Zero is judged by the
    // weighted size, so 1em - 10pt counts as zero and its parts vanish from the sum.
    if (b.isZero()) return a;
    if (a.isZero()) return b;
    TexLength l;
    l.pt = a.pt + b.pt, l.em = a.em + b.em, l.ex = a.ex + b.ex, l.mu = a.mu + b.mu;
    l.height = a.height + b.height, l.depth = a.depth + b.depth, l.width = a.width + b.width;
    return l;
}

QString texNumber(double x) {
    QString s = QString::number(x, 'f', 5);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s += u'0';
    }
    if (s == "-0.0"_L1) s = QStringLiteral("0.0");
    return s;
}

QString TexLength::toTex() const {
    return texNumber(sizeInPoints()) + QStringLiteral("pt");
}

Dimension TexLength::toDimension() const {
    if (dimension) return *dimension;
    const int nonZero = (pt != 0) + (em != 0) + (ex != 0) + (mu != 0);
    if (nonZero == 0) return {0, LengthUnit::pt};
    if (nonZero == 1) {
        if (em != 0) return {round5(em), LengthUnit::em};
        if (ex != 0) return {round5(ex), LengthUnit::ex};
        if (pt != 0) return {round5(pt), LengthUnit::pt};
        return {round5(mu), LengthUnit::mu};
    }
    // Mixed parts have no common unit, so the size at 10 pt is expressed in em: 1em + 2pt is 12pt,
    // hence 1.2em.
    return {round5(sizeInPoints() / 10), LengthUnit::em};
}

TexGlue TexGlue::scaled(double x) const {
    TexGlue g = *this;
    g.length = length.scaled(x);
    g.stretch *= x;
    g.shrink *= x;
    return g;
}

TexGlue operator+(const TexGlue& a, const TexGlue& b) {
    TexGlue g;
    g.length = a.length + b.length;
    auto combine = [](double x, int xo, double y, int yo, double& out, int& oo) {
        // Amounts add up only within one order; otherwise the higher order replaces the lower,
        // even when its amount is 0.
        if (xo == yo) {
            out = x + y;
            oo = xo;
        } else if (xo > yo) {
            out = x;
            oo = xo;
        } else {
            out = y;
            oo = yo;
        }
    };
    combine(a.stretch, a.stretchOrder, b.stretch, b.stretchOrder, g.stretch, g.stretchOrder);
    combine(a.shrink, a.shrinkOrder, b.shrink, b.shrinkOrder, g.shrink, g.shrinkOrder);
    return g;
}

QString TexGlue::toTex(bool mu) const {
    QString s = mu ? texNumber(length.mu) + QStringLiteral("mu") : length.toTex();
    auto part = [&](const char16_t* word, double amount, int order) {
        if (amount == 0) return;
        s += QStringView(word);
        s += texNumber(amount);
        // The order is the number of l's: 1 gives "fil", 3 gives "filll". Only finite amounts
        // carry a unit.
        if (order > 0)
            s += QStringLiteral("fi") + QString(order, u'l');
        else
            s += mu ? QStringLiteral("mu") : QStringLiteral("pt");
    };
    part(u" plus ", stretch, stretchOrder);
    part(u" minus ", shrink, shrinkOrder);
    return s;
}

std::optional<Dimension> parseDimension(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto spaces = [&] {
        while (i < n && text[i].isSpace()) ++i;
    };
    spaces();
    int minus = 0;
    while (i < n && (text[i] == u'-' || text[i] == u'+')) minus += text[i++] == u'-';
    spaces();
    QString num;
    bool digitsBefore = false, sep = false, digitsAfter = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) num += text[i++], digitsBefore = true;
    if (i < n && (text[i] == u'.' || text[i] == u',')) {
        sep = true;
        num += u'.';
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) num += text[i++], digitsAfter = true;
    }
    // Digits on one side of the separator are enough, so ".5" and "5." pass, but a lone "." does
    // not.
    if (!digitsBefore && !(sep && digitsAfter)) return std::nullopt;
    spaces();
    if (i + 2 > n) return std::nullopt;
    const QStringView unitText = text.mid(i, 2);
    i += 2;
    spaces();
    if (i != n) return std::nullopt;
    auto unit = parseUnit(unitText);
    if (!unit) return std::nullopt;
    double v = num.toDouble();
    // An even number of minus signs cancels out, so "-+- 1,5 cm" is 1.5cm.
    if (minus % 2) v = -v;
    return Dimension{v, *unit};
}

}  // namespace tovik::latex
