/*
 * Makes text widgets ready to show: a painted TovikText, or a QLabel set up in one go. The label
 * makers other than namedLabel end up in plainLabel, which fixes format, font and colour, and then
 * choose a size policy that decides how far the label may shrink. Each returns a new widget that
 * belongs to its parent when one is given, else to the caller.
 */
#include "ui_kit/public/tovik_styled_text.h"

#include "ui_kit/public/tovik_elided_label.h"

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

namespace {

// Plain `text` in `font` and `color` (the label's palette, so it reads like any label).
template <class Label>
Label* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* l = new Label(parent);
    // Set before the text, so that a string with tags in it is shown literally; QLabel by default
    // guesses whether a text is rich.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

}  // namespace

TovikElidedLabel* elidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* l = plainLabel<TovikElidedLabel>(text, font, color, parent);
    // Ignored across: a layout disregards the text's width, so a long text cannot push its parent
    // wider.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
                    LabelOptions options) {
    QLabel* l = plainLabel<QLabel>(text, font, color, parent);
    l->setWordWrap(options.wrap);
    // With a line spacing of 20 and maxLines 3 the height stops at 62; text beyond that is cut.
    if (options.wrap && options.maxLines > 0)
        l->setMaximumHeight(QFontMetrics(font).lineSpacing() * options.maxLines + 2);
    if (!options.wrap && options.shrinks) {
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        l->setMinimumWidth(0);
    }
    return l;
}

QLabel* styledLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent,
                    bool wrap) {
    QLabel* l = styledLabel(text, style.font(), color, parent, LabelOptions{.wrap = wrap, .shrinks = !wrap});
    if (wrap) l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

QLabel* namedLabel(const QString& text, int weight, double size, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(AppTypography::textStyle(weight, size, 1.3, 0).font());
    return l;
}

// The base comes in by value, so the caller's font stays as it was; the pixel size replaces a
// point size it had.
QFont sizedFont(QFont base, int size, int weight) {
    base.setPixelSize(size);
    base.setWeight(QFont::Weight(weight));
    return base;
}

QLabel* sizedLabel(const QString& text, int size, int weight, const QColor& color, QWidget* parent) {
    // An empty QFont sets no attribute, so the label keeps the font inherited from its parent, and
    // font() below reads that one back as the base.
    QLabel* l = styledLabel(text, QFont(), color, parent, LabelOptions{.wrap = false});
    l->setFont(sizedFont(l->font(), size, weight));
    return l;
}

AppTextStyle withWeight(AppTextStyle style, int weight) {
    style.fontWeight = weight;
    return style;
}

}  // namespace tovik::ui
