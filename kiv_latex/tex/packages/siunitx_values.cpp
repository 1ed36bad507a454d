// siunitx values built of numbers and units: quantities, products, lists, ranges, durations,
// angles and complex numbers.
#include <cmath>
#include <functional>
#include <numbers>

#include "kiv_latex/tex/packages/siunitx.h"

namespace tovik::latex::pkg::si {
namespace {

using Join = std::function<QString(const QStringList&)>;

// Parts joined by a separator, counted against the output budget as they are written.
QString joinCharged(const QStringList& parts, const QString& separator) {
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        charge(parts[i].size() + (i ? separator.size() : 0));
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// With dropEmpty false the empty parts keep their places. Durations and angles depend on this: in
// ";30" the 30 must stay the second field, the minutes.
QStringList splitTrimmed(const QString& text, QChar at, bool dropEmpty) {
    QStringList out;
    for (const QString& p : text.split(at)) {
        const QString t = p.trimmed();
        if (!dropEmpty || !t.isEmpty()) out << t;
    }
    return out;
}

// A phrase setting: a value the formula set is text; the defaults are TeX already.
QString textSetting(const SiOptions& s, const QString& key) {
    // isSet is tested rather than the value, so a phrase set to nothing gives no separator at all
    // instead of the default.
    if (s.isSet(key)) {
        const QString v = s[key];
        return v.isEmpty() ? QString() : "\\text{" + v + "}";
    }
    static const QHash<QString, QString> phrases = {
        {"list-separator", "\\text{, }"},         {"list-final-separator", "\\text{ and }"},
        {"list-pair-separator", "\\text{ and }"}, {"range-phrase", "\\text{ to }"},
        {"product-phrase", "\\text{ by }"},       {"duration-separator", "\\ "},
    };
    // A key without an entry in the table gives an empty phrase, so a new phrase setting needs its
    // default added there.
    return phrases.value(key);
}

// Puts numbers and unit together by mode. For the numbers 1 and 2 with metres, "brackets" gives
// (1, 2) m, "single" gives 1, 2 m, and other modes give 1 m, 2 m. The closing bracket comes before
// the opening one in the parameters; both are strings, so the compiler does not notice a swap.
QString withUnits(const QStringList& values, const std::optional<QString>& unit, const SiOptions& s,
                  const QString& mode, const Join& join, const QString& close, const QString& open) {
    if (unit && !unit->trimmed().isEmpty()) {
        const SiOptions o = s.forUnit(*unit);
        const QString u = unitToTex(*unit, o, 1);
        if (mode == "brackets" || mode == "single") {
            QStringList numbers;
            for (const QString& v : values) numbers << numToTex(v, s);
            const QString joined = join(numbers);
            return quantityParts(mode == "brackets" ? open + joined + close : joined, *unit, u, o);
        }
        QStringList quantities;
        // Gets s and not o, because quantityToTex applies the unit's options itself.
        for (const QString& v : values) quantities << quantityToTex(v, *unit, s);
        return join(quantities);
    }
    QStringList numbers;
    for (const QString& v : values) numbers << numToTex(v, s);
    return join(numbers);
}

// A setting that names a built-in unit macro, such as "\degree", is replaced by its symbol as
// text; anything else is taken as TeX.
QString symbolFor(const QString& setting) {
    if (const auto symbol = builtinUnitSymbol(setting.trimmed())) return "\\text{" + *symbol + "}";
    return setting;
}

QString withSymbolOverDecimal(const QString& number, const QString& symbol, const SiOptions& s) {
    const QString text = numToTex(number, s);
    const QString marker = ordComma(s[QStringLiteral("output-decimal-marker")]);
    // For 1.5 degrees the result is "1", the marker in \mathrlap, the symbol and then "5". As
    // \mathrlap takes no width, marker and symbol share one place. A number without a marker gets
    // the symbol at its end.
    if (s.flag(QStringLiteral("angle-symbol-over-decimal")) && !marker.isEmpty()) {
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            return text.left(at) + "\\mathrlap{" + marker + "}" + symbol + text.mid(at + marker.size());
    }
    return text + symbol;
}

// A decimal number as written with "," read as ".", or none.
std::optional<double> decimalValue(QString text) {
    text.replace(u',', u'.');
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

QString quantityParts(const QString& number, const QString& unitSource, const QString& unitText,
                      const SiOptions& s) {
    // With either side empty the other is returned alone, so no quantity-product is left hanging.
    if (unitText.isEmpty()) return number;
    if (number.isEmpty()) return unitText;
    charge(number.size() + unitText.size() + s[QStringLiteral("quantity-product")].size());
    const QString u = unitSource.trimmed();
    // Degrees, arcminutes and arcseconds stand directly against the number, unless the formula set
    // the product itself. The source must be just that one macro; "\degree\per\second" gets the
    // normal product.
    if ((u == "\\degree" || u == "\\arcminute" || u == "\\arcsecond") &&
        !s.isSet(QStringLiteral("quantity-product")))
        return cat(number, unitText);
    return cat(cat(number, s[QStringLiteral("quantity-product")]), unitText);
}

// Takes settings without the unit's options and applies forUnit itself. An empty number gives the
// unit alone, and a number that cannot be parsed is written as it was given.
QString quantityToTex(const QString& number, const QString& unit, const SiOptions& settings) {
    const SiOptions s = settings.forUnit(unit);
    const QString u = unitToTex(unit, s, 1);
    if (number.trimmed().isEmpty()) return u;
    std::optional<Number> parsed;
    if (s[QStringLiteral("parse-numbers")] != "false") parsed = parseNumber(normaliseNumber(number), s);
    if (!parsed) return quantityParts(number, unit, u, s);
    const Number p = process(*parsed, s);
    if (!p.uncertainty.isEmpty() && s[QStringLiteral("uncertainty-mode")] == "separate") {
        const QString units = s[QStringLiteral("separate-uncertainty-units")];
        if (units == "repeat") {
            // A copy, because the uncertainty must be gone from the main value but is still needed
            // from p for the second part.
            Number bare = p;
            bare.uncertainty.clear();
            const auto [m, e] = formatParts(bare, s, true);
            const QString v = augment(p.uncertainty, p.decimal ? p.decimal->size() : 0, s);
            // Value and uncertainty each carry the exponent and the unit, so each side of the
            // "\pm" is a complete quantity.
            return quantityParts(cat(m, e), unit, u, s) + "\\pm " + quantityParts(cat(v, e), unit, u, s);
        }
        // Any other value than "single" puts value and uncertainty in brackets, with exponent and
        // unit after them so that they apply to both. "single" falls through to the plain form
        // below.
        if (units != "single") {
            const auto [m, e] = formatParts(p, s, true);
            return quantityParts(cat("(" + m + ")", e), unit, u, s);
        }
    }
    return quantityParts(formatNumber(p, s, true), unit, u, s);
}

QString productToTex(const QString& text, const SiOptions& s, const std::optional<QString>& unit) {
    // Empty factors are dropped, so a stray "x" at either end adds neither a symbol nor to the
    // count used as the unit's power.
    const QStringList factors = splitTrimmed(text, u'x', true);
    const QString symbol = s[QStringLiteral("product-mode")] == "phrase"
                               ? textSetting(s, QStringLiteral("product-phrase"))
                               : s[QStringLiteral("product-symbol")];
    const Join join = [symbol](const QStringList& parts) { return joinCharged(parts, symbol); };
    const QString mode = s[QStringLiteral("product-units")];
    const QString open = s[QStringLiteral("product-open-bracket")],
                  close = s[QStringLiteral("product-close-bracket")];
    if (unit && !unit->trimmed().isEmpty() &&
        (mode == "power" || mode == "brackets-power" || mode == "bracket-power")) {
        const SiOptions o = s.forUnit(*unit);
        // The unit is raised to the number of factors: "2x3x4" with metres ends in m^3, and a
        // power of -1 becomes -3.
        const QString u = unitToTex(*unit, o, factors.size());
        QStringList numbers;
        for (const QString& f : factors) numbers << numToTex(f, s);
        QString joined = join(numbers);
        if (mode != "power") joined = open + joined + close;
        return quantityParts(joined, *unit, u, o);
    }
    // Takes the remaining modes and also the case without a unit, where withUnits just joins the
    // numbers.
    return withUnits(factors, unit, s, mode, join, close, open);
}

QString listToTex(const QString& text, const SiOptions& s, const std::optional<QString>& unit) {
    const QStringList items = splitTrimmed(text, u';', true);
    const Join join = [&s](const QStringList& parts) {
        // value(0) gives an empty string for an empty list, where parts[0] would be out of range.
        if (parts.size() <= 1) return parts.value(0);
        if (parts.size() == 2)
            return parts[0] + textSetting(s, QStringLiteral("list-pair-separator")) + parts[1];
        const QString final = textSetting(s, QStringLiteral("list-final-separator"));
        charge(final.size());
        // From three items on, the last one is set apart: "1;2;3" becomes 1, 2 and 3 with the
        // default phrases.
        return joinCharged(parts.mid(0, parts.size() - 1), textSetting(s, QStringLiteral("list-separator"))) +
               final + parts.back();
    };
    return withUnits(items, unit, s, s[QStringLiteral("list-units")], join,
                     s[QStringLiteral("list-close-bracket")], s[QStringLiteral("list-open-bracket")]);
}

QString rangeToTex(const QString& from, const QString& to, const SiOptions& s,
                   const std::optional<QString>& unit) {
    const QString phrase = textSetting(s, QStringLiteral("range-phrase"));
    const Join join = [phrase](const QStringList& parts) { return joinCharged(parts, phrase); };
    // A range is a list of two values, so the unit is placed by the same rules as in lists and
    // products.
    return withUnits({from, to}, unit, s, s[QStringLiteral("range-units")], join,
                     s[QStringLiteral("range-close-bracket")], s[QStringLiteral("range-open-bracket")]);
}

QString durationToTex(const QString& text, const SiOptions& s) {
    const QStringList parts = splitTrimmed(text, u';', false);
    static const char* const keys[] = {"duration-unit-hour", "duration-unit-minute", "duration-unit-second"};
    QStringList out;
    // The position chooses the unit: first hours, then minutes, then seconds. Empty fields are
    // skipped without moving the others, so ";30" is 30 minutes. The bound 3 matches the size of
    // keys.
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i)
        if (!parts[i].isEmpty()) out << quantityToTex(parts[i], s[QString::fromLatin1(keys[i])], s);
    return joinCharged(out, textSetting(s, QStringLiteral("duration-separator")));
}

QString angleToTex(const QString& text, const SiOptions& s) {
    // Cut to three parts because the tables of symbols and fills below are indexed by position and
    // have three entries.
    QStringList parts = splitTrimmed(text, u';', false).mid(0, 3);
    const QString mode = s[QStringLiteral("angle-mode")];
    if (mode == "decimal" && parts.size() >= 2) {
        const double d = decimalValue(parts[0].isEmpty() ? QStringLiteral("0") : parts[0]).value_or(0);
        const double m = decimalValue(parts[1]).value_or(0);
        const double sec = parts.size() > 2 ? decimalValue(parts[2]).value_or(0) : 0;
        // The sign is read from the text, as the value cannot show it for "-0;30": d is then zero,
        // and the result is -(30/60) = -0.5. "1;30" gives 1.5.
        const double sign = parts[0].startsWith(u'-') ? -1 : 1;
        parts = {formatDouble(d + sign * (m / 60 + sec / 3600))};
    } else if (mode == "arc" && parts.size() == 1 && !parts[0].isEmpty()) {
        // The bound keeps the later cast to qint64 in range. A larger or unreadable value stays as
        // written.
        if (const auto a = decimalValue(parts[0]); a && std::abs(*a) < 1e15) {
            const double b = std::abs(*a);
            double degrees = std::floor(b);
            double minutes = std::floor((b - degrees) * 60);
            // Rounding to six decimals can give a full 60 seconds, which the steps below carry
            // over. 2.3 is stored slightly too small, so it gives 17 minutes and 60 seconds at
            // first, and then 18 minutes and 0 seconds.
            double seconds = std::round((b - degrees - minutes / 60) * 3600 * 1e6) / 1e6;
            if (seconds >= 60) {
                minutes += 1;
                seconds -= 60;
            }
            // Must come after the carry of the seconds, which may itself have brought the minutes
            // to 60.
            if (minutes >= 60) {
                degrees += 1;
                minutes -= 60;
            }
            // Zero minutes are left out only when the seconds are zero too, so an angle of 1
            // degree and 30 seconds keeps its "0" in the middle.
            const bool none = minutes == 0 && seconds == 0;
            // The sign is put on as text so that it survives zero degrees: -0.5 becomes "-0" and
            // "30".
            parts = {(*a < 0 ? QStringLiteral("-") : QString()) + QString::number(qint64(degrees)),
                     none ? QString() : QString::number(qint64(minutes)),
                     seconds == 0 ? QString() : formatDouble(seconds)};
        }
    }
    static const char* const symbols[] = {"angle-symbol-degree", "angle-symbol-minute",
                                          "angle-symbol-second"};
    static const char* const fills[] = {"fill-angle-degrees", "fill-angle-minutes", "fill-angle-seconds"};
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString symbol = symbolFor(s[QString::fromLatin1(symbols[i])]);
        if (!parts[i].isEmpty()) {
            out << withSymbolOverDecimal(parts[i], symbol, s);
            continue;
        }
        // An empty part is filled with "0" only if some other part has a value, so a wholly empty
        // angle writes nothing.
        bool other = false;
        for (qsizetype j = 0; j < parts.size(); ++j) other = other || (j != i && !parts[j].isEmpty());
        if (s[QString::fromLatin1(fills[i])] == "true" && other)
            out << withSymbolOverDecimal(QStringLiteral("0"), symbol, s);
    }
    return joinCharged(out, s[QStringLiteral("angle-separator")]);
}

std::optional<Complex> parseComplex(const QString& text, const SiOptions& s) {
    const QString t = normaliseNumber(text);
    if (t.isEmpty()) return std::nullopt;
    // "a:b" is the polar form. The magnitude then sits in `real` and the angle in `imaginary`,
    // which formatComplex relies on.
    if (const qsizetype colon = t.indexOf(u':'); colon >= 0)
        return Complex{t.left(colon), t.mid(colon + 1), true};
    QStringList terms;
    qsizetype from = 0;
    // Starts at 1 so that a leading sign stays with its term. A sign after d, D, e or E belongs to
    // an exponent: "1e-3+2i" splits into "1e-3" and "+2i".
    for (qsizetype i = 1; i < t.size(); ++i) {
        if ((t[i] == u'+' || t[i] == u'-') && !QStringView(u"dDeE").contains(t[i - 1])) {
            terms << t.mid(from, i - from);
            from = i;
        }
    }
    terms << t.mid(from);
    const QString roots = s[QStringLiteral("input-complex-root")];
    std::optional<QString> real, imaginary;
    for (const QString& term : terms) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < term.size() && at < 0; ++i)
            if (roots.contains(term[i])) at = i;
        if (at >= 0) {
            if (imaginary) return std::nullopt;
            QString rest = term;
            rest.remove(at, 1);
            // A root without digits means one: "i" gives "1" and "-i" gives "-1". The root may
            // stand on either side, since removing it from "2i" or "i2" leaves "2".
            if (rest.isEmpty())
                rest = QStringLiteral("1");
            else if (rest == "+" || rest == "-")
                rest += u'1';
            imaginary = rest;
        } else {
            if (real) return std::nullopt;
            real = term;
        }
    }
    // Without an imaginary term this is no complex number, and the callers fall back to plain
    // number output.
    if (!imaginary) return std::nullopt;
    return Complex{real, *imaginary, false};
}

// Returns the text and whether it has several parts, in which case complexQuantityToTex brackets
// it before a unit. When the wanted form equals the input form, the digits are used as written;
// only a change of form goes through floating point.
std::pair<QString, bool> formatComplex(const Complex& c, const SiOptions& s) {
    const bool degrees = s[QStringLiteral("complex-angle-unit")] != "radians";
    QString mode = s[QStringLiteral("complex-mode")];
    if (mode == "input") mode = c.polar ? QStringLiteral("polar") : QStringLiteral("cartesian");
    auto read = [](const std::optional<QString>& t) { return t ? decimalValue(*t).value_or(0) : 0.0; };
    const QString root = s[QStringLiteral("output-complex-root")];
    auto imag = [&](QString coefficient) {
        QString sign;
        // The sign is split off so that it also comes first when the root stands before the
        // number: "-2" gives "-i2" or "-2i".
        if (coefficient.startsWith(u'-') || coefficient.startsWith(u'+')) {
            sign = coefficient.left(1);
            coefficient = coefficient.mid(1);
        }
        const auto one = decimalValue(coefficient);
        const QString digits = one && *one == 1 && !s.flag(QStringLiteral("print-complex-unity"))
                                   ? QString()
                                   : numToTex(coefficient, s);
        if (s[QStringLiteral("complex-root-position")] == "before-number") return sign + cat(root, digits);
        return sign + cat(digits, root);
    };
    if (mode == "polar") {
        QString magnitude, angle;
        if (c.polar) {
            magnitude = c.real.value_or(QString());
            angle = c.imaginary;
        } else {
            const double re = read(c.real), im = read(c.imaginary);
            // atan2 looks at both signs and so finds the right quadrant, and it also copes with a
            // real part of zero. 3+4i becomes magnitude 5 at about 53.13 degrees.
            double a = std::atan2(im, re);
            if (degrees) a = a * 180 / std::numbers::pi;
            magnitude = formatDouble(std::hypot(re, im));
            angle = formatDouble(a);
        }
        return {numToTex(magnitude, s) + s[QStringLiteral("complex-symbol-angle")] + numToTex(angle, s) +
                    (degrees ? QString::fromUtf8("\\text{°}") : QString()),
                true};
    }
    QString real = c.real.value_or(QString()), imaginary = c.imaginary;
    if (c.polar) {
        const double m = read(c.real);
        double a = read(c.imaginary);
        if (degrees) a = a * std::numbers::pi / 180;
        // Rounding noise of the angle (cos 90° is 6e-17, not 0) is no part of the value.
        auto component = [m](double v) { return std::abs(v) < std::abs(m) * 1e-12 ? 0.0 : v; };
        real = formatDouble(component(m * std::cos(a)));
        imaginary = formatDouble(component(m * std::sin(a)));
    }
    const auto realValue = decimalValue(real);
    // A real part that is empty or zero is left out. One that decimalValue cannot read is kept,
    // since it may still be meaningful to numToTex.
    if (!real.isEmpty() && (!realValue || *realValue != 0)) {
        QString written = imag(imaginary);
        // The sign joins the two parts, so it is taken off the imaginary text, and "+" is supplied
        // where there was none: 1 and "2" give 1+2i.
        const QString sign = written.startsWith(u'-') ? QStringLiteral("-") : QStringLiteral("+");
        if (written.startsWith(u'-') || written.startsWith(u'+')) written = written.mid(1);
        return {numToTex(real, s) + sign + written, true};
    }
    return {imag(imaginary), false};
}

QString complexToTex(const QString& text, const SiOptions& s) {
    const auto c = parseComplex(text, s);
    if (!c) return numToTex(text, s);
    return formatComplex(*c, s).first;
}

QString complexQuantityToTex(const QString& number, const QString& unit, const SiOptions& settings) {
    const SiOptions s = settings.forUnit(unit);
    const QString u = unitToTex(unit, s, 1);
    const auto c = parseComplex(number, s);
    // Passes the original settings, because quantityToTex applies the unit's options itself.
    if (!c) return quantityToTex(number, unit, settings);
    auto [text, wrapped] = formatComplex(*c, s);
    // The unit belongs to both parts, hence (1+2i) before it; a purely imaginary value needs no
    // brackets.
    if (wrapped) text = "(" + text + ")";
    return quantityParts(text, unit, u, s);
}

}  // namespace tovik::latex::pkg::si
