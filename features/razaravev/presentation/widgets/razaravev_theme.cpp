/*
 * Mixes a colour into a surface to get the soft fill of cards and chips. The chip panel is given a
 * function, not a finished colour, so its fill is worked out from the scheme of the widget passed
 * in.
 */
#include "features/razaravev/presentation/widgets/razaravev_theme.h"

#include "core/theme/theme_tokens.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_panel.h"

namespace tovik::razaravev {

QColor razaravevFillOver(const QColor& surface, const QColor& color) {
    // The colour's own alpha scales the 30 %. Opaque, a channel of 0.5 over 1.0 gives 0.15 + 0.7 =
    // 0.85.
    const double a = 0.3 * color.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(float(mix(color.redF(), surface.redF())),
                            float(mix(color.greenF(), surface.greenF())),
                            float(mix(color.blueF(), surface.blueF())), 1.0f);
}

QColor razaravevSuggestionFill(const QWidget* context, const QColor& color) {
    return razaravevFillOver(ui::schemeOf(context).surface, color);
}

ui::TovikPanel* razaravevChipPanel(double radius, QWidget* parent) {
    return new ui::TovikPanel(
        {.border = QColor(Qt::transparent),
         .fillOf = [](const QWidget* w) { return razaravevSuggestionFill(w, core::tokens::color::chipGrey); },
         .radius = radius,
         .borderWidth = 0},
        parent);
}

}  // namespace tovik::razaravev
