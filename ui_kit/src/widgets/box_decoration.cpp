/*
 * Builds rounded outlines and paints a box in a fixed order: shadows, fill, then border, so that
 * the later layers cover the earlier. Shadows are drawn in device pixels, blurred once and kept in
 * the painter's cache; fill and border are drawn afresh on each paint.
 */
#include "ui_kit/src/widgets/box_decoration.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include "platform/paint/smooth_painter.h"

QT_BEGIN_NAMESPACE
// Exported by QtWidgets (the blur of QGraphicsBlurEffect).
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality,
                                          bool alphaOnly, int transposed = 0);
QT_END_NAMESPACE

namespace tovik::ui {

QPainterPath roundedPath(const QRectF& r, const CornerRadii& c, RadiusFit fit) {
    QPainterPath path;
    if (c.isZero()) {
        path.addRect(r);
        return path;
    }
    // Infinity makes the min calls below leave the radii as given. With halfSide, a radius of 30
    // in a 100 by 20 box becomes 10.
    const double maxR = fit == RadiusFit::asGiven ? std::numeric_limits<double>::infinity()
                                                  : std::min(r.width(), r.height()) / 2;
    const double tl = std::min(c.topLeft, maxR), tr = std::min(c.topRight, maxR),
                 br = std::min(c.bottomRight, maxR), bl = std::min(c.bottomLeft, maxR);
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Qt measures arc angles counter-clockwise from three o'clock, so the negative sweeps keep the
    // outline running clockwise. A zero radius skips its arc, as the lines already meet in the
    // corner.
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QImage blurredShadow(const QSizeF& size, const CornerRadii& radii, const BoxShadow& shadow, qreal dpr,
                     QPointF* origin) {
    // Room on each side for the spread and the blur's fade: blur 10 and spread 2 give ceil(17) + 1
    // = 18, so the image is 36 wider and higher than the box.
    const double margin = std::ceil(shadow.blurRadius * 1.5 + std::abs(shadow.spreadRadius)) + 1;
    const QSizeF logical(size.width() + 2 * margin, size.height() + 2 * margin);
    QImage image((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends this painter before the blur reads the image.
        paint::SmoothPainter p(&image);
        p.scale(dpr, dpr);
        const QRectF box = QRectF(QPointF(margin, margin), size)
                               .adjusted(-shadow.spreadRadius, -shadow.spreadRadius, shadow.spreadRadius,
                                         shadow.spreadRadius);
        p.fillPath(roundedPath(box, radii), shadow.color);
    }
    if (shadow.blurRadius > 0) {
        QImage blurred(image.size(), QImage::Format_ARGB32_Premultiplied);
        blurred.fill(Qt::transparent);
        QPainter bp(&blurred);
        qt_blurImage(&bp, image, shadow.blurRadius * dpr, true, false);
        bp.end();
        image = blurred;
    }
    // Set only now: the painter above scales by dpr itself, and an image already carrying the
    // ratio would be scaled twice.
    image.setDevicePixelRatio(dpr);
    // Where the image goes relative to the box's top left: margin 18 and offset (0, 4) give (-18,
    // -14).
    if (origin) *origin = QPointF(-margin, -margin) + shadow.offset;
    return image;
}

void DecorationPainter::paint(QPainter& p, const QRectF& rect, const BoxDecoration& d) {
    if (!d.shadows.isEmpty()) {
        const qreal dpr = p.device()->devicePixelRatioF();
        // One entry is kept, compared by the whole decoration: a change of fill alone blurs the
        // shadows again, and so does a painter that alternates between two sizes.
        if (_cache.size != rect.size() || !(_cache.decoration == d) || _cache.dpr != dpr) {
            _cache = Cached{rect.size(), d, dpr, {}, {}};
            for (const BoxShadow& s : d.shadows) {
                QPointF origin;
                _cache.images.append(blurredShadow(rect.size(), d.radii, s, dpr, &origin));
                _cache.origins.append(origin);
            }
        }
        for (int i = 0; i < _cache.images.size(); ++i)
            p.drawImage(rect.topLeft() + _cache.origins[i], _cache.images[i]);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedPath(rect, d.radii);
    if (d.color) p.fillPath(path, *d.color);
    if (d.borderColor && d.borderWidth > 0 && d.borderColor->alpha() > 0) {
        // A pen is centred on its path, so the path moves in by half the width. Width 2 with
        // radius 8 strokes a radius of 7 one pixel inside, and the outer edge keeps 8.
        const double half = d.borderWidth / 2;
        CornerRadii inner = d.radii;
        for (double* r : {&inner.topLeft, &inner.topRight, &inner.bottomRight, &inner.bottomLeft})
            *r = std::max(0.0, *r - half);
        p.setPen(QPen(*d.borderColor, d.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(rect.adjusted(half, half, -half, -half), inner));
    }
    p.restore();
}

}  // namespace tovik::ui
