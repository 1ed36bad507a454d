#pragma once
// The state under which one subformula is laid out: TeX style, cramping, size, colour, math
// alphabet, text font and text mode; it reads MATH constants at its size and converts lengths to em.
#include <optional>

#include "kiv_latex/layout/shaper.h"
#include "kiv_latex/otf/math_table.h"
#include "kiv_latex/tex/color.h"
#include "kiv_latex/tex/node_fields.h"
#include "kiv_latex/tex/values.h"

namespace tovik::otf {
class MathFont;
}

namespace tovik::latex::layout {

struct LayoutContext {
    otf::MathFont* font = nullptr;
    MathStyle style = MathStyle::display;
    bool cramped = false;
    double sizeMultiplier = 1.0;
    std::optional<LatexColor> color;
    std::optional<QString> mathFont;  // the alphabet command without its backslash
    TextFont textFont;
    bool textMode = false;

    struct Changes {
        std::optional<MathStyle> style;
        std::optional<bool> cramped;
        std::optional<double> sizeMultiplier;
        std::optional<LatexColor> color;
        std::optional<QString> mathFont;
        std::optional<TextFont> textFont;
        std::optional<bool> textMode;
    };
    LayoutContext copyWith(const Changes& c) const;
    LayoutContext withStyle(MathStyle s) const {
        LayoutContext x = *this;
        x.style = s;
        return x;
    }

    LayoutContext sub() const;
    LayoutContext cramp() const {
        LayoutContext x = *this;
        x.cramped = true;
        return x;
    }
    LayoutContext numerator() const;
    LayoutContext denominator() const;
    // Superscripts and upper limits: script from display and text, else scriptScript; cramping kept.
    LayoutContext sup() const;
    LayoutContext textModeHere() const;

    double styleScale() const;
    double scale() const { return sizeMultiplier * styleScale(); }
    // A MATH constant at the current size (percentages as fractions).
    double c(otf::MathConstant name) const;
    // The same by its name ("axisHeight"); an unknown name throws otf::ArgumentError.
    double c(QStringView name) const;
    // A TeX length in em, limited to TeX's largest dimension.
    double length(const Dimension& d) const;
    bool isScriptStyle() const { return style == MathStyle::script || style == MathStyle::scriptScript; }
};

}  // namespace tovik::latex::layout
