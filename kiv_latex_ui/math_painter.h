#pragma once
// Draws the display items of a laid-out formula: glyphs through the text engine from the embedded
// math fonts where it can, else as outlines batched per font, colour and flip; rules snapped to
// device pixels; text runs from the paragraph shaper.
#include <QColor>
#include <QHash>
#include <QPointF>
#include <memory>

#include "kiv_latex/layout/items.h"

class QPainter;
class QPainterPath;
class QTextLayout;

namespace tovik::otf {
class MathFont;
}

namespace tovik::latex_ui {

class ParagraphTextShaper;
class GlyphText;

class MathPainter {
  public:
    explicit MathPainter(std::shared_ptr<ParagraphTextShaper> shaper);
    ~MathPainter();

    void paint(QPainter& canvas, QPointF origin, const latex::layout::Items& items, QColor color,
               double devicePixelRatio, double embolden, double fontSize);

    const std::shared_ptr<ParagraphTextShaper>& shaper() const { return _shaper; }
    // Glyphs drawn through the text engine rather than as outlines (off: every glyph an outline).
    void setGlyphRoute(bool on) { _glyphRoute = on; }
    bool glyphRoute() const { return _glyphRoute; }

    // A glyph's outline in font units, y up; converted once per font and glyph.
    static const QPainterPath& glyphPath(otf::MathFont& font, int glyph);
    static QPainterPath toCanvasPath(const latex::layout::PathCommands& commands);
    static latex::layout::PathCommand scaled(const latex::layout::PathCommand& c, double factor);
    // Rises whenever the fonts the text engine draws from change; part of recorded pictures' keys.
    static int fontGeneration();
    // Whether item i is a piece of a glyph assembly with a neighbour of the same assembly.
    static bool assemblyPart(const latex::layout::Items& items, size_t i);
    // Hands the primary math font (or the given one) to the text engine ahead of the first paint.
    static bool preloadFont(otf::MathFont* font = nullptr);

  private:
    struct RunKey {
        QString text;
        latex::layout::TextFont font;
        QRgb color;
        int rtl;  // -1 none, 0, 1
        friend bool operator==(const RunKey&, const RunKey&) = default;
    };
    friend size_t qHash(const RunKey& k, size_t seed) {
        return qHashMulti(seed, k.text, k.font, k.color, k.rtl);
    }
    void drawText(QPainter& canvas, QPointF origin, const latex::layout::TextItem& t, QColor color,
                  double fontSize);

    std::shared_ptr<ParagraphTextShaper> _shaper;
    std::unique_ptr<GlyphText> _glyphs;
    QHash<RunKey, std::shared_ptr<QTextLayout>> _runs;
    bool _glyphRoute = true;
};

}  // namespace tovik::latex_ui
