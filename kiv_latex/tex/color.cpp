/*
 * Turns colour text into 32-bit ARGB values using two name tables, hexadecimal parsing and the
 * mixing and model syntax of xcolor. parseColor sends text with mixing marks to colorExpression
 * and the rest to plainColor, which colorExpression also uses for each operand. parseModelColor
 * reads numeric components itself and hands the named model back to parseColor. Malformed input
 * gives an empty optional, not a fallback colour. The name tables become hashes on first use and
 * are only read after that.
 */
#include "kiv_latex/tex/color.h"

#include <QHash>
#include <cmath>

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// The dvips colour names of xcolor, converted from their CMYK definitions.
const std::pair<const char*, quint32> kDvips[] = {
    {"GreenYellow", 0xD9FF4F},
    {"Yellow", 0xFFFF00},
    {"Goldenrod", 0xFFE629},
    {"Dandelion", 0xFFB529},
    {"Apricot", 0xFFAD7A},
    {"Peach", 0xFF804D},
    {"Melon", 0xFF8A80},
    {"YellowOrange", 0xFF9400},
    {"Orange", 0xFF6321},
    {"BurntOrange", 0xFF7D00},
    {"Bittersweet", 0xC20300},
    {"RedOrange", 0xFF3B21},
    {"Mahogany", 0xA60000},
    {"Maroon", 0xAD0000},
    {"BrickRed", 0xB80000},
    {"Red", 0xFF0000},
    {"OrangeRed", 0xFF0080},
    {"RubineRed", 0xFF00DE},
    {"WildStrawberry", 0xFF0A9C},
    {"Salmon", 0xFF789E},
    {"CarnationPink", 0xFF5EFF},
    {"Magenta", 0xFF00FF},
    {"VioletRed", 0xFF30FF},
    {"Rhodamine", 0xFF2EFF},
    {"Mulberry", 0xA314FA},
    {"RedViolet", 0x9600A8},
    {"Fuchsia", 0x7303EB},
    {"Lavender", 0xFF85FF},
    {"Thistle", 0xE069FF},
    {"Orchid", 0xAD5CFF},
    {"DarkOrchid", 0x9933CC},
    {"Purple", 0x8C24FF},
    {"Plum", 0x8000FF},
    {"Violet", 0x361FFF},
    {"RoyalPurple", 0x4019FF},
    {"BlueViolet", 0x190DF5},
    {"Periwinkle", 0x6E73FF},
    {"CadetBlue", 0x616EC4},
    {"CornflowerBlue", 0x59DEFF},
    {"MidnightBlue", 0x007091},
    {"NavyBlue", 0x0F75FF},
    {"RoyalBlue", 0x0080FF},
    {"Blue", 0x0000FF},
    {"Cerulean", 0x0FE3FF},
    {"Cyan", 0x00FFFF},
    {"ProcessBlue", 0x0AFFFF},
    {"SkyBlue", 0x61FFE0},
    {"Turquoise", 0x26FFCC},
    {"TealBlue", 0x1FFAA3},
    {"Aquamarine", 0x2EFFB2},
    {"BlueGreen", 0x26FFAB},
    {"Emerald", 0x00FF80},
    {"JungleGreen", 0x03FF7A},
    {"SeaGreen", 0x4FFF80},
    {"Green", 0x00FF00},
    {"ForestGreen", 0x00E000},
    {"PineGreen", 0x00BF29},
    {"LimeGreen", 0x80FF00},
    {"YellowGreen", 0x8FFF42},
    {"SpringGreen", 0xBDFF3D},
    {"OliveGreen", 0x009900},
    {"RawSienna", 0x8C0000},
    {"Sepia", 0x4D0000},
    {"Brown", 0x660000},
    {"Tan", 0xDB9470},
    {"Gray", 0x808080},
    {"Black", 0x000000},
    {"White", 0xFFFFFF},
};
// CSS Color Module Level 4.
const std::pair<const char*, quint32> kCss[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

// Keys keep the capitals of the table, so a lookup must match case exactly. The static is
// initialised once, even when several threads make the first call.
const QHash<QString, quint32>& dvips() {
    static const QHash<QString, quint32> m = [] {
        QHash<QString, quint32> r;
        for (const auto& [n, v] : kDvips) r.insert(QString::fromLatin1(n), v);
        return r;
    }();
    return m;
}

// The keys are lower case; a caller that wants case-insensitive matching has to fold the name
// first, as plainColor does.
const QHash<QString, quint32>& css() {
    static const QHash<QString, quint32> m = [] {
        QHash<QString, quint32> r;
        for (const auto& [n, v] : kCss) r.insert(QString::fromLatin1(n), v);
        return r;
    }();
    return m;
}

// Halves move away from zero: 127.5 gives 128 and -2.5 gives -3.
int roundHalfAway(double v) {
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// A plain decimal number: no NaN, no Infinity, no exponent.
std::optional<double> number(const QString& raw) {
    const QString s = raw.trimmed();
    if (s.isEmpty()) return std::nullopt;
    int i = 0;
    // One leading sign is allowed; a second one fails in the loop below.
    if (s[0] == u'-' || s[0] == u'+') ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= u'0' && s[i] <= u'9')
            digits = true;
        else if (s[i] == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // Rejects a lone sign or point, while "5." and ".5" pass because one digit is enough.
    if (!digits) return std::nullopt;
    return s.toDouble();
}

// Accepts 3, 6 or 8 hexadecimal digits, with or without a leading #. Eight digits carry alpha
// last, the order LatexColor::toString writes.
std::optional<LatexColor> hexColor(QString s) {
    if (s.startsWith(u'#')) s = s.mid(1);
    if (s.size() != 3 && s.size() != 6 && s.size() != 8) return std::nullopt;
    for (QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f')) return std::nullopt;
    // The short form doubles each digit: "f80" becomes "ff8800".
    if (s.size() == 3) s = QString() + s[0] + s[0] + s[1] + s[1] + s[2] + s[2];
    const quint32 v = s.toUInt(nullptr, 16);
    if (s.size() == 6) return LatexColor::rgb(v);
    // Moves alpha from the low byte to the top one: 0x11223380 becomes 0x80112233.
    return LatexColor{((v & 0xFF) << 24) | (v >> 8)};
}

// The order of lookups decides clashes: the caller's own colours win, then dvips names, then CSS
// names. "Green" is therefore the dvips 00FF00, while "green" and "GREEN" miss that table and give
// the CSS 008000. Hexadecimal digits are tried last.
std::optional<LatexColor> plainColor(const QString& name, const DefinedColorFn& defined) {
    if (defined)
        if (auto c = defined(name)) return c;
    if (auto it = dvips().constFind(name); it != dvips().cend()) return LatexColor::rgb(*it);
    if (auto it = css().constFind(name.toLower()); it != css().cend()) return LatexColor::rgb(*it);
    return hexColor(name);
}

// Evaluates strictly from left to right, each mix becoming the left operand of the next. One
// unknown colour or bad percentage rejects the whole expression.
std::optional<LatexColor> colorExpression(QString text, const DefinedColorFn& defined) {
    bool complement = false;
    // Each leading minus flips the flag, so two of them cancel out.
    while (text.startsWith(u'-')) {
        text = text.mid(1).trimmed();
        complement = !complement;
    }
    // Even positions hold colours and odd ones percentages: "red!30!blue!50" gives red, 30, blue,
    // 50. split returns at least one part, so parts[0] exists.
    QStringList parts = text.split(u'!');
    for (QString& p : parts) p = p.trimmed();
    auto current = plainColor(parts[0], defined);
    if (!current) return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const auto p = number(parts[i]);
        // The range check keeps each mixed channel within 0 to 255; a larger value would spill
        // into the neighbouring byte when shifted below.
        if (!p || *p < 0 || *p > 100) return std::nullopt;
        // A percentage with no colour after it mixes with white, so "blue!25" means 25% blue and
        // 75% white.
        std::optional<LatexColor> other =
            i + 1 < parts.size() ? plainColor(parts[i + 1], defined) : LatexColor::rgb(0xFFFFFF);
        if (!other) return std::nullopt;
        const double f = *p / 100;
        quint32 out = 0;
        // Mixes all four bytes, alpha included. For "blue!25" red and green are 0 * 0.25 + 255 *
        // 0.75 = 191.25, rounded to 191, and blue stays 255, giving BFBFFF.
        for (int shift = 0; shift < 32; shift += 8) {
            const double a = (current->argb >> shift) & 0xFF, b = (other->argb >> shift) & 0xFF;
            out |= quint32(roundHalfAway(a * f + b * (1 - f))) << shift;
        }
        current = LatexColor{out};
    }
    // The complement is taken after all mixing and leaves alpha alone: "-red!50" first mixes to
    // FF8080, then inverts to 007F7F.
    if (complement) current->argb = (current->argb & 0xFF000000u) | (~current->argb & 0xFFFFFFu);
    return current;
}

}  // namespace

// Masking off alpha and padding to six digits keeps leading zeros, so opaque blue prints as
// "#0000ff". 0x80112233 prints as "#11223380", which hexColor reads back to the same value.
QString LatexColor::toString() const {
    QString s = QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QChar(u'0'));
    if (alpha() != 255) s += QStringLiteral("%1").arg(alpha(), 2, 16, QChar(u'0'));
    return s;
}

int dvipsColorCount() {
    return int(dvips().size());
}
int cssColorCount() {
    return int(css().size());
}

// Does not fold case, unlike the CSS step of plainColor: "Red" finds nothing here.
std::optional<LatexColor> cssColor(const QString& name) {
    auto it = css().constFind(name);
    return it == css().cend() ? std::nullopt : std::optional<LatexColor>(LatexColor::rgb(*it));
}

// An exclamation mark anywhere or a leading minus selects the expression parser, so a caller's
// colour whose name contains "!" is never looked up whole.
std::optional<LatexColor> parseColor(const QString& raw, const DefinedColorFn& defined) {
    const QString text = raw.trimmed();
    if (text.contains(u'!') || text.startsWith(u'-')) return colorExpression(text, defined);
    return plainColor(text, defined);
}

std::optional<LatexColor> parseModelColor(const QString& rawModel, const QString& rawValues,
                                          const DefinedColorFn& defined) {
    QString model = rawModel, values = rawValues;
    // Of several models separated by slashes only the first is used, with the first group of
    // values: "rgb/cmyk" with "1,0,0/0,1,1,0" reads as rgb 1,0,0. Values without a slash are taken
    // whole.
    if (model.contains(u'/')) {
        model = model.section(u'/', 0, 0).trimmed();
        if (values.contains(u'/')) values = values.section(u'/', 0, 0);
    }
    // Goes through parseColor, so mixing expressions and the caller's own colours work here too.
    // It must come before the split at commas, which only suits numeric models.
    if (model == "named"_L1) return parseColor(values, defined);
    QStringList v = values.split(u',');
    for (QString& s : v) s = s.trimmed();
    // Reads exactly count components, each from 0 to 1; a wrong count or one bad component fails
    // the whole colour.
    auto unit = [&](int count) -> std::optional<std::vector<double>> {
        if (v.size() != count) return std::nullopt;
        std::vector<double> out;
        for (const QString& s : v) {
            auto n = number(s);
            if (!n || *n < 0 || *n > 1) return std::nullopt;
            out.push_back(*n);
        }
        return out;
    };
    // Scales 0 to 1 onto 0 to 255, so 0.5 gives 127.5 and then 128.
    auto channel = [](double x) { return quint32(roundHalfAway(x * 255)); };
    // Model names are case-sensitive: this one takes fractions, while "RGB" below takes integers
    // up to 255.
    if (model == "rgb"_L1) {
        auto n = unit(3);
        if (!n) return std::nullopt;
        return LatexColor::rgb(channel((*n)[0]) << 16 | channel((*n)[1]) << 8 | channel((*n)[2]));
    }
    if (model == "RGB"_L1) {
        if (v.size() != 3) return std::nullopt;
        quint32 out = 0;
        for (const QString& s : v) {
            bool ok = false;
            const int n = s.toInt(&ok);
            if (!ok || n < 0 || n > 255 || s.contains(u'.')) return std::nullopt;
            // Shifts earlier channels up by a byte for each new one: 255,128,0 builds FF, FF80,
            // then FF8000.
            out = out << 8 | quint32(n);
        }
        return LatexColor::rgb(out);
    }
    if (model == "HTML"_L1) {
        const QString h = values.trimmed();
        // Stricter than hexColor, which would also take a #, three digits or an alpha pair; with
        // six digits the result is opaque.
        if (h.size() != 6 || h.startsWith(u'#')) return std::nullopt;
        return hexColor(h);
    }
    if (model == "gray"_L1) {
        auto n = unit(1);
        if (!n) return std::nullopt;
        const quint32 g = channel((*n)[0]);
        return LatexColor::rgb(g << 16 | g << 8 | g);
    }
    if (model == "cmyk"_L1) {
        auto n = unit(4);
        if (!n) return std::nullopt;
        const double k = (*n)[3];
        // Black is added to each ink and the sum capped at 1, so a channel cannot go below 0. For
        // 0,0.5,1,0.25 the sums are 0.25, 0.75 and 1, giving BF4000.
        auto c = [&](double x) { return channel(1 - std::min(1.0, x + k)); };
        return LatexColor::rgb(c((*n)[0]) << 16 | c((*n)[1]) << 8 | c((*n)[2]));
    }
    return std::nullopt;
}

}  // namespace tovik::latex
