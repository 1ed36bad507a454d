#pragma once
// What the player dialog, its stage and its full-window page share: a styled label, an icon
// button (white on the video by default) and the heading to show.
#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace tovik::ui {
class TovikToolbarButton;
}

namespace tovik::gpt_imagine {

// A section label (see there) in `color`.
QLabel* imagineLabel(const QString& text, int px, int weight, QColor color, QWidget* parent);
ui::TovikToolbarButton* imagineIconButton(char32_t g, std::function<void()> action, const QString& tip,
                                          QWidget* parent, QColor color = Qt::white, double size = 22);
// The heading, or the assistant's name when there is none.
QString imagineHeadingOr(const QString& heading);

}  // namespace tovik::gpt_imagine
