#pragma once
// The assistants' text: the app's text style at a size and weight, line height 1.35, in a colour.
#include <QColor>
#include <QString>

namespace tovik::ui {
class TovikText;
}

namespace tovik::assistant_kit {

// maxLines 0: as many as it takes.
ui::TovikText* assistantText(const QString& text, double size, int weight, const QColor& color,
                             int maxLines = 0, Qt::Alignment alignment = Qt::AlignLeft,
                             double letterSpacing = 0);

}  // namespace tovik::assistant_kit
