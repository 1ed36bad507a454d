#pragma once
// The look of formulas that the TeX source names through \htmlClass groups: a colour per class
// name (or a fuller class style), and the fallback math fonts. A theme is set on a widget and
// holds for every formula below it; without one, formulas use the default (no class styles).
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "kiv_latex/layout/options.h"

class QWidget;

namespace tovik::latex_ui {

struct MathClassStyle {
    std::optional<QColor> color;
    bool bold = false;   // kept for the theme's callers; the painter reads the colour alone
    double scale = 1.0;  // likewise
    // Two class styles are equal when their colours are.
    friend bool operator==(const MathClassStyle& a, const MathClassStyle& b) { return a.color == b.color; }
};
size_t qHash(const MathClassStyle& s, size_t seed = 0);

using MathClassStyles = QHash<QString, MathClassStyle>;

struct MathThemeData {
    QHash<QString, QColor> classColors;
    MathClassStyles classStyles;
    // Names of the math fonts tried after the primary one; part of the prepared formula's key.
    QStringList fallbackFonts;
    bool highContrast = false;  // the theme's own request, beside the platform's

    // The layout engine's options; class styles change none of them.
    latex::layout::LayoutOptions apply() const { return {}; }
    // Class name to style: every class colour as a style, then every class style, whose unset
    // colour falls back to the class colour of the same name.
    MathClassStyles resolvedClassStyles() const;
    size_t fallbackFontsKey() const;
    friend bool operator==(const MathThemeData&, const MathThemeData&) = default;
};
size_t qHash(const MathThemeData& d, size_t seed = 0);

class MathTheme {
  public:
    // The theme of the nearest widget at or above `widget` that has one, else the default.
    static MathThemeData of(const QWidget* widget);
    // Sets (or, with nullopt, removes) the theme of a widget's subtree; the formulas below it
    // read it again at once.
    static void set(QWidget* widget, std::optional<MathThemeData> data);
};

// The colour a formula is drawn in: the style's colour or opaque black, made opaque when high
// contrast is asked for.
QColor resolvedMathColor(std::optional<QColor> color, bool highContrast);

}  // namespace tovik::latex_ui
