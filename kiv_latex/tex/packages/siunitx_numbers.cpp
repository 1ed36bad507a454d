// siunitx numbers: parsing, exponent modes, rounding and formatting, all on decimal digit strings
// so that no digit is lost to binary floating point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/siunitx.h"
#include "platform/text/ascii.h"

namespace tovik::latex::pkg::si {
namespace {

// Points at the count of the innermost OutputBudget on this thread, or is null when none is in
// force. Being per thread, parses that run side by side do not use up each other's budget.
thread_local qint64* budgetLeft = nullptr;

// Exponents longer than this many digits saturate to this many nines.
constexpr int kMaxExponentDigits = 64;
// Pad counts and rounding places are held to this many digits: a setting never makes a long output.
constexpr qint64 kMaxPad = 50;
// Exponent modes leave numbers whose exponents lie further out than this unchanged, and the fixed
// exponent and the exponent shifts are held within it.
constexpr qint64 kMaxShift = 1000;

// The last digit stays even if it is a zero: "007" gives "7" and "000" gives "0". An empty string
// stays empty.
QString stripLeadingZeros(QString d) {
    qsizetype i = 0;
    while (i + 1 < d.size() && d[i] == u'0') ++i;
    return i ? d.mid(i) : d;
}

// An empty string counts as all zeros. isZero relies on this for a missing decimal part; where the
// difference matters, the caller tests for empty first.
bool allZeros(const QString& d) {
    return std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c == u'0'; });
}

// The limit must not be negative, or the bounds of the clamp would be crossed.
qint64 clampTo(qint64 v, qint64 limit) {
    return std::clamp(v, -limit, limit);
}

// Reads a run of ASCII digits at i.
QString digitsAt(const QString& s, qsizetype& i) {
    // Moves i past the run. With no digit at i the result is empty and i stays, which callers use
    // as the sign that nothing was there.
    const qsizetype from = i;
    while (i < s.size() && text::isAsciiDigit(s[i])) ++i;
    return s.mid(from, i - from);
}

// A literal at i; one that begins with a backslash must not run on into a letter.
bool literalAt(const QString& s, qsizetype i, QLatin1String lit) {
    if (!QStringView(s).mid(i).startsWith(lit)) return false;
    // Without this test "\le" would match the start of "\leq". A digit may follow directly, so
    // "\pm5" still matches "\pm".
    if (lit.front() == '\\') {
        const qsizetype after = i + lit.size();
        if (after < s.size() && text::isAsciiLetter(s[after])) return false;
    }
    return true;
}

// A missing decimal means no marker was typed, while an empty one means a bare marker, as in "5.".
// realAt fills in the integer, so it is not empty in a result.
struct Real {
    QString integer;
    std::optional<QString> decimal;
};

// A mantissa: digits, then a decimal marker and digits; none when neither run has a digit.
std::optional<Real> realAt(const QString& s, qsizetype& i, const QString& markers) {
    // ".5" gives integer "0" and decimal "5"; "." alone gives none and puts i back, so that the
    // caller can go on from the same place.
    const qsizetype from = i;
    Real r;
    r.integer = digitsAt(s, i);
    // Each character of the markers setting counts as a marker, except blanks.
    if (i < s.size() && markers.contains(s[i]) && !s[i].isSpace()) {
        ++i;
        r.decimal = digitsAt(s, i);
    }
    if (r.integer.isEmpty() && r.decimal.value_or(QString()).isEmpty()) {
        i = from;
        return std::nullopt;
    }
    if (r.integer.isEmpty()) r.integer = QStringLiteral("0");
    return r;
}

// Adds one with carry from the right: "129" gives "130". When all digits are nines the result is
// one digit longer, "99" giving "100", and callers must allow for that.
QString incremented(QString d) {
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        if (d[i] == u'9') {
            d[i] = u'0';
        } else {
            d[i] = QChar(d[i].unicode() + 1);
            return d;
        }
    }
    return u'1' + d;
}

// The first `keep` digits, rounded by the settings' direction and half rule.
QString roundDigits(const QString& digits, qint64 keep, const SiOptions& s) {
    // With nothing to drop, the digits come back as they are. A negative keep gives an empty
    // string, which the caller must turn into a zero; a keep of 0 gives "0" or "1".
    if (keep >= digits.size()) return digits;
    if (keep < 0) return {};
    const QString kept = digits.left(keep), dropped = digits.mid(keep);
    const QString direction = s[QStringLiteral("round-direction")];
    bool up = false;
    // The sign is not known here, so "up" and "down" act on the magnitude: away from zero and
    // towards it. Any other direction rounds to the nearest.
    if (direction == "down") {
        up = false;
    } else if (direction == "up") {
        up = !allZeros(dropped);
    } else {
        // There is at least one dropped digit here. For "25" cut to one digit the 5 is an exact
        // half: "even" keeps "2", the other rule gives "3". For "251" the 1 behind the 5 settles
        // it, and the result is "3" either way.
        const QChar first = dropped[0];
        if (first > u'5')
            up = true;
        else if (first < u'5')
            up = false;
        else if (!allZeros(dropped.mid(1)))
            up = true;
        else if (s[QStringLiteral("round-half")] == "even")
            up = !kept.isEmpty() && (kept.back().unicode() - u'0') % 2 == 1;
        else
            up = true;
    }
    if (!up) return kept.isEmpty() ? QStringLiteral("0") : kept;
    return incremented(kept);
}

// An exponent too large for 64 bits becomes half the largest value. That is far outside kMaxShift,
// so applyExponentMode leaves the number alone, and it can be negated without overflow.
qint64 exponentOf(const Number& n) {
    if (!n.exponent) return 0;
    bool ok = false;
    const qint64 v = n.exponent->toLongLong(&ok);
    const qint64 mag = ok ? v : std::numeric_limits<qint64>::max() / 2;
    return n.exponentSign == "-" ? -mag : mag;
}

// Sign and digits are kept apart, so the stored exponent has no minus in its digits. A positive
// exponent gets an empty sign.
void setExponent(Number& n, qint64 e) {
    n.exponentSign = e < 0 ? QStringLiteral("-") : QString();
    n.exponent = QString::number(e < 0 ? -e : e);
}

// Moves the decimal point k places to the right.
void shift(Number& n, qint64 k) {
    // Changes the value by a power of ten, so the caller must set the exponent to match.
    QString integer = n.integer.value_or(QStringLiteral("1"));
    QString decimal = n.decimal.value_or(QString());
    if (k > 0) {
        if (decimal.size() < k) {
            const qsizetype missing = k - decimal.size();
            // The uncertainty counts in units of the last decimal place, so zeros added to the
            // decimals must be added to it too: 1.5(2) moved by 3 becomes 1500(200).
            if (!n.uncertainty.isEmpty()) n.uncertainty += QString(missing, u'0');
            decimal += QString(missing, u'0');
        }
        integer += decimal.left(k);
        decimal = decimal.mid(k);
    } else if (k < 0) {
        // Pads so that one digit is left for the integer part: "5" moved by -2 becomes "005",
        // which splits into "0" and "05". The uncertainty needs no change, as the last digit stays
        // the last.
        if (integer.size() < 1 - k) integer.prepend(QString(1 - k - integer.size(), u'0'));
        decimal.prepend(integer.right(-k));
        integer.chop(-k);
    }
    n.integer = stripLeadingZeros(integer);
    n.decimal = decimal.isEmpty() ? std::nullopt : std::optional<QString>(decimal);
}

// When all digits are zeros, or there are none, the result is the length, so it can be compared
// with the size.
qsizetype firstNonZero(const QString& digits) {
    for (qsizetype i = 0; i < digits.size(); ++i)
        if (digits[i] != u'0') return i;
    return digits.size();
}

void applyExponentMode(Number& n, const SiOptions& s) {
    const QString mode = s[QStringLiteral("exponent-mode")];
    if (mode != "fixed" && mode != "scientific" && mode != "engineering" && mode != "threshold") return;
    // A bare exponent has no digits to move, and zero has no leading digit from which an exponent
    // could be worked out.
    if (!n.integer || n.isZero()) return;
    const qint64 e = exponentOf(n);
    if (e < -kMaxShift || e > kMaxShift) return;  // a huge exponent keeps its input form
    const QString joined = *n.integer + n.decimal.value_or(QString());
    // This is the exponent that leaves one nonzero digit before the marker. For 0.0123 the joined
    // digits are "00123" with the first nonzero at 2, so 0 + 1 - 2 - 1 = -2.
    const qint64 scientific = e + n.integer->size() - firstNonZero(joined) - 1;
    qint64 c = scientific;
    if (mode == "fixed") {
        c = clampTo(s.integer(QStringLiteral("fixed-exponent"), 0), kMaxShift);
    } else if (mode == "engineering") {
        // Takes the nearest multiple of three that is not above the scientific exponent. Integer
        // division cuts towards zero, so negative values need their own formula: 4 gives 3, and -4
        // gives -((4 + 2) / 3 * 3) = -6.
        c = scientific >= 0 ? scientific / 3 * 3 : -((-scientific + 2) / 3 * 3);
    } else if (mode == "threshold") {
        // Expects "low:high". A single number serves as both bounds, and a bound that cannot be
        // read falls back to -3 or 3.
        const QStringList bounds = s[QStringLiteral("exponent-thresholds")].split(u':');
        bool okLow = false, okHigh = false;
        qint64 low = bounds.first().trimmed().toLongLong(&okLow);
        qint64 high = bounds.last().trimmed().toLongLong(&okHigh);
        if (!okLow) low = -3;
        if (!okHigh) high = 3;
        // Both bounds are exclusive: with -3 and 3, an exponent of 2 is written out in digits and
        // an exponent of 3 is kept.
        if (scientific > low && scientific < high) c = 0;
    }
    // The digits move by the difference of the old and new exponents, which keeps the value: 1234
    // with c = 3 moves by -3 and becomes 1.234 with exponent 3.
    shift(n, e - c);
    setExponent(n, c);
    // Removing the exponent keeps print-zero-exponent from showing a zero power for a number that
    // is to be written out plainly.
    if (mode == "threshold" && c == 0) {
        n.exponent.reset();
        n.exponentSign.clear();
    }
}

// Rounds to a decimal places; a negative a rounds to tens, hundreds and so on. The number must
// have an integer part.
void roundToPlaces(Number& n, qint64 a, const SiOptions& s) {
    const qint64 b = n.decimal ? n.decimal->size() : 0;
    // There is nothing to round off, and zeros are added just with round-pad set. The uncertainty
    // grows along with the decimals, so 1.5(2) at 3 places becomes 1.500(200) and keeps its
    // meaning.
    if (a >= b) {
        if (s.flag(QStringLiteral("round-pad")) && b < a) {
            n.decimal = n.decimal.value_or(QString()) + QString(a - b, u'0');
            if (!n.uncertainty.isEmpty()) n.uncertainty += QString(a - b, u'0');
        }
        return;
    }
    // Integer and decimals are rounded as one string, so a carry can cross the marker: 9.96 to 1
    // place is "996" kept to 2 digits, giving "100", which splits into 10 and 0.
    const qint64 L = n.integer->size();
    const QString digits = roundDigits(*n.integer + n.decimal.value_or(QString()), L + a, s);
    // The places rounded away before the marker are refilled with zeros: 1270 with a = -2 keeps
    // "12", rounds to "13" and becomes 1300. If nothing is kept, the result is 0.
    if (a < 0) {
        n.integer = stripLeadingZeros((digits.isEmpty() ? QStringLiteral("0") : digits) + QString(-a, u'0'));
        n.decimal.reset();
    } else {
        // The decimals are counted from the right, because a carry may have made the digits longer
        // at the left.
        n.decimal = a == 0 ? std::nullopt : std::optional<QString>(digits.right(a));
        n.integer = stripLeadingZeros(digits.left(digits.size() - a));
        if (n.integer->isEmpty()) n.integer = QStringLiteral("0");
    }
    if (!n.uncertainty.isEmpty()) {
        // The uncertainty loses as many end digits as the number does: 1.234(56) to 2 places keeps
        // 2 + 2 - 3 = 1 digit, giving 1.23(6). For negative a, zeros restore its size, since it
        // then counts in whole units.
        const qint64 keep = n.uncertainty.size() + a - b;
        QString u = keep >= 0 ? roundDigits(n.uncertainty, keep, s) : QStringLiteral("0");
        if (u.isEmpty()) u = QStringLiteral("0");
        if (a < 0) u += QString(-a, u'0');
        n.uncertainty = stripLeadingZeros(u);
    }
}

void round(Number& n, const SiOptions& s) {
    const QString mode = s[QStringLiteral("round-mode")];
    if (!n.integer || (mode != "places" && mode != "figures" && mode != "uncertainty")) return;
    const qint64 p = clampTo(s.integer(QStringLiteral("round-precision"), 2), kMaxPad);
    // Remembered before rounding, since round-minimum is meant for values that became zero and not
    // for a typed zero.
    const bool wasZero = n.isZero();
    if (mode == "places") {
        roundToPlaces(n, p, s);
    } else if (mode == "figures") {
        // Zero has no first significant digit, so the zero before the marker counts as one figure
        // and the remaining p - 1 are decimals.
        if (wasZero) {
            roundToPlaces(n, p - 1, s);
        } else {
            const QString joined = *n.integer + n.decimal.value_or(QString());
            // Turns figures into places: 0.01234 to 2 figures has its first nonzero digit at 2 of
            // "001234", so 2 + 2 - 1 = 3 places give 0.012. For 1234 the result is -2, giving
            // 1200.
            const qint64 places = firstNonZero(joined) + p - n.integer->size();
            roundToPlaces(n, places, s);
            const QString after = *n.integer + n.decimal.value_or(QString());
            const qint64 significant = after.size() - firstNonZero(after);
            // A carry can add a figure: 0.0996 to 2 figures becomes 0.100, which has three.
            // Dropping the last decimal gives 0.10. In the same way 9.96 becomes 10.0 and then 10,
            // without a bare marker.
            if (significant > std::max<qint64>(p, 1) && n.decimal && !n.decimal->isEmpty() && places > 0) {
                n.decimal->chop(1);
                if (n.decimal->isEmpty()) n.decimal.reset();
            }
        }
    } else {
        // Without an uncertainty, or with one of zero, there is nothing to measure the precision
        // by, and the number stays as it is.
        const qsizetype g = firstNonZero(n.uncertainty);
        if (g >= n.uncertainty.size()) return;
        const qint64 decimals = n.decimal ? n.decimal->size() : 0;
        // Keeps p figures of the uncertainty and cuts the number at the same place: 1.2347(62)
        // with p = 1 has 4 + 0 + 1 - 2 = 3 places and becomes 1.235(6).
        roundToPlaces(n, decimals + g + p - n.uncertainty.size(), s);
    }
    if (n.isZero() && !wasZero) {
        // The minimum is read with the initial options, so the decimal markers set for the user's
        // input do not affect it.
        const auto minimum =
            parseNumber(normaliseNumber(s[QStringLiteral("round-minimum")]), SiOptions::initial());
        if (minimum && !minimum->isZero()) {
            // The sign stays, so the comparison turns round for negative values: with a minimum of
            // 0.01, 0.001 becomes < 0.01 and -0.001 becomes > -0.01.
            n.comparator = n.sign == "-" ? QStringLiteral(">") : QStringLiteral("<");
            n.integer = minimum->integer;
            n.decimal = minimum->decimal;
            n.uncertainty.clear();
            return;
        }
    }
    if (n.isZero() && n.sign == "-" && s.flag(QStringLiteral("round-zero-positive"))) n.sign.clear();
}

// TeX puts operator space around a binary symbol; inside \mathord it is an ordinary one and sits
// tight.
QString ord(const QString& text, bool tight) {
    return tight ? "\\mathord{" + text + "}" : text;
}

// The size is at least 1 because the grouping loops advance by it; a size of 0 would keep them
// from ending. A key that is not set falls back to digit-group-size.
int groupSize(const SiOptions& s, const char* key) {
    const qint64 base = std::max<qint64>(1, s.integer(QStringLiteral("digit-group-size"), 3));
    return int(std::clamp<qint64>(s.integer(QString::fromLatin1(key), base), 1, 1000));
}

// Integer and decimal digits are judged separately, each by its own length: with a minimum of 5,
// "1234" stays in one piece and "12345" is split.
bool groupsPart(const SiOptions& s, const char* part, qsizetype digits) {
    const QString g = s[QStringLiteral("group-digits")];
    return (g == "all" || g == QLatin1String(part)) &&
           digits >= s.integer(QStringLiteral("group-minimum-digits"), 5);
}

QString groupInteger(const QString& digits, const SiOptions& s) {
    if (!groupsPart(s, "integer", digits.size())) return digits;
    const int first = groupSize(s, "digit-group-first-size"), other = groupSize(s, "digit-group-other-size");
    const QString sep = ordComma(s[QStringLiteral("group-separator")]);
    QStringList groups;
    qsizetype end = digits.size();
    // The group next to the marker may have a size of its own. With first 3 and other 2, "1234567"
    // is cut from the right into "567", "34" and "12".
    qsizetype size = first;
    while (end > 0) {
        const qsizetype from = std::max<qsizetype>(0, end - size);
        groups.prepend(digits.mid(from, end - from));
        end = from;
        size = other;
    }
    // Charged before the join, so that a long separator is caught before the text is built. One
    // separator too many is counted, so the sum is not too low.
    charge(digits.size() + groups.size() * sep.size());
    return groups.join(sep);
}

QString groupDecimal(const QString& digits, const SiOptions& s) {
    if (!groupsPart(s, "decimal", digits.size())) return digits;
    const int size = groupSize(s, "digit-group-size");
    const QString sep = ordComma(s[QStringLiteral("group-separator")]);
    QStringList groups;
    // Decimals are grouped from the marker outwards, so a short group ends up last: "1234567"
    // gives "123", "456" and "7".
    for (qsizetype i = 0; i < digits.size(); i += size) groups << digits.mid(i, size);
    charge(digits.size() + groups.size() * sep.size());
    return groups.join(sep);
}

QString decimalPart(const QString& digits, const SiOptions& s) {
    const QString marker = ordComma(s[QStringLiteral("output-decimal-marker")]);
    // The test for empty is needed because allZeros accepts an empty string; a bare marker would
    // otherwise gain the zero symbol.
    if (s.flag(QStringLiteral("zero-decimal-as-symbol")) && !digits.isEmpty() && allZeros(digits))
        return marker + s[QStringLiteral("zero-symbol")];
    return marker + groupDecimal(digits, s);
}

}  // namespace

// Budgets can be nested. The new one counts by itself and keeps the pointer to the outer one,
// which is not charged meanwhile. The address of _left is handed out, which is why the class
// cannot be copied.
OutputBudget::OutputBudget(qint64 chars) : _left(chars), _outer(budgetLeft) {
    budgetLeft = &_left;
}

// Puts the outer budget back, also while OverBudget unwinds the stack. Budgets must end in the
// reverse order of their start, as scoped objects do.
OutputBudget::~OutputBudget() {
    budgetLeft = _outer;
}

// Using the budget up exactly is allowed; the first character beyond it throws. Text may be
// charged again when it is wrapped or joined, so the budget limits the work done and not just the
// final length.
void charge(qint64 chars) {
    if (budgetLeft && (*budgetLeft -= chars) < 0) throw OverBudget{};
}

// A number without an integer part is an exponent alone and is not zero. The exponent is not
// looked at, so 0e5 is zero.
bool Number::isZero() const {
    return integer && allZeros(*integer) && allZeros(decimal.value_or(QString()));
}

QString normaliseNumber(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Spacing commands such as "\," are dropped as a pair; dropping the backslash alone would
        // leave a comma that could pass for a decimal marker.
        if (c == u'\\' && i + 1 < text.size() && QStringView(u",;:! ").contains(text[i + 1])) {
            ++i;
            continue;
        }
        if (c == u'~' || c.isSpace()) continue;
        s += c;
    }
    // The order matters: blanks are gone by now and the Unicode minus becomes a hyphen first, so
    // "+ -" and a plus with a Unicode minus are both found as "\pm" by the next step.
    s.replace(QChar(0x2212), u'-');
    s.replace(QStringLiteral("+-"), QStringLiteral("\\pm"));
    s.replace(QChar(0x00B1), QStringLiteral("\\pm"));
    s.replace(QStringLiteral("-+"), QStringLiteral("\\mp"));
    s.replace(QChar(0x2213), QStringLiteral("\\mp"));
    s.replace(QStringLiteral("<="), QStringLiteral("\\leq"));
    s.replace(QChar(0x2264), QStringLiteral("\\leq"));
    s.replace(QStringLiteral(">="), QStringLiteral("\\geq"));
    s.replace(QChar(0x2265), QStringLiteral("\\geq"));
    s.replace(QStringLiteral("<<"), QStringLiteral("\\ll"));
    s.replace(QStringLiteral(">>"), QStringLiteral("\\gg"));
    s.replace(QChar(0x2248), QStringLiteral("\\approx"));
    return s;
}

// Expects text from normaliseNumber, since no blanks are skipped here. The parts are read from
// left to right in a fixed order: comparator, sign, mantissa, uncertainty, exponent. Then the
// retain settings decide what is kept.
std::optional<Number> parseNumber(const QString& s, const SiOptions& o) {
    if (s.isEmpty()) return std::nullopt;
    Number n;
    qsizetype i = 0;
    static const QLatin1String comparators[] = {
        QLatin1String("\\approx"), QLatin1String("\\geq"), QLatin1String("\\ge"), QLatin1String("\\gg"),
        QLatin1String("\\leq"),    QLatin1String("\\le"),  QLatin1String("\\ll"), QLatin1String("\\sim"),
        QLatin1String("<"),        QLatin1String("="),     QLatin1String(">"),
    };
    for (QLatin1String c : comparators) {
        if (literalAt(s, 0, c)) {
            n.comparator = c;
            i = c.size();
            break;
        }
    }
    static const QLatin1String signs[] = {QLatin1String("\\pm"), QLatin1String("\\mp"), QLatin1String("+"),
                                          QLatin1String("-")};
    auto signAt = [&](qsizetype at) -> QString {
        for (QLatin1String c : signs)
            if (literalAt(s, at, c)) return c;
        return {};
    };
    n.sign = signAt(i);
    i += n.sign.size();
    const QString markers = o[QStringLiteral("input-decimal-markers")];
    // A missing mantissa is no error yet, because an exponent may stand alone, as in "e5".
    if (const auto r = realAt(s, i, markers)) {
        n.integer = r->integer;
        n.decimal = r->decimal;
        std::optional<Real> u;
        if (i < s.size() && s[i] == u'(') {
            ++i;
            u = realAt(s, i, markers);
            // An empty or unclosed bracket makes the whole text no number, and numToTex then
            // returns it as typed.
            if (!u || i >= s.size() || s[i] != u')') return std::nullopt;
            ++i;
            // A bracket with its own marker already gives the real size. Plain digits are
            // converted: 1.234(56) means 0.056, and 1.2(34) means 3.4.
            if (!u->decimal) {
                // Digits in brackets count in units of the number's last decimal place.
                const qsizetype places = n.decimal ? n.decimal->size() : 0;
                const QString d = u->integer;
                if (places == 0) {
                    u->integer = d;
                } else if (d.size() > places) {
                    u->integer = d.left(d.size() - places);
                    u->decimal = d.right(places);
                } else {
                    u->integer = QStringLiteral("0");
                    u->decimal = QString(places - d.size(), u'0') + d;
                }
            }
        } else if (literalAt(s, i, QLatin1String("\\pm"))) {
            i += 3;
            u = realAt(s, i, markers);
            if (!u) return std::nullopt;
        }
        if (u) {
            const qsizetype ud = u->decimal ? u->decimal->size() : 0;
            const qsizetype nd = n.decimal ? n.decimal->size() : 0;
            QString udec = u->decimal.value_or(QString());
            // Number and uncertainty are brought to the same count of decimals, so that the
            // uncertainty can be stored as a plain digit string: 1.5 \pm 0.25 becomes 1.50 with
            // "25", and 1.234 \pm 0.1 gets "100".
            if (ud > nd)
                n.decimal = n.decimal.value_or(QString()) + QString(ud - nd, u'0');
            else if (ud < nd)
                udec += QString(nd - ud, u'0');
            QString joined = u->integer + udec;
            qsizetype z = 0;
            while (z < joined.size() && joined[z] == u'0') ++z;
            // A typed zero is kept as "0" for now, to tell it from no uncertainty;
            // retain-zero-uncertainty decides about it below.
            n.uncertainty = z == joined.size() ? QStringLiteral("0") : joined.mid(z);
        }
    }
    if (i < s.size() && QStringView(u"dDeE").contains(s[i])) {
        ++i;
        // normaliseNumber turns "+-" into "\pm", which is no sign for an exponent.
        if (literalAt(s, i, QLatin1String("\\pm")) || literalAt(s, i, QLatin1String("\\mp")))
            return std::nullopt;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) n.exponentSign = s[i++];
        QString e = digitsAt(s, i);
        if (e.isEmpty()) return std::nullopt;
        e = stripLeadingZeros(e);
        // Saturating keeps a very long exponent short in the output; leading zeros are removed
        // first, so they do not count towards the limit.
        if (e.size() > kMaxExponentDigits) e = QString(kMaxExponentDigits, u'9');
        n.exponent = e;
    }
    // The whole text must be used up, and a comparator or sign alone is not a number.
    if (i != s.size() || (!n.integer && !n.exponent)) return std::nullopt;
    const bool keepPlus = o.flag(QStringLiteral("retain-explicit-plus"));
    if (n.sign == "+" && !keepPlus) n.sign.clear();
    if (n.exponentSign == "+" && !keepPlus) n.exponentSign.clear();
    if (n.integer) n.integer = stripLeadingZeros(*n.integer);
    if (n.uncertainty == "0" && !o.flag(QStringLiteral("retain-zero-uncertainty"))) n.uncertainty.clear();
    if (n.decimal && n.decimal->isEmpty() && !o.flag(QStringLiteral("retain-explicit-decimal-marker")))
        n.decimal.reset();
    // This comes after the leading zeros and the bare marker have been dealt with; a sign survives
    // on a zero just when the settings ask for it.
    if (n.sign == "-" && n.isZero() && !o.flag(QStringLiteral("retain-negative-zero"))) n.sign.clear();
    return n;
}

// The order decides the result. The exponent mode moves the digits first, so rounding acts on the
// mantissa that is shown: 1234 in scientific form to 2 places becomes 1.23 with exponent 3. The
// minimum digit counts come last and may add zeros again.
Number process(const Number& in, const SiOptions& s) {
    Number n = in;
    if (s.flag(QStringLiteral("drop-uncertainty"))) n.uncertainty.clear();
    if (!n.isZero()) applyExponentMode(n, s);
    round(n, s);
    if (s.flag(QStringLiteral("drop-exponent"))) {
        n.exponent.reset();
        n.exponentSign.clear();
    }
    // Decimals are kept while there is an uncertainty, because its digits count in units of the
    // last decimal place.
    if (s.flag(QStringLiteral("drop-zero-decimal")) && n.decimal && allZeros(*n.decimal) &&
        n.uncertainty.isEmpty())
        n.decimal.reset();
    if (n.integer) {
        const qint64 minInt =
            std::clamp<qint64>(s.integer(QStringLiteral("minimum-integer-digits"), 0), 0, kMaxPad);
        if (n.integer->size() < minInt) n.integer->prepend(QString(minInt - n.integer->size(), u'0'));
        const qint64 minDec =
            std::clamp<qint64>(s.integer(QStringLiteral("minimum-decimal-digits"), 0), 0, kMaxPad);
        const qsizetype have = n.decimal ? n.decimal->size() : 0;
        if (have < minDec) {
            n.decimal = n.decimal.value_or(QString()) + QString(minDec - have, u'0');
            // As with the other padding, the uncertainty gets the same zeros, so 1.5(2) with three
            // decimals is 1.500(200).
            if (!n.uncertainty.isEmpty()) n.uncertainty += QString(minDec - have, u'0');
        }
    }
    return n;
}

// Turns a count of last places back into a value: "56" with 3 places gives 0.056, "34" with 1
// place gives 3.4, and with 0 places the digits are a whole number.
QString augment(const QString& digits, qsizetype places, const SiOptions& s) {
    if (places <= 0) return groupInteger(digits, s);
    if (places >= digits.size()) return "0" + decimalPart(QString(places - digits.size(), u'0') + digits, s);
    return groupInteger(digits.left(digits.size() - places), s) + decimalPart(digits.right(places), s);
}

// Decides first which parts are shown, then builds the mantissa and the exponent. The two halves
// belong together: with bracket-negative-numbers the first opens a bracket that the second closes.
std::pair<QString, QString> formatParts(const Number& n, const SiOptions& s, bool quantity) {
    const bool tight = s.flag(QStringLiteral("tight-spacing"));
    const QString comparator = n.comparator.isEmpty() ? QString() : "\\mathord{" + n.comparator + "}";
    QString sign = n.sign;
    if (sign.isEmpty() && (s.flag(QStringLiteral("print-implicit-plus")) ||
                           s.flag(QStringLiteral("print-mantissa-implicit-plus"))))
        sign = QStringLiteral("+");
    const bool bracketed = sign == "-" && s.flag(QStringLiteral("bracket-negative-numbers"));
    const bool exponentShown =
        n.exponent && (*n.exponent != "0" || s.flag(QStringLiteral("print-zero-exponent")));
    // A mantissa of exactly 1 is left out next to an exponent, so 1e3 prints as 10^3. With
    // decimals or an uncertainty it says more than 1 and stays.
    const bool unity = n.integer == QStringLiteral("1") && !n.decimal && n.uncertainty.isEmpty();
    const bool mantissaShown =
        n.integer && (!(exponentShown && unity) || s.flag(QStringLiteral("print-unity-mantissa")));
    const QString mode = s[QStringLiteral("uncertainty-mode")];
    QString mantissa;
    if (mantissaShown) {
        // With print-zero-integer off, 0.5 prints as .5; a plain 0 keeps its digit, since nothing
        // else would be left.
        if (!(*n.integer == "0" && n.decimal && !s.flag(QStringLiteral("print-zero-integer"))))
            mantissa = groupInteger(*n.integer, s);
        if (n.decimal) mantissa += decimalPart(*n.decimal, s);
        if (!n.uncertainty.isEmpty()) {
            const qsizetype places = n.decimal ? n.decimal->size() : 0;
            if (mode == "separate") {
                mantissa += ord(QStringLiteral("\\pm"), tight) + " " + augment(n.uncertainty, places, s);
            } else {
                // In compact-marker mode a marker is needed once the uncertainty reaches past the
                // decimals: 1.2(34) prints as 1.2(3.4), while 1.23(4) keeps its bare digit.
                const bool full = mode == "full" ||
                                  (mode == "compact-marker" && places >= 1 && places < n.uncertainty.size());
                mantissa += s[QStringLiteral("uncertainty-separator")] +
                            s[QStringLiteral("output-open-uncertainty")] +
                            (full ? augment(n.uncertainty, places, s) : n.uncertainty) +
                            s[QStringLiteral("output-close-uncertainty")];
            }
        }
        if (!bracketed && !sign.isEmpty())
            mantissa = cat(comparator.isEmpty() ? sign : "\\mathord{" + sign + "}", mantissa);
        // Without the brackets the power of ten would seem to belong to the uncertainty alone.
        // With quantity set, none are added here.
        if (!quantity && exponentShown && !n.uncertainty.isEmpty() && mode == "separate" &&
            s.flag(QStringLiteral("bracket-ambiguous-numbers")))
            mantissa = "(" + mantissa + ")";
    }
    QString exponent;
    if (exponentShown) {
        QString esign = n.exponentSign;
        if (esign.isEmpty() && s.flag(QStringLiteral("print-exponent-implicit-plus")))
            esign = QStringLiteral("+");
        const QString digits = groupInteger(*n.exponent, s);
        const QString marker = s[QStringLiteral("output-exponent-marker")];
        if (!marker.isEmpty()) {
            exponent = marker + (esign.isEmpty() ? QString() : "\\mathord{" + esign + "}") + digits;
        } else {
            // The product sign joins two factors, so it is left out when no mantissa is shown.
            const QString product =
                mantissaShown ? ord(s[QStringLiteral("exponent-product")], tight) : QString();
            exponent = cat(product, s[QStringLiteral("exponent-base")] + "^{" + esign + digits + "}");
        }
    } else if (!mantissaShown && !n.integer) {
        // Reached for input such as e0, where there is no mantissa and the zero exponent is
        // hidden; its value is 1.
        exponent = QStringLiteral("1");
    }
    if (bracketed) return {comparator + "(" + mantissa, exponent + ")"};
    QString leading = comparator + mantissa;
    // The sign was to be joined to the mantissa, so with that hidden it is added here: -1e3 prints
    // as -10^3.
    if (!mantissaShown && !sign.isEmpty()) leading += sign;
    // Blanks at the start of the product or marker setting are cut, so that cat sees the first
    // real character of the second half.
    qsizetype w = 0;
    while (w < exponent.size() && exponent[w].isSpace()) ++w;
    return {leading, exponent.mid(w)};
}

QString formatNumber(const Number& n, const SiOptions& s, bool quantity) {
    const auto [leading, trailing] = formatParts(n, s, quantity);
    const QString text = leading.isEmpty() ? trailing : cat(leading, trailing);
    charge(text.size());
    // negative-color wins for a minus sign, then number-color, then the general color; with none
    // of them set, the text stays unwrapped.
    const QString negative = s[QStringLiteral("negative-color")];
    if (n.sign == "-" && !negative.isEmpty()) return colored(negative, text);
    const QString number = s[QStringLiteral("number-color")];
    return colored(number.isEmpty() ? s[QStringLiteral("color")] : number, text);
}

QString numToTex(const QString& text, const SiOptions& s) {
    if (text.trimmed().isEmpty()) return {};
    // Text that is blank gives nothing. With parsing off, or when the text is no number, it is
    // returned exactly as typed, so unfinished or symbolic input still shows.
    if (s[QStringLiteral("parse-numbers")] == "false") return text;
    const auto n = parseNumber(normaliseNumber(text), s);
    if (!n) return text;
    return formatNumber(process(*n, s), s);
}

// Adds a space just where a control word would run into what follows: "\pm" and "5" give "\pm 5".
// After "\," or a digit no space is needed.
QString cat(const QString& left, const QString& right) {
    if (left.isEmpty() || right.isEmpty()) return left + right;
    const QChar r = right[0];
    if (!text::isAsciiLetter(r) && !text::isAsciiDigit(r)) return left + right;
    qsizetype i = left.size();
    while (i > 0 && text::isAsciiLetter(left[i - 1])) --i;
    if (i < left.size() && i > 0 && left[i - 1] == u'\\') return left + u' ' + right;
    return left + right;
}

QString colored(const QString& colour, const QString& text) {
    if (colour.isEmpty()) return text;
    // Charged before the string is built; 16 is enough for the command name and its four braces.
    charge(colour.size() + text.size() + 16);
    return "\\textcolor{" + colour + "}{" + text + "}";
}

// In math mode a comma counts as punctuation and gets space after it. Just a lone comma is
// wrapped; other separators pass unchanged.
QString ordComma(const QString& text) {
    return text == "," ? QStringLiteral("\\mathord{,}") : text;
}

// Twelve significant digits hide binary noise, so 0.1 + 0.2 gives "0.3". Infinity and NaN have no
// digits and become "0".
QString formatDouble(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    QString t = QString::number(value, 'g', 12);
    // Exponent forms are left alone, because their last zeros belong to the exponent: cutting
    // 1.5e+20 would change its value.
    if (t.contains(u'.') && !t.contains(u'e')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    if (t == "-0") t = QStringLiteral("0");
    return t;
}

}  // namespace tovik::latex::pkg::si
