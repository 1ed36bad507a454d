/*
 * Paints the feature cards and lays them out in four, two or one columns by the width of the row.
 * A card is drawn by hand, not built from labels: heightForWidth works out its height from the
 * wrapped texts, and paintEvent repeats the same fonts and offsets, so the two must change
 * together. One hover progress drives the lift, tint, border and glow. The row owns the cards, and
 * its paintEvent reads their laid-out geometry and the column count to place the dividers.
 */
#include "features/library/presentation/widgets/desktop/library_features_row.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QGridLayout>
#include <QPainter>

#include <algorithm>

namespace tovik::library {

LibraryFeatureCard::LibraryFeatureCard(char32_t glyph, QString title, QString text, QColor color,
                                       QWidget* parent)
    : QWidget(parent),
      _glyph(glyph),
      _title(std::move(title)),
      _text(std::move(text)),
      _color(color),
      _hover(new HoverProgress(this)) {
    setObjectName(QStringLiteral("library-feature"));
    // The title is only painted, so this name is what assistive technology can read.
    setAccessibleName(_title);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Each step of the hover progress repaints the card. paintEvent reads the value afresh, so no
    // other hover state is kept.
    connect(_hover, &HoverProgress::changed, this, qOverload<>(&QWidget::update));
}

QFont LibraryFeatureCard::titleFont() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    return f;
}

QFont LibraryFeatureCard::textFont() const {
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

// 6 px of room for the lift and glow, the 44 px tile, 10, the title, 4, the text, 12.
int LibraryFeatureCard::heightForWidth(int width) const {
    // 12 px of padding on each side: a width of 200 wraps the texts at 176. The 1000 below is only
    // a height limit for measuring.
    const int inner = std::max(40, width - 24);
    const QFontMetrics tm(titleFont()), xm(textFont());
    const int title =
        tm.boundingRect(QRect(0, 0, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter, _title).height();
    const int text =
        xm.boundingRect(QRect(0, 0, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter, _text).height();
    return 6 + 12 + 44 + 10 + title + 4 + text + 12;
}

void LibraryFeatureCard::enterEvent(QEnterEvent*) {
    _hover->setHovered(true);
}

void LibraryFeatureCard::leaveEvent(QEvent*) {
    _hover->setHovered(false);
}

void LibraryFeatureCard::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    const double t = _hover->value();
    paint::SmoothPainter p(this);
    // At rest the content sits 3 px down, at full hover 3 - 2.5 = 0.5 px, so it rises without
    // being cut off at the widget's top edge.
    p.translate(0, 3 - lift());
    const QRectF card = QRectF(rect()).adjusted(4, 0, -4, -6);
    if (t > 0) {
        QColor tint = _color;
        tint.setAlphaF(0.05 * t);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(card, 16, 16);
    }
    const QRectF tile(width() / 2.0 - 22, 12, 44, 44);
    if (t > 0) {  // the glow: soft rings of the colour around the tile
        // The rings fade outwards: at t = 1 the first has an alpha of 0.07 and the fourth 0.07 / 4
        // = 0.0175, 8 px outside the tile.
        for (int i = 1; i <= 4; ++i) {
            QColor glow = _color;
            glow.setAlphaF(0.07 * t * (5 - i) / 4.0);
            p.setPen(QPen(glow, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(tile.adjusted(-2.0 * i, -2.0 * i, 2.0 * i, 2.0 * i), 12 + 2 * i, 12 + 2 * i);
        }
    }
    QColor fill = _color;
    fill.setAlphaF(0.12);
    QColor border = _color;
    border.setAlphaF(0.2 + 0.3 * t);
    p.setBrush(fill);
    p.setPen(QPen(border, 1.2));
    // Inset by half the 1.2 px pen, which keeps the border inside the tile.
    p.drawRoundedRect(tile.adjusted(0.6, 0.6, -0.6, -0.6), 12, 12);
    ui::TovikIcon::material(_glyph).paint(p, tile, 22, _color);
    const int inner = std::max(40, width() - 24);
    const QFontMetrics tm(titleFont());
    const QRect titleRect =
        tm.boundingRect(QRect(12, 66, inner, 1000), Qt::TextWordWrap | Qt::AlignHCenter, _title);
    p.setFont(titleFont());
    p.setPen(scheme.onSurface);
    p.drawText(QRect(12, 66, inner, titleRect.height()), Qt::TextWordWrap | Qt::AlignHCenter, _title);
    p.setFont(textFont());
    p.setPen(scheme.onSurfaceVariant);
    p.drawText(QRect(12, 66 + titleRect.height() + 4, inner, 1000),
               Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, _text);
}

LibraryFeaturesRow::LibraryFeaturesRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("library-features"));
    const struct {
        char32_t glyph;
        const char* title;
        const char* text;
        QColor color;
    } items[] = {{0xe3f4, "Generate anything", "Turn your ideas into stunning images with simple prompts.",
                  QColor(0x01, 0x83, 0xff)},
                 {0xe53b, "Organised library",
                  "All your creations in one place, with easy search and filters.", QColor(0x7c, 0x5c, 0xff)},
                 {0xe413, "Beautiful viewing", "Immerse yourself in a clean, distraction-free viewer.",
                  QColor(0x10, 0xb9, 0x81)},
                 {0xe65f, "Inspiring templates", "Jumpstart creativity with curated styles and ideas.",
                  QColor(0xf5, 0x9e, 0x0b)}};
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    for (const auto& item : items)
        _cards.append(new LibraryFeatureCard(item.glyph, QString::fromUtf8(item.title),
                                             QString::fromUtf8(item.text), item.color, this));
    // _columns starts at 0, so this call is not skipped. It must come before the first paint,
    // which divides by _columns.
    arrange(4);
}

void LibraryFeaturesRow::arrange(int columns) {
    // Most resizes keep the column count; returning here spares them a new layout.
    if (columns == _columns) return;
    _columns = columns;
    auto* grid = static_cast<QGridLayout*>(layout());
    for (auto* card : _cards) grid->removeWidget(card);
    // Columns no longer used drop to stretch 0. Otherwise, going from four to two, the empty third
    // and fourth would still take half the width.
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: with two columns, card 3 lands in row 1, column 1.
    for (int i = 0; i < _cards.size(); ++i) grid->addWidget(_cards[i], i / columns, i % columns);
    update();
}

void LibraryFeaturesRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    arrange(columnsFor(width()));
}

void LibraryFeaturesRow::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    paint::SmoothPainter p(this);
    const QRectF card = QRectF(rect()).adjusted(3, 1, -3, -5);
    for (int i = 1; i <= 2; ++i) {  // two soft shadows
        // Integer division gives alphas of 10 and 5 out of 255, so the wider, lower shadow is the
        // fainter one.
        QColor shade(0, 0, 0, 10 / i);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(card.translated(0, 1.5 * i).adjusted(-i, 0, i, i), 22 + i, 22 + i);
    }
    QColor outline = scheme.outlineVariant;
    outline.setAlphaF(0.6);
    p.setBrush(scheme.surface);
    p.setPen(QPen(outline, 1));
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
    p.setPen(QPen(outline, 1));
    for (int i = 0; i < _cards.size(); ++i) {
        const QRect g = _cards[i]->geometry();
        // A vertical divider stands left of each card except the first of its row. The 8.5 puts it
        // in the middle of the 16 px gap, on a pixel centre.
        if (i % _columns != 0)
            p.drawLine(QPointF(g.left() - 8.5, g.top() + 12), QPointF(g.left() - 8.5, g.bottom() - 12));
        // One horizontal divider per row after the first, drawn once, at the row's first card,
        // across the whole panel.
        if (i / _columns > 0 && i % _columns == 0)
            p.drawLine(QPointF(card.left() + 20, g.top() - 8.5), QPointF(card.right() - 20, g.top() - 8.5));
    }
}

}  // namespace tovik::library
