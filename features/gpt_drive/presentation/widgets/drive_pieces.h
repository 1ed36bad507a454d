#pragma once
// Small pieces the drive's tiles, views and dialogs share: a styled label, a name of at most a
// few lines, a tinted icon tile, a round icon action and a pressable card.
#include "core/theme/theme_data.h"

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace tovik::ui {
class TovikCard;
}

namespace tovik::gpt_drive {

// A label of at most `lines` lines, the rest elided.
QLabel* driveNameLabel(const QString& t, int lines, const core::ColorScheme& scheme, QWidget* parent);
// A `size` px rounded tile tinted with `color` holding its glyph at half the size.
QWidget* driveIconTile(char32_t glyph, const QColor& color, int size, QWidget* parent);
QWidget* driveRoundAction(char32_t glyph, const QString& tooltip, std::function<void()> action,
                          QWidget* parent);
ui::TovikCard* driveCard(QWidget* child, std::function<void()> onTap, QWidget* parent);

}  // namespace tovik::gpt_drive
