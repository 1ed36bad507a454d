#include "ui_kit/public/tovik_styled_text.h"

#include <QLabel>

namespace tovik::ui {

TovikText* styledText(const QString& text, double size, int weight, const QColor& color, int maxLines,
                      Qt::Alignment alignment, QWidget* parent) {
    const AppTextStyle style = AppTypography::textStyle(weight, size, 1.3, 0).withColor(color);
    TovikText::Options o;
    o.maxLines = maxLines;
    o.wrap = maxLines != 1;  // a one-line text asks for its whole width
    o.alignment = alignment;
    return new TovikText(text, style, o, parent);
}

QLabel* styledLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent,
                    bool wrap) {
    auto* l = new QLabel(text, parent);
    l->setFont(style.font());
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setWordWrap(wrap);
    l->setTextFormat(Qt::PlainText);
    l->setSizePolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (!wrap) l->setMinimumWidth(0);
    return l;
}

AppTextStyle withWeight(AppTextStyle style, int weight) {
    style.fontWeight = weight;
    return style;
}

}  // namespace tovik::ui
