/*
 * Paints two small accent-coloured widgets: a round badge made of a blurred glow, translucent
 * rings and an icon, and a pill with a dot and a line of text. Both derive their tints from one
 * accent at different alphas. The badge takes its size from the caller, while the pill measures
 * its text through style, which sizeHint and paintEvent share so that measured and painted text
 * agree.
 */
#include "ui_kit/components/states/glowing_badge.h"

#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPainter>

namespace tovik::ui {

GlowingBadge::GlowingBadge(double side, QColor accent, BadgeGlow glow, QList<BadgeRing> rings, TovikIcon icon,
                           double iconSize, QWidget* parent)
    : QWidget(parent),
      _accent(accent),
      _glow(glow),
      _rings(std::move(rings)),
      _icon(std::move(icon)),
      _iconSize(iconSize) {
    // Room around the box for the glow, which the layout leaves outside it.
    setFixedSize(qCeil(side), qCeil(side));
}

void GlowingBadge::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const QPointF c = QRectF(rect()).center();
    auto circle = [&](double d) { return QRectF(c.x() - d / 2, c.y() - d / 2, d, d); };
    {
        QPointF origin;
        const QRectF glowBox = circle(_glow.diameter);
        const QImage shadow =
            blurredShadow(glowBox.size(), CornerRadii::all(_glow.diameter / 2),
                          BoxShadow{paint::withAlpha(_accent, _glow.alpha), _glow.blur, _glow.spread, {}},
                          devicePixelRatioF(), &origin);
        // blurredShadow fills in origin, which shifts the image from the disc's corner to where
        // the blurred picture begins.
        p.drawImage(glowBox.topLeft() + origin, shadow);
    }
    // The tints are translucent and painted in list order, so overlapping rings build up; a
    // gradient ring ignores its fillAlpha.
    for (const BadgeRing& ring : _rings) {
        const QRectF box = circle(ring.diameter);
        if (ring.gradient) {
            QLinearGradient g(box.topLeft(), box.bottomRight());
            g.setColorAt(0, paint::withAlpha(_accent, 0.28));
            g.setColorAt(1, paint::withAlpha(_accent, 0.12));
            p.setBrush(g);
        } else {
            p.setBrush(ring.fillAlpha > 0 ? QBrush(paint::withAlpha(_accent, ring.fillAlpha))
                                          : QBrush(Qt::NoBrush));
        }
        if (ring.borderWidth > 0)
            p.setPen(QPen(paint::withAlpha(_accent, ring.borderAlpha), ring.borderWidth));
        else
            p.setPen(Qt::NoPen);
        // A pen is stroked half on each side of the outline: with diameter 76 and a 1.5 border the
        // ellipse is drawn 74.5 wide, so its outer edge lands on 76.
        const double inset = ring.borderWidth / 2;
        p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    }
    _icon.paint(p, rect(), _iconSize, _accent);
}

HeadlinePill::HeadlinePill(QString text, QColor accent, double fillAlpha, double borderAlpha, QWidget* parent)
    : QWidget(parent),
      _text(std::move(text)),
      _accent(accent),
      _fillAlpha(fillAlpha),
      _borderAlpha(borderAlpha) {
    setFixedSize(sizeHint());
}

AppTextStyle HeadlinePill::style() const {
    return asPublicSans(AppTheme::textStylesOrCompact(this).text11,
                        {.fontWeight = 600, .letterSpacing = 0.3});
}

QSize HeadlinePill::sizeHint() const {
    const AppTextStyle s = style();
    // Left padding 10, dot 6, gap 6 and right padding 10 make 32 plus the text; paintEvent repeats
    // these numbers (text at 22, width less 32), so change both together.
    return QSize(qCeil(10 + 6 + 6 + textWidth(_text, s) + 10), qCeil(3.5 * 2 + s.lineHeight()));
}

void HeadlinePill::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(paint::withAlpha(_accent, _borderAlpha), 1));
    p.setBrush(paint::withAlpha(_accent, _fillAlpha));
    // Qt limits the radius to half the box, so a box lower than 40 px gets fully round ends.
    p.drawRoundedRect(box, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(_accent);
    p.drawEllipse(QRectF(10, box.center().y() - 3, 6, 6));
    paintSingleLine(p, QRectF(22, 0, width() - 32, height()), _text, style(), _accent,
                    Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace tovik::ui
