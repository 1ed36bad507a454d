#pragma once
// A math font in em: per-glyph metrics, MATH constants, stretch constructions, math kerns, script
// variants and outlines; and the two embedded math fonts.
#include <QByteArray>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "kiv_latex/otf/glyph_path.h"
#include "kiv_latex/otf/math_table.h"
#include "kiv_latex/otf/opentype_font.h"

namespace tovik::otf {

// All values in em, exact quotients.
struct GlyphMetrics {
    double advance = 0, height = 0, depth = 0, inkLeft = 0, inkRight = 0, italicCorrection = 0, topAccent = 0;
};

struct StretchPart {
    int glyph = 0;
    double startConnector = 0, endConnector = 0, fullAdvance = 0;
    bool extender = false;
};

struct StretchInfo {
    std::vector<std::pair<int, double>> variants;  // glyph, advance in em
    std::vector<StretchPart> parts;
    double italicCorrection = 0;
};

class MathFont : public std::enable_shared_from_this<MathFont> {
  public:
    // Throws FontFormatException when the font has no MATH table.
    static std::shared_ptr<MathFont> create(std::shared_ptr<OpenTypeFont> font);
    static std::shared_ptr<MathFont> fromBytes(QByteArray bytes, const AxisValues& variations = {});
    // The embedded fonts, each parsed on its first read and kept; a failed read is tried again.
    static std::shared_ptr<MathFont> latinModern();
    static std::shared_ptr<MathFont> stixTwo();

    std::shared_ptr<MathFont> instance(const AxisValues& variations);

    OpenTypeFont& font() const { return *_font; }
    const std::shared_ptr<OpenTypeFont>& fontPointer() const { return _font; }
    MathTable& math() const { return *_math; }
    double unitsPerEm() const { return _em; }
    double em(double units) const { return units / _em; }

    int glyph(qint64 codePoint) { return _font->glyphForCodePoint(codePoint); }
    const GlyphMetrics& metrics(int glyph);
    GlyphPath outline(int glyph) { return _font->outline(glyph); }
    // Percentages as fractions (70 gives 0.7), every other constant in em.
    double constant(MathConstant c) const;
    // Throws ArgumentError for a name that is not a constant.
    double constant(QStringView name) const;
    double xHeight();
    double minConnectorOverlap();
    // The glyph's construction, none without one; made on the first request and kept with the font.
    const StretchInfo* verticalStretch(int glyph);
    const StretchInfo* horizontalStretch(int glyph);
    // height in em; 0 without kern data.
    double kernAt(int glyph, MathKernCorner corner, double height);
    // The "ssty" alternate for script level 1 or 2; the glyph itself without one.
    int scriptVariant(int glyph, int level);
    AxisValueList variations() { return _font->variations(); }

  private:
    MathFont(std::shared_ptr<OpenTypeFont> font, std::shared_ptr<MathTable> math,
             std::shared_ptr<MathFont> base);
    GlyphMetrics measure(int glyph);
    std::optional<StretchInfo> stretch(const GlyphConstruction* construction) const;
    const StretchInfo* kept(std::unordered_map<int, std::optional<StretchInfo>>& made, int glyph,
                            bool vertical);

    std::shared_ptr<OpenTypeFont> _font;
    std::shared_ptr<MathTable> _math;
    double _em;
    std::shared_ptr<MathFont> _base;
    std::unordered_map<const OpenTypeFont*, std::weak_ptr<MathFont>> _instances;
    std::unordered_map<int, GlyphMetrics> _metrics;
    // The last metrics looked up, by the glyph's low bits (the map's nodes never move).
    static constexpr size_t kRecentMetrics = 256;
    std::array<std::pair<int, const GlyphMetrics*>, kRecentMetrics> _recentMetrics{};
    std::optional<double> _xHeight, _minConnectorOverlap;
    // Delimiters and arrows ask for the same few constructions again and again.
    std::unordered_map<int, std::optional<StretchInfo>> _verticalStretch, _horizontalStretch;
    // The "ssty" alternates, read once: every glyph of a script is looked up in them.
    std::optional<std::unordered_map<int, std::vector<int>>> _ssty;
};

// The complete embedded font files, read in place.
QByteArray latinModernMathBytes();
QByteArray stixTwoMathBytes();

}  // namespace tovik::otf
