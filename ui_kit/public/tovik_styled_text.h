#pragma once
// Text in the design system's type, made in one call: a painted TovikText for views that only
// show it, or a QLabel for text the person selects or that the toolkit lays out by itself.
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace tovik::ui {

// Public Sans at `size` px and `weight`, line height 1.3, in `color`. One line asks for its whole
// width and is elided; more lines wrap, held to `maxLines` (0: no limit).
TovikText* styledText(const QString& text, double size, int weight, const QColor& color, int maxLines = 0,
                      Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

// A plain-text label in `font` and `color` (the label's palette, so it reads like any label).
struct LabelOptions {
    bool wrap = true;
    int maxLines = 0;      // with wrap: the height holds this many lines at most (0: no limit)
    bool shrinks = false;  // a single line may be narrower than its text
};
QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
                    LabelOptions options);
// The same in `style`; it wraps unless told, and a single line may shrink below its text's width.
QLabel* styledLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent,
                    bool wrap = true);
// A font of `weight` at `size` pixels in the family `base` has.
QFont sizedFont(QFont base, int size, int weight);
// A label named `name` in Public Sans at `size` px and `weight`, line height 1.3; its colour, text
// format and wrapping stay the label's defaults (a page's style sheet colours it by name).
QLabel* namedLabel(const QString& text, int weight, double size, const QString& name, QWidget* parent);
// A one-line label in the font it takes from its parent, at `size` pixels and `weight`.
QLabel* sizedLabel(const QString& text, int size, int weight, const QColor& color, QWidget* parent);
// `style` at another weight, its size kept.
AppTextStyle withWeight(AppTextStyle style, int weight);

}  // namespace tovik::ui
