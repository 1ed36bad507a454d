/*
 * Holds the preview chrome's fixed colours for three theme kinds and blends two sets. of() picks a
 * set by the theme's kind, and lerp() mixes the set it is called on with another, field by field.
 */
#include "rovivod_ai/src/widgets/chat/web_preview/agent_chrome_colors.h"

#include "core/theme/theme_data.h"

namespace tovik::rovivod_ai::chat {

// Without another set there is nothing to blend towards, so this one comes back unchanged whatever
// t is.
RovivodChromeColors RovivodChromeColors::lerp(const RovivodChromeColors* other, double t) const {
    if (!other) return *this;
    return {core::lerpColor(headerBackground, other->headerBackground, t),
            core::lerpColor(viewportBackdrop, other->viewportBackdrop, t),
            core::lerpColor(viewportShadow, other->viewportShadow, t),
            core::lerpColor(calloutBackground, other->calloutBackground, t),
            core::lerpColor(calloutForeground, other->calloutForeground, t),
            core::lerpColor(calloutShadow, other->calloutShadow, t)};
}

const RovivodChromeColors& RovivodChromeColors::of(const core::ThemeData& theme) {
    // fromRgba keeps the alpha byte, which QColor's plain QRgb constructor drops; 0x1A000000 would
    // otherwise be solid black.
    const auto argb = [](QRgb v) { return QColor::fromRgba(v); };
    static const RovivodChromeColors light{argb(0xFFFAFAFA), argb(0xFFEBECEF), argb(0x1A000000),
                                           argb(0xFF1F1F1F), argb(0xFFFAFAFA), argb(0x38000000)};
    static const RovivodChromeColors dark{argb(0xFF16161A), argb(0xFF09090B), argb(0x59000000),
                                          argb(0xFFE8E8E8), argb(0xFF141414), argb(0x59000000)};
    // The blue haze theme's card, page and text colours.
    static const RovivodChromeColors blueHaze{argb(0xFF1B263B), argb(0xFF0D1B2A), argb(0x59000000),
                                              argb(0xFFF1F5F9), argb(0xFF0D1B2A), argb(0x59000000)};
    // Kinds without a case of their own fall back to the light set.
    switch (theme.kind) {
        case core::AppThemeType::dark:
            return dark;
        case core::AppThemeType::blueHaze:
            return blueHaze;
        default:
            return light;
    }
}

}  // namespace tovik::rovivod_ai::chat
