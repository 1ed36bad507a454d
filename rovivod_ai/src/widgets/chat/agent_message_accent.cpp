/*
 * Keeps an accent colour as a dynamic property on a widget and finds it by walking up the parents,
 * so the nearest marked widget wins, the starting one included. Contrast is measured separately,
 * to choose readable chip colours.
 */
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"

#include "platform/paint/color_alpha.h"

#include <QVariant>

#include <cmath>

namespace tovik::rovivod_ai::chat {

namespace {
constexpr const char* kProperty = "tovikAgentAccent";

double luminance(QColor c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
}  // namespace

void AgentMessageAccent::set(QWidget* widget, QColor color) {
    widget->setProperty(kProperty, QVariant::fromValue(color));
}

std::optional<QColor> AgentMessageAccent::maybeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kProperty);
        if (v.isValid()) return v.value<QColor>();
    }
    return std::nullopt;
}

// WCAG contrast, the same in either order: 1 for equal colours, 1.05 / 0.05 = 21 for black on
// white.
double AgentMessageAccent::contrastRatio(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::pair<QColor, QColor> AgentMessageAccent::suggestionColors(QColor accent,
                                                               const core::ColorScheme& scheme) {
    // On a white surface kDefault reaches about 3.6 and is kept; pure yellow reaches about 1.07
    // and gives way to onSurface.
    if (contrastRatio(accent, scheme.surface) >= 3.0) return {paint::withAlpha(accent, 0.14), accent};
    return {paint::withAlpha(scheme.onSurface, 0.08), scheme.onSurface};
}

}  // namespace tovik::rovivod_ai::chat
