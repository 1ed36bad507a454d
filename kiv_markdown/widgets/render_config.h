#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <array>

// What the markdown widgets, their code fields and their formulas take from the application's
// look: the colour roles they draw with, the type sizes of headings and formulas, and the font
// families. The application fills one from its theme and hands a new one over when the theme
// changes; the widgets read no theme of their own. A role left invalid falls back as the
// element's style says (surface-container-highest to surface, and so on).
namespace tovik::markdown {

struct RenderTextRole {
    double size = 14;
    QColor color;  // invalid: the colour of the text around it
    bool operator==(const RenderTextRole&) const = default;
};

struct RenderConfig {
    bool dark = false;

    // Roles of the colour scheme.
    QColor primary, surface, onSurface, surfaceContainer, surfaceContainerHighest, onSurfaceVariant;
    QColor outline, outlineVariant, onBackground, onInverseSurface;

    // Headline large, medium and small, then title large, medium and small: heading levels 1 to 6.
    std::array<RenderTextRole, 6> headings;
    double bodyMediumSize = 14;  // formulas in text without a size of its own
    // The application's text size setting, applied once to every text of the markdown widget
    // (running text, headings, formulas, code); 1 leaves the sizes as they are.
    double textScale = 1;

    // Families the application has registered: running text, and the icon font whose code points
    // (Material icons) alert titles, image placeholders and the code field's chip and button draw.
    QString fontFamily;
    QString iconFamily;

    bool operator==(const RenderConfig&) const = default;
};

}  // namespace tovik::markdown
