/*
 * Tests the drawing side: snapping to device pixels, measuring text, and painting display items by
 * two routes, as outlines or as glyph runs. paintFormula() renders a formula through a real widget
 * with the route chosen by its caller, so that the two pictures can be compared. The other painter
 * tests hand items straight to a MathPainter, or ask it which glyphs of a list belong to one
 * assembled outline.
 */
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>

#include "kiv_latex_ui/math_painter.h"
#include "kiv_latex_ui/math_widget.h"
#include "kiv_latex_ui/paragraph_text_shaper.h"
#include "kiv_latex_ui/pixel_grid.h"
#include "kiv_latex_ui/render_math.h"

namespace tovik::latex_ui {
namespace {

using namespace tovik::latex::layout;

TEST(PixelGrid, SnapsOriginsAndThinExtents) {
    // At ratio 2 the grid step is 0.5: 10.3 is 20.6 device pixels, rounds to 21 and comes back as
    // 10.5. A ratio of 0 turns snapping off.
    EXPECT_EQ(PixelGrid{2}.snap({10.3, 7.26}), QPointF(10.5, 7.5));
    EXPECT_EQ(PixelGrid{0}.snap({10.3, 7.26}), QPointF(10.3, 7.26));
    // 0.2 is 0.4 of a device pixel and would nearly vanish, so it is widened to one whole pixel,
    // 0.5, starting at 10.0.
    const auto thin = PixelGrid{2}.snapExtent(10.0, 0.2);
    EXPECT_DOUBLE_EQ(thin.second, 0.5);
    EXPECT_DOUBLE_EQ(thin.first, 9.75 + 0.25 - 0.0);  // centre 10.1 rounds to the grid
    // 2.0 is exactly four device pixels and stays as it is; 1.95 is 3.9 and has to change.
    EXPECT_EQ(PixelGrid{2}.snapExtent(10.0, 2.0), std::make_pair(10.0, 2.0));
    EXPECT_NE(PixelGrid{2}.snapExtent(10.0, 1.95).second, 1.95);
    EXPECT_EQ(PixelGrid{0}.snapExtent(10.0, 0.2), std::make_pair(10.0, 0.2));
}

TEST(ParagraphTextShaper, MeasuresOnceAtTheReferenceSize) {
    ParagraphTextShaper s(MathTextFonts::defaults());
    const TextFont roman;
    const ShapedText a = s.shape(u"abc"_qs, roman);
    const int built = s.paragraphsBuilt();
    const ShapedText b = s.shape(u"abc"_qs, roman);
    // The same text in the same font must be answered from the stored measurement, without
    // building another paragraph.
    EXPECT_EQ(s.paragraphsBuilt(), built);
    EXPECT_DOUBLE_EQ(a.width, b.width);
    // Widths are in ems, so three letters come to between 1 and 2 whatever the size on screen.
    EXPECT_GT(a.width, 1.0);
    EXPECT_LT(a.width, 2.0);
    EXPECT_TRUE(a.fromParagraph);
    TextFont caps;
    caps.family = TextFamily::mono;
    caps.smallCaps = true;
    // Small caps win over the family: mono was asked for, yet the roman caps face is chosen.
    EXPECT_EQ(s.fontFor(caps, 10).families().front(), MathTextFonts::defaults().romanCaps);
    TextFont bi;
    bi.family = TextFamily::sans;
    bi.bold = bi.italic = true;
    const QFont f = s.fontFor(bi, 10);
    EXPECT_EQ(f.families().front(), MathTextFonts::defaults().sans);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
}

QImage paintFormula(const QString& tex, bool glyphRoute) {
    Math::Params p;
    p.tex = tex;
    p.style.fontSize = 24;
    p.parseOptions = Math::markdownParseOptions();
    Math m(p);
    RenderMath* r = m.renderObject();
    EXPECT_TRUE(r);
    if (!r) return {};
    // The route is a setting of the painter, so each picture gets a painter of its own.
    auto painter = std::make_shared<MathPainter>(Math::shaperFor(MathTextFonts::defaults()));
    painter->setGlyphRoute(glyphRoute);
    r->setPainter(painter);
    // A fixed ratio keeps one widget unit equal to one image pixel on any screen.
    r->setDevicePixelRatioOverride(1);
    r->resize(r->sizeHint());
    QImage img(r->size() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter q(&img);
    r->render(&q);
    return img;
}

TEST(MathPainter, OutlineAndGlyphRoutesPaintTheSamePixels) {
    const char16_t* formulas[] = {u"x^2+y^2=z^2",
                                  u"\\frac{a+b}{c}",
                                  u"\\sqrt{x+1}",
                                  u"\\sum_{i=1}^n i",
                                  u"\\left(\\frac{1}{2}\\right)",
                                  u"\\int_0^1 f(x)\\,dx",
                                  u"\\alpha\\beta\\Gamma"};
    for (const char16_t* f : formulas) {
        const QString tex = QString::fromUtf16(f);
        const QImage a = paintFormula(tex, false), b = paintFormula(tex, true);
        ASSERT_EQ(a.size(), b.size());
        // Glyph runs put baselines on whole pixels where outlines keep fractions: compared
        // after a 3 x 3 box blur, so that a sub-pixel shift is not read as a difference.
        auto blurred = [](const QImage& img, int x, int y) {
            double sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += qGray(img.pixel(std::clamp(x + dx, 0, img.width() - 1),
                                           std::clamp(y + dy, 0, img.height() - 1)));
            // Clamping repeats the border pixels, so nine samples are summed at the edges too and
            // 9 is the right divisor.
            return sum / 9;
        };
        double diff = 0, ink = 0, inkA = 0, inkB = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                diff += std::abs(blurred(a, x, y) - blurred(b, x, y));
                // Ink is darkness: 0 for a white pixel, 255 for a black one.
                inkA += 255 - qGray(a.pixel(x, y));
                inkB += 255 - qGray(b.pixel(x, y));
            }
        ink = inkA;
        // FreeType draws glyph runs a little darker than path filling.
        EXPECT_NEAR(inkB / inkA, 1.0, 0.1) << tex.toStdString();
        ASSERT_GT(ink, 0) << tex.toStdString();
        // Rasterisers differ at the edges; the ink is the same within a few percent.
        std::printf("%-32s blurred difference %.3f of the ink, ink ratio %.3f\n", qPrintable(tex), diff / ink,
                    inkB / inkA);
        // Dividing by the ink makes long and short formulas comparable; dividing by the image area
        // would let empty space hide a difference.
        EXPECT_LT(diff / ink, 0.15) << tex.toStdString();
    }
}

TEST(MathPainter, EmptyItemsDrawNothingAndImagesOnlyAFaintFrame) {
    MathPainter painter(Math::shaperFor(MathTextFonts::defaults()));
    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        // The inner block ends the QPainter before the image is read.
        QPainter q(&img);
        painter.paint(q, {0, 0}, {}, Qt::black, 1, 0, 20);
    }
    EXPECT_EQ(img.pixel(20, 20), QColor(Qt::white).rgb());
    ImageItem item;
    // At 20 pixels per em the frame runs from 10 to 30 both ways, so (20, 20) is its empty middle
    // and (10, 20) lies on its left edge.
    item.x = 0.5;
    item.y = 0.5;
    item.width = 1;
    item.height = 1;
    {
        QPainter q(&img);
        painter.paint(q, {0, 0}, {item}, Qt::black, 1, 0, 20);
    }
    EXPECT_EQ(img.pixel(20, 20), QColor(Qt::white).rgb());
    const int edge = qGray(img.pixel(10, 20));
    EXPECT_LT(edge, 255);
    EXPECT_GT(edge, 100);
}

TEST(MathPainter, OnlyTheLayoutsAssemblyPiecesAreDrawnAsOneOutline) {
    // A delimiter tall enough to be built from pieces, beside a one-glyph parenthesis.
    Math::Params p;
    p.tex = u"(\\left(\\begin{matrix}a\\\\b\\\\c\\\\d\\\\e\\\\f\\end{matrix}\\right)"_qs;
    p.parseOptions = Math::markdownParseOptions();
    Math m(p);
    ASSERT_TRUE(m.mathLayout());
    const Items& items = m.mathLayout()->items();
    int pieces = 0, parts = 0, loneGlyphs = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* g = std::get_if<GlyphItem>(&items[i]);
        if (!g) continue;
        // The flags add up as 0 or 1.
        pieces += g->inAssembly;
        parts += MathPainter::assemblyPart(items, i);
        loneGlyphs += !g->inAssembly && !MathPainter::assemblyPart(items, i);
    }
    EXPECT_GE(pieces, 4);  // two delimiters of at least two pieces each
    // Each flagged glyph of a real layout must be recognised as part of an assembly, and no other
    // glyph may be.
    EXPECT_EQ(parts, pieces);
    // That is one parenthesis and the six letters a to f.
    EXPECT_GE(loneGlyphs, 7);  // the plain parenthesis and the letters

    // Two glyphs that share an info but are no assembly are drawn one by one.
    GlyphItem a = std::get<GlyphItem>(items.front());
    a.inAssembly = false;
    GlyphItem b = a;
    b.x += 1;
    const Items twins = {a, b};
    EXPECT_FALSE(MathPainter::assemblyPart(twins, 0));
    // The same pair now carries the flag, and both places must report a part.
    a.inAssembly = b.inAssembly = true;
    const Items joined = {a, b};
    EXPECT_TRUE(MathPainter::assemblyPart(joined, 0));
    EXPECT_TRUE(MathPainter::assemblyPart(joined, 1));
    const Items lone = {a};
    // The flag alone is not enough: a glyph without a neighbour to join is drawn by itself.
    EXPECT_FALSE(MathPainter::assemblyPart(lone, 0));
}

}  // namespace
}  // namespace tovik::latex_ui
