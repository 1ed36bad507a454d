#pragma once
// The colours of the agent's preview chrome (the page header, the viewport's backdrop and shadow,
// the callout) in each theme. They are the agent's own, so the themes of core do not carry them.

#include <QColor>

namespace tovik::core {
struct ThemeData;
}

namespace tovik::rovivod_ai::chat {

struct RovivodChromeColors {
    QColor headerBackground, viewportBackdrop, viewportShadow, calloutBackground, calloutForeground,
        calloutShadow;
    RovivodChromeColors lerp(const RovivodChromeColors* other, double t) const;
    // The set of the theme's kind (light, dark or blue haze).
    static const RovivodChromeColors& of(const core::ThemeData& theme);
    bool operator==(const RovivodChromeColors&) const = default;
};

}  // namespace tovik::rovivod_ai::chat
