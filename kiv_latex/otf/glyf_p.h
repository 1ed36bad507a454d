#pragma once
// TrueType glyf/loca outlines: simple and composite glyphs, phantom points and glyph variations.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kiv_latex/otf/font_reader.h"
#include "kiv_latex/otf/glyph_path.h"

namespace tovik::otf {

class GlyphVariations;
class OpsBudget;

class GlyfOutlines {
  public:
    // Unvaried (advance width, left side bearing) of a glyph.
    using Metrics = std::function<std::pair<int, int>(int)>;

    GlyfOutlines(const FontReader& reader, qint64 glyf, int glyphCount, qint64 loca, bool longOffsets,
                 Metrics metrics, std::shared_ptr<GlyphVariations> variations);

    GlyphPath outline(int glyph);
    // The advance from the varied phantom points; none without variations or for a bad glyph id.
    std::optional<double> advance(int glyph);

  private:
    struct Transform {
        double xx = 1, yx = 0, xy = 0, yy = 1, dx = 0, dy = 0;
    };
    struct Component {
        int glyph;
        Transform transform;
        bool xyValues;
    };
    struct Points {
        std::vector<double> xs, ys;
        std::vector<quint8> flags;
        std::vector<int> ends;
    };

    void append(int glyph, std::vector<PathCommand>& commands, const Transform& t, int depth,
                OpsBudget& budget);
    std::pair<qint64, qint64> range(int glyph) const;
    Points simplePoints(int glyph, qint64 position, int contours, OpsBudget& budget);
    void contour(qint64 first, qint64 last, const Points& pts, std::vector<PathCommand>& commands,
                 const Transform& t) const;
    std::vector<Component> components(qint64 position) const;
    void withPhantoms(int glyph, std::optional<qint64> position, std::vector<double>& xs,
                      std::vector<double>& ys) const;
    void varyComponents(int glyph, qint64 position, std::vector<Component>& parts);

    const FontReader& _reader;
    qint64 _glyfOffset, _locaOffset;
    int _glyphCount;
    bool _longOffsets;
    Metrics _metrics;
    std::shared_ptr<GlyphVariations> _variations;
    int _visits = 0;
    std::vector<int> _expanding;
};

}  // namespace tovik::otf
