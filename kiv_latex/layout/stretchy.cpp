/*
 * Brings a glyph to a requested length: the plain glyph if it is long enough, else the first
 * sufficient variant from the font, else an assembly of parts with repeated extenders.
 * horizontalFit departs from this by trying the assembly first, and horizontalScaled by stretching
 * an outline when the font has no parts. Font metrics and advances are per em, so they are
 * multiplied by size before they meet a target.
 */
#include "kiv_latex/layout/stretchy.h"

#include <cmath>

#include "kiv_latex/layout/limits.h"
#include "kiv_latex/otf/math_font.h"

namespace tovik::latex::layout {

// The last box value places the accent point relative to the middle of the advance: at size 1, an
// advance of 0.6 and a topAccent of 0.35 give 0.05.
Box Stretcher::glyphBox(int glyph, const ItemInfo& info, double size, bool mirrorable) const {
    const otf::GlyphMetrics& m = _font->metrics(glyph);
    GlyphItem g;
    g.info = info;
    g.font = _font;
    g.glyph = glyph;
    g.size = size;
    g.mirrorable = mirrorable;
    return Box::single(m.advance * size, m.height * size, m.depth * size, std::move(g),
                       m.italicCorrection * size, (m.topAccent - m.advance / 2) * size);
}

// The width of the visible shape without its side bearings. horizontal() tests the target against
// this, since an advance may include blank space.
double Stretcher::_inkWidth(int glyph, double size) const {
    const otf::GlyphMetrics& m = _font->metrics(glyph);
    return (m.inkRight - m.inkLeft) * size;
}

Box Stretcher::vertical(int glyph, const ItemInfo& info, double target, double size) const {
    Box base = glyphBox(glyph, info, size, true);
    if (target <= base.height() + base.depth()) return base;
    const auto stretch = _font->verticalStretch(glyph);
    if (!stretch || (stretch->variants.empty() && stretch->parts.empty())) return base;
    // Takes the first variant that is long enough, which is the smallest such one only if the font
    // lists them in ascending order.
    for (const auto& [g, advance] : stretch->variants)
        if (advance * size >= target) return glyphBox(g, info, size, true);
    if (!stretch->parts.empty()) return _assemble(*stretch, info, true, target, size);
    // Without parts the last variant is returned even though it is shorter than the target. It
    // exists, because the test above has ruled out both lists being empty.
    return glyphBox(stretch->variants.back().first, info, size, true);
}

Box Stretcher::horizontal(int glyph, const ItemInfo& info, double target, double size) const {
    Box base = glyphBox(glyph, info, size, true);
    if (target <= _inkWidth(glyph, size)) return base;
    const auto stretch = _font->horizontalStretch(glyph);
    if (!stretch || (stretch->variants.empty() && stretch->parts.empty())) return base;
    for (const auto& [g, advance] : stretch->variants)
        if (advance * size >= target) return glyphBox(g, info, size, true);
    if (!stretch->parts.empty()) return _assemble(*stretch, info, false, target, size);
    return glyphBox(stretch->variants.back().first, info, size, true);
}

// Aims close to the target and may stay below it. An assembly is used once the target covers the
// fixed parts; below that the nearest variant wins, so 0.5 and 1.0 with a target of 0.7 give 0.5.
Box Stretcher::horizontalFit(int glyph, const ItemInfo& info, double target, double size) const {
    const auto stretch = _font->horizontalStretch(glyph);
    if (!stretch || stretch->parts.empty()) return horizontal(glyph, info, target, size);
    const double e = _font->minConnectorOverlap() * size;
    double shortest = 0;
    int fixedParts = 0;
    for (const otf::StretchPart& p : stretch->parts)
        if (!p.extender) {
            shortest += p.fullAdvance * size;
            ++fixedParts;
        }
    // Parts overlap at one joint fewer than their number: three fixed parts of 0.4 with e = 0.1
    // give 1.2 - 0.2 = 1.0. The max covers an assembly made of extenders alone.
    shortest -= e * std::max(0, fixedParts - 1);
    if (target >= shortest) return _assemble(*stretch, info, false, target, size);
    int best = glyph;
    double bestDiff = INFINITY;
    for (const auto& [g, advance] : stretch->variants) {
        const double diff = std::fabs(advance * size - target);
        if (diff < bestDiff) {
            bestDiff = diff;
            best = g;
        }
    }
    return glyphBox(best, info, size, true);
}

Box Stretcher::horizontalScaled(int glyph, const ItemInfo& info, double target, double size) const {
    Box plain = horizontal(glyph, info, target, size);
    const auto stretch = _font->horizontalStretch(glyph);
    if (!stretch || stretch->variants.empty() || !stretch->parts.empty() || target <= plain.width())
        return plain;
    const auto [last, v] = stretch->variants.back();
    // Also keeps a zero advance out of the division below.
    if (target <= v * size || v <= 0) return plain;
    const double upem = _font->unitsPerEm();
    // Stretches x only. With v = 2, size 1, 1000 units per em and a target of 3, the x factor is
    // 0.0015, so 2000 units become 3. The y factor is negative because outlines have y up.
    GlyphSource source{_font, last, Affine{(target / (v * size)) * size / upem, 0, 0, -size / upem, 0, 0}};
    const otf::GlyphMetrics& m = _font->metrics(last);
    return Box(target, m.height * size, m.depth * size, {PathItem::glyph(source, info)});
}

// Picks the repeat count first, then takes up the excess length by deepening the overlaps, and
// last places the pieces along the running position p.
Box Stretcher::_assemble(const otf::StretchInfo& stretch, const ItemInfo& info, bool vertical, double target,
                         double size) const {
    const double e = _font->minConnectorOverlap() * size;
    const auto& parts = stretch.parts;
    bool anyExtender = false;
    double fixedSum = 0, extenderSum = 0;
    int fixedCount = 0, extenderCount = 0;
    for (const otf::StretchPart& p : parts) {
        if (p.extender) {
            anyExtender = true;
            extenderSum += p.fullAdvance * size;
            ++extenderCount;
        } else {
            fixedSum += p.fullAdvance * size;
            ++fixedCount;
        }
    }
    // The longest length of expand(n) with every overlap at its minimum, without building the list.
    auto reach = [&](int n) {
        // Two fixed parts of 0.5 and an extender of 0.3 with e = 0.1 reach 1.3 - 0.2 = 1.1 for n =
        // 1 and 1.6 - 0.3 = 1.3 for n = 2.
        const int count = fixedCount + n * extenderCount;
        return fixedSum + n * extenderSum - e * (count - 1);
    };
    int n = 1;
    // The bound also ends the loop when an extender is no longer than the overlap it adds, as
    // reach(n) then stops growing.
    if (anyExtender)
        while (target > reach(n) && n < limits::kMaxExtenderRepeats) ++n;
    else
        n = 1;
    std::vector<const otf::StretchPart*> list;
    list.reserve(parts.size() + size_t(n) * size_t(extenderCount));
    for (const otf::StretchPart& p : parts)
        for (int k = 0; k < (p.extender ? n : 1); ++k) list.push_back(&p);
    const size_t k = list.size();
    double total = 0;
    for (const otf::StretchPart* p : list) total += p->fullAdvance * size;
    std::vector<double> overlap(k > 0 ? k - 1 : 0, e);
    if (k > 1 && total > target) {
        // Spreads the excess evenly, but a joint may not overlap by more than its shorter
        // connector, and e remains the floor. With total 1.6, target 1.15 and three joints the
        // share is 0.15; if one joint is capped at 0.12, the result is 0.03 too long.
        const double share = std::max((total - target) / double(k - 1), e);
        for (size_t j = 0; j + 1 < k; ++j) {
            const double cap = std::min(list[j]->endConnector, list[j + 1]->startConnector) * size;
            overlap[j] = std::max(e, std::min(share, cap));
        }
    }
    Items items;
    items.reserve(k);
    double p = 0, width = 0, height = 0, depth = 0;
    for (size_t j = 0; j < k; ++j) {
        const otf::GlyphMetrics& m = _font->metrics(list[j]->glyph);
        GlyphItem g;
        g.info = info;
        g.font = _font;
        g.glyph = list[j]->glyph;
        g.size = size;
        g.mirrorable = true;
        g.inAssembly = true;
        if (vertical) {
            // Pieces are stacked upwards from the baseline, where y is negative. Adding the depth
            // puts the bottom of the piece at p and not its origin.
            g.y = -(p + m.depth * size);
            width = std::max(width, m.advance * size);
        } else {
            // Shifts the piece so that its ink, not its side bearing, starts at p.
            g.x = p - m.inkLeft * size;
            height = std::max(height, m.height * size);
            depth = std::max(depth, m.depth * size);
        }
        items.push_back(std::move(g));
        // The last piece has no joint after it, so p ends as the length of the whole assembly and
        // becomes the box's height or width.
        p += list[j]->fullAdvance * size - (j + 1 < k ? overlap[j] : 0);
    }
    if (vertical) {
        // The first piece's ink may reach beyond its advance, and the box has to cover it.
        if (!list.empty()) width = std::max(width, _font->metrics(list.front()->glyph).inkRight * size);
        return Box(width, p, 0, std::move(items), stretch.italicCorrection * size, 0);
    }
    return Box(p, height, depth, std::move(items));
}

}  // namespace tovik::latex::layout
