#pragma once

#include <QColor>
#include <QString>

namespace tovik::core {

struct ThemeData;

// Linear interpolation of all four channels (t outside 0..1 is clamped by the channel range).
QColor lerpColor(const QColor& a, const QColor& b, double t);
// `color` at `opacity` composited source-over onto the opaque `base`: an opaque colour.
QColor composeOver(const QColor& color, double opacity, const QColor& base);

// Small named colour sets that ride along in every theme. `of` looks the set up in a theme and
// throws std::logic_error (the class name, then the reason) when the theme carries none.

struct SidebarWashColors {
    QColor washBlue, washPink, washYellow, base;
    SidebarWashColors lerp(const SidebarWashColors* other, double t) const;
    static const SidebarWashColors& of(const ThemeData& theme);
    bool operator==(const SidebarWashColors&) const = default;
};

struct StatusColors {
    QColor success, warning;
    StatusColors lerp(const StatusColors* other, double t) const;
    static const StatusColors& of(const ThemeData& theme);
    bool operator==(const StatusColors&) const = default;
};

struct ScheduleCardColors {
    QColor schedule, timezone, nextRun, lastRun;
    ScheduleCardColors lerp(const ScheduleCardColors* other, double t) const;
    static const ScheduleCardColors& of(const ThemeData& theme);
    bool operator==(const ScheduleCardColors&) const = default;
};

}  // namespace tovik::core
