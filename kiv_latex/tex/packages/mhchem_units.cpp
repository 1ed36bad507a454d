// Physical quantities of \pu: a number with an optional uncertainty and exponent, then units whose
// letters are set upright and whose trailing numbers become powers.
#include "kiv_latex/tex/packages/mhchem_p.h"
#include "platform/text/ascii.h"

namespace tovik::latex::pkg::mhchem {
namespace {

constexpr QChar kMinus(0x2212);

bool isSign(QChar c) {
    return c == u'-' || c == u'+' || c == kMinus;
}
bool mhchemUnitsIsBlank(QChar c) {
    return c.isSpace();
}

// Reads by index over a view; past the end every character is null.
struct Cursor {
    QStringView s;
    qsizetype i = 0;
    QChar at(qsizetype k) const { return k < s.size() ? s[k] : QChar(); }
    QChar peek() const { return at(i); }
    void blanks() {
        while (i < s.size() && mhchemUnitsIsBlank(s[i])) ++i;
    }
    qsizetype digits() {
        const qsizetype start = i;
        while (text::isAsciiDigit(peek())) ++i;
        return i - start;
    }
    // An optional sign and digits; the index stays when there are no digits.
    bool signedInteger() {
        const qsizetype start = i;
        if (isSign(peek())) ++i;
        if (digits() > 0) return true;
        i = start;
        return false;
    }
};

// The exponent marker from the cursor: "e", "E", "*" or "x"/"×" with "10^"; its first character,
// or null when none is there (the cursor then stays).
QChar exponentMarker(Cursor& c) {
    const qsizetype start = c.i;
    const QChar m = c.peek();
    if (m == u'e' || m == u'E') {
        ++c.i;
        return m;
    }
    if (m == u'*' || m == u'x' || m == QChar(0x00D7)) {
        ++c.i;
        c.blanks();
        if (c.s.sliced(c.i).startsWith(u"10^")) {
            c.i += 3;
            return m;
        }
    }
    c.i = start;
    return {};
}

QString units(QStringView text) {
    QString out;
    QString letters;
    auto flush = [&] {
        if (letters.isEmpty()) return;
        out += cat({u"\\mathrm{", letters, u"}"});
        letters.clear();
    };
    Cursor c{text};
    while (c.i < text.size()) {
        const QChar ch = text[c.i];
        if (text::isAsciiLetter(ch) || ch == QChar(0x00B5) || ch == QChar(0x03A9) || ch == QChar(0x00C5) ||
            ch == QChar(0x00B0) || ch == u'%') {
            letters += ch == u'%' ? QStringLiteral("\\%") : QString(ch);
            ++c.i;
            if (ch == u'%') continue;
            // A trailing whole number is a power: m2, s-1.
            Cursor power = c;
            if (power.signedInteger() && power.peek() != u'.' && power.peek() != u',') {
                flush();
                out += cat({u"^{", text.sliced(c.i, power.i - c.i), u"}"});
                c.i = power.i;
            }
        } else if (ch == u'^') {
            flush();
            ++c.i;
            Cursor power = c;
            power.blanks();
            const qsizetype from = power.i;
            if (power.signedInteger()) {
                out += cat({u"^{", text.sliced(from, power.i - from), u"}"});
                c.i = power.i;
            } else {
                out += u'^';
            }
        } else if (ch == u'*' || ch == u'.' || ch == QChar(0x00B7)) {
            flush();
            out += u"\\cdot ";
            ++c.i;
        } else if (mhchemUnitsIsBlank(ch)) {
            flush();
            if (!out.isEmpty()) out += u"\\,";
            ++c.i;
        } else if (ch == u'\\' && text::isAsciiLetter(c.at(c.i + 1))) {
            flush();
            const qsizetype start = c.i++;
            while (text::isAsciiLetter(c.peek())) ++c.i;
            out += cat({u"\\mathrm{", text.sliced(start, c.i - start), u"}"});
        } else if (ch == u'\\') {
            // A control symbol (\%, \,) stays whole, so the backslash never escapes what follows.
            flush();
            const qsizetype n = c.i + 1 < text.size() ? 2 : 1;
            out += text.sliced(c.i, n);
            c.i += n;
        } else {
            flush();
            out += ch;
            ++c.i;
        }
    }
    flush();
    return out;
}

QString unitsOrFraction(QStringView text) {
    const qsizetype cut = text.indexOf(u"//");
    if (cut < 0) return units(text);
    return cat(
        {u"\\frac{", units(text.first(cut).trimmed()), u"}{", units(text.sliced(cut + 2).trimmed()), u"}"});
}

}  // namespace

QString puToTex(QStringView quantity) {
    Cursor c{quantity};
    c.blanks();
    const qsizetype start = c.i;
    if (isSign(c.peek())) ++c.i;
    if (c.digits() == 0) return unitsOrFraction(quantity.trimmed());
    if ((c.peek() == u'.' || c.peek() == u',') && text::isAsciiDigit(c.at(c.i + 1))) {
        ++c.i;
        c.digits();
    }
    if (c.peek() == u'(') {
        Cursor u = c;
        ++u.i;
        if (u.digits() > 0 && u.peek() == u')') c.i = u.i + 1;
    }
    QString out = quantity.sliced(start, c.i - start).toString();
    out.replace(u',', QStringLiteral("{,}"));
    // The exponent part is optional as a whole: "2 eV" has none.
    Cursor e = c;
    e.blanks();
    if (const QChar marker = exponentMarker(e); !marker.isNull()) {
        e.blanks();
        const qsizetype from = e.i;
        if (e.signedInteger()) {
            out += marker == u'e' || marker == u'*' ? u"\\cdot" : u"\\times";
            out += cat({u" 10^{", quantity.sliced(from, e.i - from), u"}"});
            c = e;
        }
    }
    const QStringView rest = quantity.sliced(c.i).trimmed();
    if (!rest.isEmpty()) out += cat({u"\\,", unitsOrFraction(rest)});
    return out;
}

}  // namespace tovik::latex::pkg::mhchem
