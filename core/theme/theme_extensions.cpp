/*
 * Does the colour arithmetic for blending themes and finds the optional colour sets in a theme.
 * Each lerp blends its set field by field through lerpColor. Each lookup goes through require,
 * which returns a reference into the theme, so the theme must outlive its use.
 */
#include "core/theme/theme_extensions.h"

#include "core/theme/theme_data.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovik::core {

namespace {

int lerpChannel(int a, int b, double t) {
    // Halfway from 0 to 255 is 127.5, which rounds to 128. Only the result is limited, not t: from
    // 100 to 200 at 1.2 gives 220, beyond the end colour.
    return std::clamp(static_cast<int>(std::lround(a + (b - a) * t)), 0, 255);
}

template <typename T>
const T& require(const std::optional<T>& value, const char* name) {
    if (!value)
        throw std::logic_error(std::string(name) +
                               " is missing from the theme's extensions; add it to the theme.");
    return *value;
}

}  // namespace

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                  lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

QColor composeOver(const QColor& color, double opacity, const QColor& base) {
    // The colour's own alpha scales the opacity, so a half-transparent colour at 0.5 covers about
    // a quarter of the base.
    const double a = std::clamp(opacity * color.alphaF(), 0.0, 1.0);
    auto mix = [a](int src, int dst) { return static_cast<int>(std::lround(src * a + dst * (1.0 - a))); };
    return QColor(mix(color.red(), base.red()), mix(color.green(), base.green()),
                  mix(color.blue(), base.blue()));
}

SidebarWashColors SidebarWashColors::lerp(const SidebarWashColors* other, double t) const {
    if (!other) return *this;
    // Values are matched to fields by position, and all are QColor, so a swapped pair would still
    // compile.
    return {lerpColor(washBlue, other->washBlue, t), lerpColor(washPink, other->washPink, t),
            lerpColor(washYellow, other->washYellow, t), lerpColor(base, other->base, t)};
}
const SidebarWashColors& SidebarWashColors::of(const ThemeData& theme) {
    return require(theme.sidebarWash, "SidebarWashColors");
}

StatusColors StatusColors::lerp(const StatusColors* other, double t) const {
    if (!other) return *this;
    return {lerpColor(success, other->success, t), lerpColor(warning, other->warning, t)};
}
const StatusColors& StatusColors::of(const ThemeData& theme) {
    return require(theme.status, "StatusColors");
}

ScheduleCardColors ScheduleCardColors::lerp(const ScheduleCardColors* other, double t) const {
    if (!other) return *this;
    return {lerpColor(schedule, other->schedule, t), lerpColor(timezone, other->timezone, t),
            lerpColor(nextRun, other->nextRun, t), lerpColor(lastRun, other->lastRun, t)};
}
const ScheduleCardColors& ScheduleCardColors::of(const ThemeData& theme) {
    return require(theme.scheduleCard, "ScheduleCardColors");
}

}  // namespace tovik::core
