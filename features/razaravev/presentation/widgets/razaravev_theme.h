#pragma once
// The soft fill of the research cards and chips.
#include <QColor>

class QWidget;

namespace tovik::ui {
class TovikPanel;
}

namespace tovik::razaravev {

// `color` at 30 % opacity composited over the theme's surface: a faint tint in a light theme, a
// low-contrast fill in a dark one.
QColor razaravevSuggestionFill(const QWidget* context, const QColor& color);
// The same over an explicit surface colour.
QColor razaravevFillOver(const QColor& surface, const QColor& color);
// A borderless panel in the soft chip-grey fill, the ground of the file rows, source cards and chips.
ui::TovikPanel* razaravevChipPanel(double radius, QWidget* parent);

}  // namespace tovik::razaravev
