/*
 * Builds the coins views' texts, columns, rows and loading placeholders, and paints their icons
 * and panels. The panel reads the colour scheme through coinsScheme() each time it paints, while
 * texts and icons keep the colour they were given when built. Texts and placeholders are created
 * without a parent, so the caller has to place them in a layout or widget that takes ownership.
 */
#include "features/coins/presentation/widgets/coins_ui.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "ui_kit/src/theme/typography/app_text_style.h"

#include <QPainter>

namespace tovik::coins {

const core::ColorScheme& coinsScheme() {
    return core::ThemeScope::of(nullptr).scheme;
}

ui::TovikText* coinsText(const QString& text, double size, int weight, const QColor& color, int maxLines,
                         Qt::Alignment alignment) {
    ui::AppTextStyle style = ui::AppTypography::textStyle(weight, size, 1.3, 0).withColor(color);
    ui::TovikText::Options o;
    o.maxLines = maxLines;
    // Only a limit of exactly one line turns wrapping off; the default of 0 wraps.
    o.wrap = maxLines != 1;
    o.alignment = alignment;
    return new ui::TovikText(text, style, o);
}

CoinsIconView::CoinsIconView(char32_t glyph, double size, QColor color, QWidget* parent)
    : QWidget(parent), _icon(ui::TovikIcon::material(glyph)), _size(size), _color(std::move(color)) {
    setFixedSize(sizeHint());
}

void CoinsIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    _icon.paint(p, QRectF(rect()), _size, _color);
}

CoinsPanel::CoinsPanel(Style style, QWidget* parent) : QWidget(parent), _style(std::move(style)) {}

void CoinsPanel::paintEvent(QPaintEvent*) {
    const auto& s = coinsScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (_style.shadow) {
        // Room for the shadow comes out of the panel itself: at height 100 the box spans 0.5 to
        // 97.5, and its copy shifted down by 2 ends at 99.5, still inside the widget.
        box.adjust(1, 0, -1, -2);
        QColor shade = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
        shade.setAlphaF(0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(box.translated(0, 2), _style.radius, _style.radius);
    }
    const QColor border = _style.border.value_or(s.outlineVariant);
    // A fully transparent border means no pen at all, whereas an unset one falls back to the
    // outline variant.
    p.setPen(border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(border, 1));
    p.setBrush(_style.fill.value_or(s.surface));
    p.drawRoundedRect(box, _style.radius, _style.radius);
}

QVBoxLayout* coinsColumn(QWidget* on, int spacing, QMargins margins) {
    // The layout installs itself on the widget, which must not have one yet.
    auto* l = new QVBoxLayout(on);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

QHBoxLayout* coinsRow(QWidget* on, int spacing, QMargins margins) {
    auto* l = new QHBoxLayout(on);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

QWidget* coinsShimmer(double width, double height, double radius) {
    auto* box = new shimmer::AppShimmer(
        shimmer::AppShimmer::Options{.width = width, .height = height, .radius = radius});
    // A width of zero or less means "fill the row": the width limits are lifted and only the
    // height stays fixed, cut to whole pixels.
    if (width <= 0) {
        box->setMinimumWidth(0);
        box->setMaximumWidth(QWIDGETSIZE_MAX);
        box->setFixedHeight(int(height));
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    return box;
}

}  // namespace tovik::coins
