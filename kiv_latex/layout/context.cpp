/*
 * Derives the layout state of a subformula from that of its parent. Each derivation copies the
 * context and changes the copy, so the parent's state stays valid for its other children. Font
 * constants and font-relative lengths are then multiplied by scale(), the size multiplier times
 * the shrink factor of the style.
 */
#include "kiv_latex/layout/context.h"

#include <cmath>

#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/tex/limits.h"

namespace tovik::latex::layout {

LayoutContext LayoutContext::copyWith(const Changes& c) const {
    LayoutContext x = *this;
    if (c.style) x.style = *c.style;
    if (c.cramped) x.cramped = *c.cramped;
    if (c.sizeMultiplier) x.sizeMultiplier = *c.sizeMultiplier;
    // An empty color or mathFont means no change, so copyWith can set these two but not clear
    // them.
    if (c.color) x.color = c.color;
    if (c.mathFont) x.mathFont = c.mathFont;
    if (c.textFont) x.textFont = *c.textFont;
    if (c.textMode) x.textMode = *c.textMode;
    return x;
}

LayoutContext LayoutContext::sub() const {
    LayoutContext x = *this;
    x.style = isScriptStyle() ? MathStyle::scriptScript : MathStyle::script;
    x.cramped = true;
    return x;
}

LayoutContext LayoutContext::sup() const {
    LayoutContext x = *this;
    x.style = isScriptStyle() ? MathStyle::scriptScript : MathStyle::script;
    return x;
}

LayoutContext LayoutContext::numerator() const {
    LayoutContext x = *this;
    x.style = style == MathStyle::display ? MathStyle::text
              : style == MathStyle::text  ? MathStyle::script
                                          : MathStyle::scriptScript;
    return x;
}

LayoutContext LayoutContext::denominator() const {
    LayoutContext x = numerator();
    x.cramped = true;
    return x;
}

LayoutContext LayoutContext::textModeHere() const {
    LayoutContext x = *this;
    // The current scale moves into the multiplier because text style has factor 1: multiplier 1 in
    // a script style of factor 0.7 becomes multiplier 0.7, and the size holds.
    x.sizeMultiplier = scale();
    x.style = MathStyle::text;
    x.textMode = true;
    return x;
}

double LayoutContext::styleScale() const {
    switch (style) {
        case MathStyle::script:
            return font->constant(otf::MathConstant::scriptPercentScaleDown);
        case MathStyle::scriptScript:
            return font->constant(otf::MathConstant::scriptScriptPercentScaleDown);
        default:
            return 1.0;
    }
}

double LayoutContext::c(otf::MathConstant name) const {
    return font->constant(name) * scale();
}

double LayoutContext::c(QStringView name) const {
    return font->constant(name) * scale();
}

double LayoutContext::length(const Dimension& d) const {
    double v = 0;
    switch (d.unit) {
        case LengthUnit::em:
            v = d.value * scale();
            break;
        case LengthUnit::ex:
            v = d.value * font->xHeight() * scale();
            break;
        case LengthUnit::mu:
            v = d.value / 18 * scale();
            break;
        // 65536 sp make a point and ten points an em, so 655360 sp give 1. Like the absolute units
        // below, this ignores scale().
        case LengthUnit::sp:
            v = d.value / 65536 / 10;
            break;
        default:
            v = d.value * unitPoints(d.unit) / 10;
            break;
    }
    // NaN would fail the comparison below and come out as kMaxEm, so it becomes 0 first.
    // Infinities are clamped and keep their sign.
    if (std::isnan(v)) return 0;
    if (std::fabs(v) <= latex::limits::kMaxEm) return v;
    return std::copysign(latex::limits::kMaxEm, v);
}

}  // namespace tovik::latex::layout
