/*
 * Implements the shared pieces of the stock views: scheme lookup, text, painted icon, panel and
 * circle widgets, a placeholder box and two layout helpers. The widgets paint themselves from
 * stored values. A panel looks up its scheme on each paint, so unset colours follow the theme at
 * the next repaint, while icons and circles keep the colour they were given.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_ui.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"

#include <QPainter>

namespace tovik::gpt_stock {

const core::ColorScheme& schemeOf(const QWidget* widget) {
    return core::ThemeScope::of(widget).scheme;
}

ui::TovikText* stockText(const QString& text, double size, int weight, const QColor& color, int maxLines,
                         Qt::Alignment alignment) {
    ui::AppTextStyle style = ui::AppTypography::textStyle(weight, size, 1.3, 0).withColor(color);
    ui::TovikText::Options o;
    o.maxLines = maxLines;
    o.wrap = maxLines != 1;  // a one-line text asks for its whole width
    o.alignment = alignment;
    auto* t = new ui::TovikText(text, style, o);
    return t;
}

StockIconView::StockIconView(ui::TovikIcon icon, double size, QColor color, QWidget* parent)
    : QWidget(parent), _icon(std::move(icon)), _size(size), _color(std::move(color)) {
    // The box is cut to whole pixels while the glyph is painted at the exact size: 13.5 gives a 13
    // pixel box.
    setFixedSize(sizeHint());
}

void StockIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    _icon.paint(p, QRectF(rect()), _size, _color);
}

StockPanel::StockPanel(Style style, QWidget* parent) : QWidget(parent), _style(std::move(style)) {}

void StockPanel::setStyle(Style style) {
    _style = std::move(style);
    // A style affects painting alone, so a repaint is enough and no layout pass is needed.
    update();
}

void StockPanel::paintEvent(QPaintEvent*) {
    const auto& s = schemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The caller's border wins, then a valid outline variant, then the background's text colour.
    const QColor border =
        _style.border.value_or(s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground);
    p.setPen(border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(border, 1));
    p.setBrush(_style.fill.value_or(s.surface));
    // The 1 px pen is centred on its path, so half a pixel of inset keeps it inside: 100 wide runs
    // from 0.5 to 99.5 and covers pixels 0 to 99.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _style.radius, _style.radius);
}

StockCircle::StockCircle(int size, QColor fill, QWidget* child, QWidget* parent)
    : QWidget(parent), _fill(std::move(fill)) {
    setFixedSize(size, size);
    if (child) column(this)->addWidget(child, 0, Qt::AlignCenter);
}

void StockCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_fill);
    p.drawEllipse(QRectF(rect()));
}

QWidget* gptStockShimmer(double width, double height, double radius) {
    auto* box = new shimmer::AppShimmer(
        shimmer::AppShimmer::Options{.width = width, .height = height, .radius = radius});
    // Without a positive width the box gets open width limits and expands with its layout; its
    // height stays fixed, cut to whole pixels.
    if (width <= 0) {
        box->setMinimumWidth(0);
        box->setMaximumWidth(QWIDGETSIZE_MAX);
        box->setFixedHeight(int(height));
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    return box;
}

QVBoxLayout* column(QWidget* on, int spacing, QMargins margins) {
    // The layout installs itself on the widget, which must not have one yet: Qt does not replace
    // an existing layout.
    auto* l = new QVBoxLayout(on);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

QHBoxLayout* row(QWidget* on, int spacing, QMargins margins) {
    auto* l = new QHBoxLayout(on);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

}  // namespace tovik::gpt_stock
