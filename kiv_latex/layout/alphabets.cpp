/*
 * Turns a character and a math variant into the code point of its styled letter, and picks the
 * variant from an alphabet command or, without a known one, from the character alone. Picking and
 * mapping are separate steps: variantFor or defaultVariant gives a variant, and styledCodePoint
 * then takes it with the same character. Both steps rest on greekIndex, whose numbers follow the
 * order of the Greek letters inside each styled alphabet, so a run's start plus the index is the
 * code point. The only state is the command table, built on the first variantFor call and just
 * read afterwards.
 */
#include "kiv_latex/layout/alphabets.h"

#include <QHash>

namespace tovik::latex::layout {

QString mathVariantName(MathVariant v) {
    // Indexed by the enumerator's value, so the order must match MathVariant exactly: doubleStruck
    // is 4 and finds the fifth name. A new enumerator needs its name at the same position.
    static const char* const kNames[] = {
        "normal",     "bold",           "italic",   "boldItalic", "doubleStruck", "doubleStruckItalic",
        "fraktur",    "boldFraktur",    "script",   "boldScript", "sans",         "sansBold",
        "sansItalic", "sansBoldItalic", "monospace"};
    return QStringLiteral("MathVariant.") + QLatin1String(kNames[int(v)]);
}

// The numbers run 0 to 24 for capitals, 25 for nabla, 26 to 50 for small letters and 51 to 57 for
// the variant symbols. Callers compare against 26 to tell capitals from the rest, so the numbering
// cannot be rearranged freely.
int greekIndex(char32_t c) {
    if (c >= 0x0391 && c <= 0x03A1) return int(c - 0x0391);
    // The plain block has no letter at U+03A2, between rho and sigma; the styled alphabets put the
    // capital theta symbol in that slot, 17. U+03A2 itself falls through to -1.
    if (c == 0x03F4) return 17;
    if (c >= 0x03A3 && c <= 0x03A9) return int(c - 0x03A3) + 18;
    if (c == 0x2207) return 25;
    // Final sigma is inside this range: U+03C2 gives 17 + 26 = 43.
    if (c >= 0x03B1 && c <= 0x03C9) return int(c - 0x03B1) + 26;
    // These symbols are scattered over the plain blocks, so their places after small omega are
    // listed one by one.
    switch (c) {
        case 0x2202:
            return 51;
        case 0x03F5:
            return 52;
        case 0x03D1:
            return 53;
        case 0x03F0:
            return 54;
        case 0x03D5:
            return 55;
        case 0x03F1:
            return 56;
        case 0x03D6:
            return 57;
        default:
            return -1;
    }
}

namespace {

// First code points of a variant's runs. The Latin run holds 26 capitals and then 26 small
// letters, the Greek one follows greekIndex, the digit one goes from 0 to 9.
struct Starts {
    char32_t latin = 0, greek = 0, digit = 0;  // 0: none
};

Starts startsOf(MathVariant v) {
    switch (v) {
        case MathVariant::bold:
            return {0x1D400, 0x1D6A8, 0x1D7CE};
        case MathVariant::italic:
            return {0x1D434, 0x1D6E2, 0};
        // Unicode has no slanted digits, so the italic forms borrow an upright run: bold's here,
        // plain sans for sansItalic.
        case MathVariant::boldItalic:
            return {0x1D468, 0x1D71C, 0x1D7CE};
        case MathVariant::script:
            return {0x1D49C, 0, 0};
        case MathVariant::boldScript:
            return {0x1D4D0, 0, 0};
        case MathVariant::fraktur:
            return {0x1D504, 0, 0};
        case MathVariant::doubleStruck:
            return {0x1D538, 0, 0x1D7D8};
        case MathVariant::boldFraktur:
            return {0x1D56C, 0, 0};
        case MathVariant::sans:
            return {0x1D5A0, 0, 0x1D7E2};
        case MathVariant::sansBold:
            return {0x1D5D4, 0x1D756, 0x1D7EC};
        case MathVariant::sansItalic:
            return {0x1D608, 0, 0x1D7E2};
        case MathVariant::sansBoldItalic:
            return {0x1D63C, 0x1D790, 0x1D7EC};
        case MathVariant::monospace:
            return {0x1D670, 0, 0x1D7F6};
        // Reached by normal and doubleStruckItalic. The latter has no run of its own; its few
        // letters come from hole().
        default:
            return {};
    }
}

// The letters Unicode keeps in the Letterlike Symbols block.
char32_t hole(MathVariant v, char32_t c) {
    // Returns 0 when the letter sits in its regular run. Without this check italic h would become
    // 0x1D434 + 26 + 7 = 0x1D455, a reserved code point with no character.
    switch (v) {
        case MathVariant::italic:
            return c == 'h' ? 0x210E : 0;
        case MathVariant::script:
            switch (c) {
                case 'B':
                    return 0x212C;
                case 'E':
                    return 0x2130;
                case 'F':
                    return 0x2131;
                case 'H':
                    return 0x210B;
                case 'I':
                    return 0x2110;
                case 'L':
                    return 0x2112;
                case 'M':
                    return 0x2133;
                case 'R':
                    return 0x211B;
                case 'e':
                    return 0x212F;
                case 'g':
                    return 0x210A;
                case 'o':
                    return 0x2134;
                default:
                    return 0;
            }
        case MathVariant::fraktur:
            switch (c) {
                case 'C':
                    return 0x212D;
                case 'H':
                    return 0x210C;
                case 'I':
                    return 0x2111;
                case 'R':
                    return 0x211C;
                case 'Z':
                    return 0x2128;
                default:
                    return 0;
            }
        case MathVariant::doubleStruck:
            switch (c) {
                case 'C':
                    return 0x2102;
                case 'H':
                    return 0x210D;
                case 'N':
                    return 0x2115;
                case 'P':
                    return 0x2119;
                case 'Q':
                    return 0x211A;
                case 'R':
                    return 0x211D;
                case 'Z':
                    return 0x2124;
                default:
                    return 0;
            }
        case MathVariant::doubleStruckItalic:
            switch (c) {
                case 'D':
                    return 0x2145;
                case 'd':
                    return 0x2146;
                case 'e':
                    return 0x2147;
                case 'i':
                    return 0x2148;
                case 'j':
                    return 0x2149;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

bool isLatin(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// A character that the variant has no form for comes back unchanged, so callers may pass
// punctuation or operators too.
char32_t styledCodePoint(char32_t c, MathVariant v) {
    if (v == MathVariant::normal) return c;
    const Starts s = startsOf(v);
    if (isLatin(c)) {
        // Must come before the run arithmetic, which would land on the reserved gaps, and before
        // the test for a missing run, which would drop the doubleStruckItalic letters.
        if (char32_t h = hole(v, c)) return h;
        if (!s.latin) return c;
        // Small letters follow the 26 capitals: bold b is 0x1D400 + 26 + 1 = 0x1D41B.
        return c <= 'Z' ? s.latin + (c - 'A') : s.latin + 26 + (c - 'a');
    }
    if (c >= '0' && c <= '9') return s.digit ? s.digit + (c - '0') : c;
    // Dotless i and j have styled forms in italic alone; under other variants they reach the end
    // and stay as they are.
    if (v == MathVariant::italic && c == 0x0131) return 0x1D6A4;
    if (v == MathVariant::italic && c == 0x0237) return 0x1D6A5;
    const int g = greekIndex(c);
    // Bold alpha is 0x1D6A8 + 26 = 0x1D6C2.
    if (g >= 0 && s.greek) return s.greek + char32_t(g);
    return c;
}

MathVariant defaultVariant(char32_t c) {
    if (isLatin(c) || c == 0x0131 || c == 0x0237) return MathVariant::italic;
    const int g = greekIndex(c);
    // Small Greek letters and the variant symbols slant, while capitals and nabla (0 to 25) stay
    // upright, as in TeX's defaults.
    if (g >= 26) return MathVariant::italic;
    return MathVariant::normal;
}

MathVariant variantFor(QStringView name, char32_t c) {
    // How an entry picks its variant: fixed gives the entry's own whatever the character, the
    // other rules look at the character first.
    enum Rule : quint8 { fixed, boldsymbol, bbit, sf, sfup };
    struct Entry {
        Rule rule;
        MathVariant variant;
    };
    // Keyed by views of the literals (which live as long as the program): a lookup makes no string.
    static const QHash<QStringView, Entry> table = [] {
        QHash<QStringView, Entry> t;
        auto put = [&t](std::initializer_list<QStringView> names, Entry e) {
            for (QStringView n : names) t.insert(n, e);
        };
        put({u"mathrm", u"mathup", u"textrm", u"textup", u"symup", u"symrm", u"symliteral"},
            {fixed, MathVariant::normal});
        put({u"mathit", u"symit"}, {fixed, MathVariant::italic});
        put({u"mathbf", u"mathbfup", u"symbf", u"symbfup"}, {fixed, MathVariant::bold});
        put({u"mathbfit", u"symbfit"}, {fixed, MathVariant::boldItalic});
        put({u"boldsymbol", u"bm"}, {boldsymbol, MathVariant::bold});
        put({u"mathcal", u"mathscr", u"symcal", u"symscr"}, {fixed, MathVariant::script});
        put({u"mathbfcal", u"mathbfscr", u"symbfcal", u"symbfscr"}, {fixed, MathVariant::boldScript});
        put({u"mathfrak", u"symfrak"}, {fixed, MathVariant::fraktur});
        put({u"mathbffrak", u"symbffrak"}, {fixed, MathVariant::boldFraktur});
        put({u"mathbb", u"symbb"}, {fixed, MathVariant::doubleStruck});
        put({u"mathbbit", u"symbbit"}, {bbit, MathVariant::doubleStruckItalic});
        put({u"mathsf"}, {sf, MathVariant::sans});
        put({u"mathsfup", u"symsf", u"symsfup"}, {sfup, MathVariant::sans});
        put({u"mathsfit", u"symsfit"}, {fixed, MathVariant::sansItalic});
        put({u"mathbfsf", u"mathbfsfup", u"symbfsf", u"symbfsfup"}, {fixed, MathVariant::sansBold});
        put({u"mathbfsfit", u"symbfsfit"}, {fixed, MathVariant::sansBoldItalic});
        put({u"mathtt", u"symtt"}, {fixed, MathVariant::monospace});
        return t;
    }();
    const auto it = table.constFind(name);
    // An unknown command is no error: the character is styled as if no command were given.
    if (it == table.cend()) return defaultVariant(c);
    const int g = greekIndex(c);
    switch (it->rule) {
        case fixed:
            // The character may lack a form in this variant, as a digit under mathcal does;
            // styledCodePoint then leaves it plain.
            return it->variant;
        case boldsymbol:
            // Digits, Greek capitals and nabla are upright by default and stay so in bold;
            // everything else takes the slanted bold.
            return (c >= '0' && c <= '9') || (g >= 0 && g < 26) ? MathVariant::bold : MathVariant::boldItalic;
        case bbit:
            return c == 'D' || c == 'd' || c == 'e' || c == 'i' || c == 'j' ? MathVariant::doubleStruckItalic
                                                                            : defaultVariant(c);
        case sf:
            // Sans Greek exists only in bold, so a plain sans variant would leave the Greek letter
            // unstyled.
            return g >= 0 ? MathVariant::sansBold : MathVariant::sans;
        case sfup:
            return g >= 0 ? defaultVariant(c) : MathVariant::sans;
    }
    return defaultVariant(c);
}

}  // namespace tovik::latex::layout
