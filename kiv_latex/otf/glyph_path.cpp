/*
 * Holds a glyph outline as a shared list of drawing commands, measures its tight bounding box and
 * formats the pieces as text. The first bounds() call sends the commands through computeBounds,
 * which gathers end points and the turning points inside curves, and leaves the answer in the Data
 * record that copies of the path share. Path and bounds text both go through numberText, so their
 * numbers look alike.
 */
#include "kiv_latex/otf/glyph_path.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace tovik::otf {

// NaN and the infinities are handled first because to_chars would write "nan" or "inf", which have
// neither '.' nor 'e' and would gain a ".0". A value of 12 comes out as "12" and becomes "12.0";
// 1e+20 has an exponent and stays as it is.
QString numberText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (!text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}

QString PathCommand::toString() const {
    switch (verb) {
        case PathVerb::MoveTo:
            return u'M' + numberText(x) + u',' + numberText(y);
        case PathVerb::LineTo:
            return u'L' + numberText(x) + u',' + numberText(y);
        case PathVerb::QuadTo:
            return u'Q' + numberText(x1) + u',' + numberText(y1) + u' ' + numberText(x) + u',' +
                   numberText(y);
        case PathVerb::CubicTo:
            return u'C' + numberText(x1) + u',' + numberText(y1) + u' ' + numberText(x2) + u',' +
                   numberText(y2) + u' ' + numberText(x) + u',' + numberText(y);
        case PathVerb::ClosePath:
            break;
    }
    return QStringLiteral("Z");
}

QString GlyphBounds::toString() const {
    return QStringLiteral("GlyphBounds(") + numberText(xMin) + QStringLiteral(", ") + numberText(yMin) +
           QStringLiteral(", ") + numberText(xMax) + QStringLiteral(", ") + numberText(yMax) + u')';
}

struct GlyphPath::Data {
    std::vector<PathCommand> commands;
    // Mutable so that bounds() can fill it through a pointer to const Data; the commands stay
    // fixed after construction, so the cached value needs no reset.
    mutable std::optional<GlyphBounds> bounds;
};

namespace {

// Default-built paths all point to this one record, so isSameAs() holds between them; a path built
// from an empty vector gets its own.
const std::shared_ptr<const GlyphPath::Data>& emptyData() {
    static const auto empty = std::make_shared<const GlyphPath::Data>();
    return empty;
}

struct BoundsAccumulator {
    // The box starts inside out, so the first included point sets all four sides.
    double xMin = std::numeric_limits<double>::infinity(), yMin = xMin;
    double xMax = -xMin, yMax = -xMin;
    void include(double px, double py) {
        xMin = std::min(xMin, px);
        xMax = std::max(xMax, px);
        yMin = std::min(yMin, py);
        yMax = std::max(yMax, py);
    }
};

// Finds where the derivative of one axis is zero. For 0, 10, 0 d is -20 and t is -10 / -20 = 0.5,
// where the curve peaks at 5. Roots at 0 or 1 are dropped because computeBounds includes the end
// points anyway.
int quadExtrema(double p0, double p1, double p2, double* out) {
    const double d = p0 - 2 * p1 + p2;
    if (d != 0) {
        const double t = (p0 - p1) / d;
        if (t > 0 && t < 1) {
            out[0] = t;
            return 1;
        }
    }
    return 0;
}

int cubicExtrema(double p0, double p1, double p2, double p3, double* out) {
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    int n = 0;
    // With almost no quadratic term the derivative is linear, and dividing by 2 * a would blow up.
    // For 0, 10, 10, 0 a is 0, b is -20 and c is 10, giving t = 0.5.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) {
            const double t = -c / b;
            if (t > 0 && t < 1) out[n++] = t;
        }
        return n;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return 0;
    const double root = std::sqrt(disc);
    const double t1 = (-b + root) / (2 * a), t2 = (-b - root) / (2 * a);
    if (t1 > 0 && t1 < 1) out[n++] = t1;
    if (t2 > 0 && t2 < 1) out[n++] = t2;
    return n;
}

GlyphBounds computeBounds(const std::vector<PathCommand>& commands) {
    BoundsAccumulator acc;
    double cx = 0, cy = 0;
    for (const PathCommand& c : commands) {
        switch (c.verb) {
            case PathVerb::MoveTo:
            case PathVerb::LineTo:
                acc.include(c.x, c.y);
                break;
            case PathVerb::QuadTo: {
                acc.include(c.x, c.y);
                double ts[2];
                int n = quadExtrema(cx, c.x1, c.x, ts);
                n += quadExtrema(cy, c.y1, c.y, ts + n);
                for (int i = 0; i < n; ++i) {
                    const double t = ts[i], u = 1 - t;
                    acc.include(u * u * cx + 2 * u * t * c.x1 + t * t * c.x,
                                u * u * cy + 2 * u * t * c.y1 + t * t * c.y);
                }
                break;
            }
            case PathVerb::CubicTo: {
                acc.include(c.x, c.y);
                double ts[4];
                int n = cubicExtrema(cx, c.x1, c.x2, c.x, ts);
                n += cubicExtrema(cy, c.y1, c.y2, c.y, ts + n);
                for (int i = 0; i < n; ++i) {
                    const double t = ts[i], u = 1 - t;
                    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                    acc.include(b0 * cx + b1 * c.x1 + b2 * c.x2 + b3 * c.x,
                                b0 * cy + b1 * c.y1 + b2 * c.y2 + b3 * c.y);
                }
                break;
            }
            case PathVerb::ClosePath:
                // ClosePath carries no point, so the current point must not be overwritten with
                // its zero coordinates.
                continue;
        }
        cx = c.x;
        cy = c.y;
    }
    // Still infinite means that no point was included, so an empty path gets all-zero bounds.
    if (acc.xMin == std::numeric_limits<double>::infinity()) return {};
    return {acc.xMin, acc.yMin, acc.xMax, acc.yMax};
}

}  // namespace

GlyphPath::GlyphPath() : _d(emptyData()) {}

GlyphPath::GlyphPath(std::vector<PathCommand> commands) {
    auto d = std::make_shared<Data>();
    d->commands = std::move(commands);
    _d = std::move(d);
}

const std::vector<PathCommand>& GlyphPath::commands() const {
    return _d->commands;
}

const GlyphBounds& GlyphPath::bounds() const {
    if (!_d->bounds) _d->bounds = computeBounds(_d->commands);
    return *_d->bounds;
}

}  // namespace tovik::otf
