/*
 * Paints one math glyph as a Qt glyph run if its transform permits, and otherwise returns false
 * before touching the painter. The draw call turns the transform's scale into a pixel size and
 * asks the instance's own cache for a raw font of that size; a cache miss goes through the face
 * loading step first. Load results and the generation count sit in one static record shared by the
 * whole process without a lock, so calls must not run concurrently.
 */
#include "kiv_latex_ui/glyph_text.h"

#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>
#include <cmath>

#include "kiv_latex/otf/math_font.h"

namespace tovik::latex_ui {

namespace {
constexpr int kMaxFonts = 64;

// The file bytes of a font the engine can load: the embedded faces themselves, not instances.
QByteArray bytesOf(otf::MathFont& font) {
    // Faces are matched by address, so a font object other than these two shared ones gives empty
    // bytes.
    if (&font == otf::MathFont::latinModern().get()) return otf::latinModernMathBytes();
    if (&font == otf::MathFont::stixTwo().get()) return otf::stixTwoMathBytes();
    return {};
}
struct Faces {
    QHash<const void*, bool> loaded;  // face to whether the engine took it
    int generation = 0;
};
Faces& faces() {
    static Faces f;
    return f;
}
}  // namespace

bool GlyphText::loadFace(otf::MathFont& font) {
    Faces& f = faces();
    if (auto it = f.loaded.constFind(&font); it != f.loaded.constEnd()) return *it;
    const QByteArray bytes = bytesOf(font);
    const bool ok = !bytes.isEmpty() && QRawFont(bytes, 16, QFont::PreferNoHinting).isValid();
    // A refusal is stored as well, so the bytes are tried once per face.
    f.loaded.insert(&font, ok);
    if (ok) ++f.generation;
    return ok;
}

int GlyphText::generation() {
    return faces().generation;
}

GlyphText::GlyphText() = default;
GlyphText::~GlyphText() = default;

QRawFont* GlyphText::_fontFor(otf::MathFont& font, double pixelSize) {
    const Key key{&font, pixelSize};
    if (auto it = _fonts.constFind(key); it != _fonts.constEnd()) return it->get();
    if (!loadFace(font)) return nullptr;
    const QByteArray bytes = bytesOf(font);
    if (bytes.isEmpty()) return nullptr;
    // A full cache is emptied as a whole, which frees the fonts behind pointers returned earlier:
    // use a result before the next call.
    if (_fonts.size() >= kMaxFonts) _fonts.clear();
    auto raw = std::make_shared<QRawFont>(bytes, pixelSize, QFont::PreferNoHinting);
    if (!raw->isValid()) return nullptr;
    _fonts.insert(key, raw);
    return raw.get();
}

bool GlyphText::draw(QPainter& canvas, otf::MathFont& font, int glyph, const QTransform& p, QColor color) {
    // Only a uniform scale with y flipped (and perhaps x mirrored) maps onto a glyph run.
    if (p.m12() != 0 || p.m21() != 0) return false;
    const double sx = p.m11(), sy = -p.m22();
    // The negated test also rejects NaN.
    if (!(sy > 0) || std::abs(std::abs(sx) - sy) > 1e-9 * sy) return false;
    // With 1000 units per em and sy = 0.02 the font is made at 20 pixels.
    const double pixelSize = sy * font.unitsPerEm();
    if (!(pixelSize > 0.05) || pixelSize > 4096) return false;
    QRawFont* raw = _fontFor(font, pixelSize);
    if (!raw) return false;
    QGlyphRun run;
    run.setRawFont(*raw);
    run.setGlyphIndexes({quint32(glyph)});
    run.setPositions({QPointF(0, 0)});
    canvas.save();
    canvas.translate(p.dx(), p.dy());
    // Mirrored after the move to the glyph origin, so the glyph flips about that origin.
    if (sx < 0) canvas.scale(-1, 1);
    canvas.setPen(color);
    canvas.drawGlyphRun(QPointF(0, 0), run);
    canvas.restore();
    return true;
}

}  // namespace tovik::latex_ui
