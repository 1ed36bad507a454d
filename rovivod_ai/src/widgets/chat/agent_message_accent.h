// The accent colour of one agent reply, carried down the widget tree: the reply bubble marks its
// content with the agent's colour and everything inside reads it from there.
#pragma once

#include "core/theme/theme_data.h"

#include <QColor>
#include <QWidget>

#include <utility>

namespace tovik::rovivod_ai::chat {

class AgentMessageAccent {
  public:
    static constexpr QRgb kDefault = 0xFFEA580C;
    // Marks `widget` (and so everything below it) with `color`.
    static void set(QWidget* widget, QColor color);
    static std::optional<QColor> maybeOf(const QWidget* widget);
    static QColor colorOf(const QWidget* widget) {
        return maybeOf(widget).value_or(QColor::fromRgba(kDefault));
    }
    // (background, foreground) of suggestion chips: the accent when it reads on the surface
    // (contrast 3 or more), else the on-surface colour.
    static std::pair<QColor, QColor> suggestionColors(QColor accent, const core::ColorScheme& scheme);
    static double contrastRatio(QColor a, QColor b);
};

}  // namespace tovik::rovivod_ai::chat
