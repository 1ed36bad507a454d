#pragma once
// Two small compositions of the spaces' cards over the widget kit: an icon beside a text as one
// piece, and the cards' three-dot menu.
#include "core/theme/theme_tokens.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_styled_text.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tovik::space {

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
QWidget* actionMenu(const QString& tooltip, const QList<MenuEntry>& entries, QColor background,
                    QWidget* parent);

}  // namespace tovik::space
