#pragma once
// Small pieces the spaces widgets are drawn with: a plain-text label in a size and weight, an icon
// of the icon font, the two side by side, and a colour written for a style sheet.
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace tovik::core {
struct ColorScheme;
}

namespace tovik::space::kit {

const core::ColorScheme& schemeOf(const QWidget* w);
// `c` with its alpha multiplied by `alpha`, as #AARRGGBB.
QString rgba(QColor c, double alpha = 1.0);
// Plain text; more than one line wraps and is held to `lines` lines.
QLabel* text(const QString& s, int size, int weight, QColor color, QWidget* parent, int lines = 1);
QLabel* icon(char32_t glyph, int size, QColor color, QWidget* parent);
// An icon before (or after) a text, as one piece that takes no clicks.
QWidget* iconText(char32_t glyph, int iconSize, const QString& s, int size, int weight, QColor color,
                  QWidget* parent, bool iconAfter = false);

// One entry of a card's menu: `run` is called when it is chosen.
struct MenuEntry {
    QString value, label;
    char32_t glyph = 0;
    bool destructive = false;
    bool dividerAfter = false;
    std::function<void()> run;
};
// The design system's action menu behind a vertical three-dot button, opening under it, at least
// 155 px wide, in `background`.
QWidget* actionMenu(const QString& tooltip, const QList<MenuEntry>& entries, QColor background, QWidget* parent);

}  // namespace tovik::space::kit
