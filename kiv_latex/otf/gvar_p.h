#pragma once
// gvar: point deltas of TrueType glyphs at an instance's coordinates, with inferred untouched points.
#include <optional>
#include <vector>

#include "kiv_latex/otf/font_reader.h"

namespace tovik::otf {

class GlyphVariations {
  public:
    GlyphVariations(const FontReader& reader, qint64 gvar, std::vector<double> coordinates);

    // Adds the glyph's deltas to xs and ys in place (points, then the four phantom points).
    // Empty contour ends: no inference (composites, glyphs without outline data).
    void apply(int glyph, std::vector<double>& xs, std::vector<double>& ys,
               const std::vector<int>& contourEnds);

  private:
    struct Header {
        qint64 axisCount, sharedTuples, glyphCount, data;
        bool longOffsets;
    };
    const Header& header();
    double scalar(qint64 peak, std::optional<qint64> start, std::optional<qint64> end);
    // Point numbers (nullopt: every point) and the position after them.
    std::pair<std::optional<std::vector<int>>, qint64> points(qint64 position) const;
    std::pair<std::vector<double>, qint64> deltas(qint64 position, qint64 count) const;

    FontReader _reader;
    qint64 _offset;
    std::vector<double> _coordinates;
    std::optional<Header> _header;
};

}  // namespace tovik::otf
