#pragma once

#include <QString>
#include <cmath>
#include <optional>

namespace tovik::latex {

enum class LengthUnit : quint8 { pt, mm, cm, inch, bp, pc, dd, cc, nd, nc, sp, px, em, ex, mu };

// The TeX name of a unit ("in" for inch), its size in points (NaN for em, ex, mu), and the unit
// whose name is exactly the text.
QString unitName(LengthUnit u);
double unitPoints(LengthUnit u);
std::optional<LengthUnit> parseUnit(QStringView text);
inline bool isRelative(LengthUnit u) {
    return u == LengthUnit::em || u == LengthUnit::ex || u == LengthUnit::mu;
}

// A length as written.
struct Dimension {
    double value = 0;
    LengthUnit unit = LengthUnit::pt;

    Dimension operator-() const { return {-value, unit}; }
    QString toString() const;
    friend bool operator==(const Dimension& a, const Dimension& b) {
        return a.value == b.value && a.unit == b.unit;
    }
    friend bool operator!=(const Dimension& a, const Dimension& b) { return !(a == b); }
};

// A length as a sum of absolute and font- or box-relative parts.
struct TexLength {
    std::optional<Dimension> dimension;  // as written, while it is a single written quantity
    double pt = 0, em = 0, ex = 0, mu = 0;
    double height = 0, depth = 0, width = 0;

    static TexLength of(LengthUnit unit, double value);
    static TexLength fromDimension(Dimension d) { return of(d.unit, d.value); }
    static TexLength points(double p) {
        TexLength l;
        l.pt = p;
        return l;
    }

    // pt + 10 em + 4.30554 ex + 10 mu / 18: the size at a 10 pt font.
    double sizeInPoints() const { return pt + 10 * em + 4.30554 * ex + 10 * mu / 18; }
    bool isZero() const { return sizeInPoints() == 0 && height == 0 && depth == 0 && width == 0; }
    TexLength scaled(double x) const;
    QString toTex() const;
    Dimension toDimension() const;

    friend TexLength operator+(const TexLength& a, const TexLength& b);
    friend bool operator==(const TexLength& a, const TexLength& b) {
        return a.pt == b.pt && a.em == b.em && a.ex == b.ex && a.mu == b.mu && a.height == b.height &&
               a.depth == b.depth && a.width == b.width;
    }
    friend bool operator!=(const TexLength& a, const TexLength& b) { return !(a == b); }
};

struct TexGlue {
    TexLength length;
    double stretch = 0;
    int stretchOrder = 0;  // 0 finite, 1 fil, 2 fill, 3 filll
    double shrink = 0;
    int shrinkOrder = 0;

    TexGlue scaled(double x) const;
    QString toTex(bool mu = false) const;
    friend TexGlue operator+(const TexGlue& a, const TexGlue& b);
    friend bool operator==(const TexGlue& a, const TexGlue& b) {
        return a.length == b.length && a.stretch == b.stretch && a.stretchOrder == b.stretchOrder &&
               a.shrink == b.shrink && a.shrinkOrder == b.shrinkOrder;
    }
    friend bool operator!=(const TexGlue& a, const TexGlue& b) { return !(a == b); }
};

// A TeX number: five decimals, trailing zeros removed but one digit kept ("12.0", "0.33333").
QString texNumber(double x);
// Shortest decimal that reads back as the same double, plain notation.
QString shortestDecimal(double x);
// Rounds half away from zero and saturates into qint64 (NaN gives 0): no undefined conversion.
qint64 roundToInt64(double x);
// Saturates into the TeX integer range.
qint64 clampTexInt(qint64 v);

// A length written as plain text: signs, a number, two unit letters; spaces allowed around.
std::optional<Dimension> parseDimension(QStringView text);

}  // namespace tovik::latex
