#pragma once
// Draws single glyphs of the embedded math fonts by glyph id through Qt's text engine (QRawFont
// glyph runs), so that glyphs get the engine's rasteriser and glyph cache.
#include <QColor>
#include <QHash>
#include <QTransform>
#include <memory>

class QPainter;
class QRawFont;

namespace tovik::otf {
class MathFont;
}

namespace tovik::latex_ui {

class GlyphText {
  public:
    GlyphText();
    ~GlyphText();
    // Draws the glyph with the transform from font units (y up) to the canvas; false when the
    // engine cannot draw it exactly (a font it does not hold, a skewed or degenerate transform),
    // and the caller draws the outline instead.
    bool draw(QPainter& canvas, otf::MathFont& font, int glyph, const QTransform& placement, QColor color);
    // The raw fonts kept (one per font and pixel size, bounded).
    int cachedFonts() const { return int(_fonts.size()); }

    // Hands a face's bytes to the text engine once per process (true when the engine holds it);
    // each face it takes for the first time raises generation().
    static bool loadFace(otf::MathFont& font);
    // Rises whenever the text engine takes a new face: pictures recorded before may have drawn
    // that face's glyphs as outlines.
    static int generation();

  private:
    struct Key {
        const void* font;
        double pixelSize;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.font, k.pixelSize); }
    QRawFont* _fontFor(otf::MathFont& font, double pixelSize);
    QHash<Key, std::shared_ptr<QRawFont>> _fonts;
};

}  // namespace tovik::latex_ui
