/*
 * Draws a laid-out formula item by item, turning item coordinates into canvas ones by multiplying
 * with the font size and adding the origin. Glyphs are offered to the text engine first; assembly
 * pieces, emboldened glyphs and those it declines are gathered as outlines in one path. That path
 * is flushed when font, colour or flip changes, before an item of another kind, and at the end.
 * Outlines come from a process-wide cache by font, text runs from a cache in the painter; neither
 * has a lock.
 */
#include "kiv_latex_ui/math_painter.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <cmath>
#include <unordered_map>

#include "kiv_latex/otf/math_font.h"
#include "kiv_latex_ui/glyph_text.h"
#include "kiv_latex_ui/paragraph_text_shaper.h"
#include "kiv_latex_ui/pixel_grid.h"
#include "kiv_latex_ui/third_party_notices.h"

namespace tovik::latex_ui {

using namespace tovik::latex::layout;

namespace {

constexpr double kMathPainterReferenceSize = 100;  // text runs are built at this size and scaled

QColor colorOf(const std::optional<latex::LatexColor>& own, QColor fallback) {
    // The value is read as 0xAARRGGBB. fromRgba() keeps its alpha, which constructing a QColor
    // straight from a QRgb would drop.
    if (!own) return fallback;
    return QColor::fromRgba(QRgb(own->argb));
}

// The cache is keyed by a raw address; the weak pointer tells whether the font there is still the
// one the paths came from, without keeping that font alive.
struct FontPaths {
    std::weak_ptr<otf::MathFont> font;
    std::unordered_map<int, QPainterPath> paths;
};

std::unordered_map<const otf::MathFont*, FontPaths>& pathCache() {
    static std::unordered_map<const otf::MathFont*, FontPaths> cache;
    return cache;
}

// Item i must be a glyph, since std::get throws otherwise. The index j is signed so that the left
// neighbour of item 0, which is -1, can be rejected.
bool joins(const Items& items, size_t i, long j) {
    if (j < 0 || size_t(j) >= items.size()) return false;
    const auto* g = std::get_if<GlyphItem>(&items[size_t(j)]);
    return g && g->inAssembly && g->info.sameAs(std::get<GlyphItem>(items[i]).info);
}

}  // namespace

bool MathPainter::assemblyPart(const Items& items, size_t i) {
    // The pieces of one glyph assembly (marked by the layout, sharing one info) are drawn as one
    // outline so that their overlaps do not show seams; a lone piece goes through the text engine.
    const auto* g = std::get_if<GlyphItem>(&items[i]);
    if (!g || !g->inAssembly) return false;
    return joins(items, i, long(i) - 1) || joins(items, i, long(i) + 1);
}

MathPainter::MathPainter(std::shared_ptr<ParagraphTextShaper> shaper)
    : _shaper(std::move(shaper)), _glyphs(std::make_unique<GlyphText>()) {
    registerKivLatexLicenses();
}

MathPainter::~MathPainter() = default;

int MathPainter::fontGeneration() {
    return GlyphText::generation();
}

bool MathPainter::preloadFont(otf::MathFont* font) {
    return GlyphText::loadFace(font ? *font : *otf::MathFont::latinModern());
}

// The font must be owned by a shared_ptr: otherwise weak_from_this() is empty, the check below
// never matches and the paths are rebuilt on each call. The returned reference survives later
// insertions, as unordered_map does not move its elements, but not a clearing of the font's entry.
const QPainterPath& MathPainter::glyphPath(otf::MathFont& font, int glyph) {
    auto& cache = pathCache();
    FontPaths& entry = cache[&font];
    const auto alive = entry.font.lock();
    if (alive.get() != &font) {
        // A new font at the address of a collected one: its paths are not ours.
        entry.paths.clear();
        entry.font = font.weak_from_this();
    }
    auto it = entry.paths.find(glyph);
    if (it == entry.paths.end())
        it = entry.paths.emplace(glyph, toCanvasPath(font.outline(glyph).commands())).first;
    return it->second;
}

// Copies coordinates as they are, without turning the y axis; for cached glyph outlines the
// placement matrix in paint() does that.
QPainterPath MathPainter::toCanvasPath(const PathCommands& commands) {
    QPainterPath p;
    // Outlines and the pieces batched together overlap: non-zero filling keeps overlaps inked.
    p.setFillRule(Qt::WindingFill);
    for (const PathCommand& c : commands) {
        switch (c.verb) {
            case PathVerb::MoveTo:
                p.moveTo(c.x, c.y);
                break;
            case PathVerb::LineTo:
                p.lineTo(c.x, c.y);
                break;
            case PathVerb::QuadTo:
                p.quadTo(c.x1, c.y1, c.x, c.y);
                break;
            case PathVerb::CubicTo:
                p.cubicTo(c.x1, c.y1, c.x2, c.y2, c.x, c.y);
                break;
            case PathVerb::ClosePath:
                p.closeSubpath();
                break;
        }
    }
    return p;
}

// Multiplies the control points whether or not the verb uses them.
PathCommand MathPainter::scaled(const PathCommand& c, double f) {
    if (c.verb == PathVerb::ClosePath) return c;
    return {c.verb, c.x1 * f, c.y1 * f, c.x2 * f, c.y2 * f, c.x * f, c.y * f};
}

// Runs are laid out once at the reference size and scaled while drawing, so one cached layout
// serves all font sizes. The colour is part of the key because it is handed to the shaper when the
// run is built.
void MathPainter::drawText(QPainter& canvas, QPointF origin, const TextItem& t, QColor color,
                           double fontSize) {
    const RunKey key{t.text, t.font, color.rgba(), t.rtl ? int(*t.rtl) : -1};
    auto it = _runs.find(key);
    if (it == _runs.end()) {
        std::optional<Qt::LayoutDirection> dir;
        if (t.rtl) dir = *t.rtl ? Qt::RightToLeft : Qt::LeftToRight;
        it =
            _runs.insert(key, _shaper->buildParagraph(t.text, t.font, color, kMathPainterReferenceSize, dir));
    }
    const QTextLayout& run = **it;
    const double x = origin.x() + t.x * fontSize, y = origin.y() + t.y * fontSize;
    canvas.save();
    // Mirrors about the middle of the item: a point at cx + 3 lands at cx - 3, so the run still
    // covers the same stretch of the line.
    if (t.mirrored) {
        const double cx = origin.x() + (t.x + t.width / 2) * fontSize;
        canvas.translate(cx, 0);
        canvas.scale(-1, 1);
        canvas.translate(-cx, 0);
    }
    // Puts the canvas origin at the start of the baseline, the point that the shear and the
    // scaling below leave in place.
    canvas.translate(x, y);
    // Slanted runs lean right by a sixth of their height above the baseline.
    if (t.font.slanted) canvas.shear(-1.0 / 6.0, 0);
    // A run of size 0.7 in a formula of font size 20 gives 0.7 * 20 / 100 = 0.14, so text built at
    // 100 appears at 14.
    const double s = t.size * fontSize / kMathPainterReferenceSize;
    canvas.scale(s, s);
    // QTextLayout draws from the top of the line, so the run is raised by its first line's ascent
    // to bring the baseline to y = 0.
    const double ascent = run.lineCount() > 0 ? run.lineAt(0).ascent() : 0;
    canvas.setPen(color);
    run.draw(&canvas, QPointF(0, -ascent));
    canvas.restore();
}

void MathPainter::paint(QPainter& canvas, QPointF origin, const Items& items, QColor color, double dpr,
                        double embolden, double fontSize) {
    const PixelGrid grid{dpr};
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);

    QPainterPath batch;
    batch.setFillRule(Qt::WindingFill);
    bool hasBatch = false;
    const otf::MathFont* batchFont = nullptr;
    QRgb batchColor = 0;
    bool batchFlip = false;
    // Paints the gathered outlines and starts an empty batch. Emboldening strokes them as well:
    // 0.04 at font size 50 is a pen of width 2, which adds 1 on each side of the contour. The fill
    // rule has to be set again because a fresh QPainterPath uses odd-even filling, which would
    // leave holes where pieces overlap.
    auto flush = [&] {
        if (!hasBatch) return;
        const QColor c = QColor::fromRgba(batchColor);
        canvas.fillPath(batch, c);
        if (embolden > 0) {
            QPen pen(c, embolden * fontSize);
            pen.setJoinStyle(Qt::RoundJoin);
            canvas.strokePath(batch, pen);
        }
        batch = QPainterPath();
        batch.setFillRule(Qt::WindingFill);
        hasBatch = false;
    };

    for (size_t i = 0; i < items.size(); ++i) {
        const DisplayItem& item = items[i];
        const QColor ink = colorOf(itemBase(item).color, color);
        if (const auto* g = std::get_if<GlyphItem>(&item)) {
            if (!g->font) continue;
            // Canvas units per font unit: size 1 at font size 20 with 1000 units per em gives
            // 0.02.
            const double k = g->size * fontSize / g->font->unitsPerEm();
            double a = k, e = origin.x() + g->x * fontSize;
            // A negative x scale alone would throw the glyph to the left of its position, so the
            // origin moves right by the advance. With advance() 0.5 and font size 20, glyph x = 0
            // lands 10 to the right of the item's x.
            if (g->flipped) {
                a = -k;
                e += g->advance() * fontSize;
            }
            // The vertical scale is negative because font outlines have y up and the canvas has y
            // down.
            const QTransform placement(a, 0, 0, -k, e, origin.y() + g->y * fontSize);
            const bool outline = embolden != 0 || !_glyphRoute || assemblyPart(items, i);
            // When draw() returns false the glyph falls through to the outline batch, so it is
            // still painted.
            if (!outline && _glyphs->draw(canvas, *g->font, g->glyph, placement, ink)) continue;
            // Flipped and unflipped outlines are kept apart because mirroring reverses the
            // winding: under non-zero filling, overlapping contours of opposite direction cancel
            // to 0 and leave a gap.
            if (!hasBatch || batchFont != g->font || batchColor != ink.rgba() || batchFlip != g->flipped) {
                flush();
                hasBatch = true;
                batchFont = g->font;
                batchColor = ink.rgba();
                batchFlip = g->flipped;
            }
            // map() returns a transformed copy, so the cached outline stays in font units.
            batch.addPath(placement.map(glyphPath(*g->font, g->glyph)));
            continue;
        }
        // Outlines gathered so far are painted before this item, keeping the order of the list.
        flush();
        if (const auto* r = std::get_if<RectItem>(&item)) {
            const auto [x, w] = grid.snapExtent(origin.x() + r->x * fontSize, r->width * fontSize);
            const auto [y, h] = grid.snapExtent(origin.y() + r->y * fontSize, r->height * fontSize);
            canvas.fillRect(QRectF(x, y, w, h), ink);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            QPointF p1 = origin + QPointF(l->x1, l->y1) * fontSize,
                    p2 = origin + QPointF(l->x2, l->y2) * fontSize;
            const double t = l->thickness * fontSize;
            double width = t;
            // For an exactly horizontal or vertical line the band it covers is snapped, then the
            // line is put in the middle of that band. If the band snaps to start 10 and size 1,
            // the line runs at 10.5 with width 1. Slanted lines keep their place and thickness.
            if (p1.y() == p2.y()) {
                const auto [s, n] = grid.snapExtent(p1.y() - t / 2, t);
                p1.setY(s + n / 2);
                p2.setY(s + n / 2);
                width = n;
            } else if (p1.x() == p2.x()) {
                const auto [s, n] = grid.snapExtent(p1.x() - t / 2, t);
                p1.setX(s + n / 2);
                p2.setX(s + n / 2);
                width = n;
            }
            canvas.setPen(QPen(ink, width, Qt::SolidLine, Qt::FlatCap));
            if (!l->dashed) {
                canvas.drawLine(p1, p2);
            } else {
                const QPointF d = p2 - p1;
                const double len = std::hypot(d.x(), d.y());
                const double dash = 4 * t;
                // Dashes and gaps are both four thicknesses long: thickness 1 over length 10 draws
                // 0 to 4 and 8 to 10, the last one cut at the end. A zero length would divide by
                // zero below, and a zero dash would never advance the loop.
                if (len > 0 && dash > 0) {
                    const QPointF u = d / len;
                    for (double s = 0; s < len; s += 2 * dash)
                        canvas.drawLine(p1 + u * s, p1 + u * std::min(s + dash, len));
                }
            }
            canvas.setPen(Qt::NoPen);
        } else if (const auto* p = std::get_if<PathItem>(&item)) {
            // A path that stems from a single glyph can take the text engine too. Its matrix is
            // scaled by the font size, while the origin is added unscaled as it is already in
            // canvas units.
            if (p->source && p->source->font && _glyphRoute && embolden == 0) {
                const Affine& m = p->source->transform;
                const QTransform tr(m.a * fontSize, m.b * fontSize, m.c * fontSize, m.d * fontSize,
                                    m.e * fontSize + origin.x(), m.f * fontSize + origin.y());
                if (_glyphs->draw(canvas, *p->source->font, p->source->glyph, tr, ink)) continue;
            }
            PathCommands cmds;
            cmds.reserve(p->commands.size());
            // The commands are scaled rather than the canvas, so the stroke width below is
            // multiplied by the font size just once.
            for (const PathCommand& c : p->commands) cmds.push_back(scaled(c, fontSize));
            const QPainterPath path = toCanvasPath(cmds).translated(origin);
            if (p->fill) canvas.fillPath(path, ink);
            if (p->stroke) canvas.strokePath(path, QPen(ink, *p->stroke * fontSize));
        } else if (const auto* t = std::get_if<TextItem>(&item)) {
            drawText(canvas, origin, *t, ink, fontSize);
        } else if (const auto* img = std::get_if<ImageItem>(&item)) {
            // An image is shown as an empty frame in the ink at 30 percent of its alpha; pen width
            // 0 is Qt's cosmetic pen, one device pixel wide at any scale.
            QColor faint = ink;
            faint.setAlphaF(faint.alphaF() * 0.3f);
            canvas.setPen(QPen(faint, 0));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(QRectF(origin.x() + img->x * fontSize, origin.y() + img->y * fontSize,
                                   img->width * fontSize, img->height * fontSize));
            canvas.setPen(Qt::NoPen);
        }
    }
    // Without this, outlines at the end of the list would never be painted.
    flush();
    canvas.restore();
}

}  // namespace tovik::latex_ui
