#include "features/razaravev/presentation/widgets/razaravev_theme.h"

#include "ui_kit/public/theme_of.h"

namespace tovik::razaravev {

QColor razaravevFillOver(const QColor& surface, const QColor& color) {
    const double a = 0.3 * color.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(float(mix(color.redF(), surface.redF())),
                            float(mix(color.greenF(), surface.greenF())),
                            float(mix(color.blueF(), surface.blueF())), 1.0f);
}

QColor razaravevSuggestionFill(const QWidget* context, const QColor& color) {
    return razaravevFillOver(ui::schemeOf(context).surface, color);
}

}  // namespace tovik::razaravev
