#pragma once
// Glyph outlines in font design units, y up, origin on the baseline, with their exact ink bounds.
#include <QString>
#include <memory>
#include <vector>

namespace tovik::otf {

enum class PathVerb : quint8 { MoveTo, LineTo, QuadTo, CubicTo, ClosePath };

// One command of an outline. MoveTo and LineTo use (x, y); QuadTo (x1, y1, x, y); CubicTo all six.
struct PathCommand {
    PathVerb verb = PathVerb::ClosePath;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;

    static PathCommand moveTo(double x, double y) { return {PathVerb::MoveTo, 0, 0, 0, 0, x, y}; }
    static PathCommand lineTo(double x, double y) { return {PathVerb::LineTo, 0, 0, 0, 0, x, y}; }
    static PathCommand quadTo(double x1, double y1, double x, double y) {
        return {PathVerb::QuadTo, x1, y1, 0, 0, x, y};
    }
    static PathCommand cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
        return {PathVerb::CubicTo, x1, y1, x2, y2, x, y};
    }
    static PathCommand closePath() { return {}; }

    // "M12.0,-3.5", "L…", "Q1.0,2.0 3.25,4.0", "C…", "Z".
    QString toString() const;
};

struct GlyphBounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool operator==(const GlyphBounds&) const = default;
    // "GlyphBounds(0.5, -10.0, 500.0, 700.25)".
    QString toString() const;
};

// An immutable outline; copies share one command list and one bounds cache.
class GlyphPath {
  public:
    GlyphPath();  // no commands
    explicit GlyphPath(std::vector<PathCommand> commands);

    const std::vector<PathCommand>& commands() const;
    bool isEmpty() const { return commands().empty(); }
    // Exact bounds: every on-curve point and every curve extremum; computed once.
    const GlyphBounds& bounds() const;
    // Whether both share the same underlying path object.
    bool isSameAs(const GlyphPath& other) const { return _d == other._d; }

    struct Data;

  private:
    std::shared_ptr<const Data> _d;
};

// Shortest decimal text that reads back to the same double; whole values keep one decimal place.
QString numberText(double value);

}  // namespace tovik::otf
