#include "rovivod_ai/src/widgets/common/outlined_box.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tovik::rovivod_ai {

namespace {

// The fill's outline: half the border's width in from the edge, each corner's radius less that.
QPainterPath fillPath(const QRectF& r, const ui::CornerRadii& k) {
    auto less = [](double v) { return std::max(0.0, v - 0.5); };
    return ui::roundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5),
                           {less(k.topLeft), less(k.topRight), less(k.bottomRight), less(k.bottomLeft)},
                           ui::RadiusFit::asGiven);
}

}  // namespace

void paintOutlinedBox(QPainter& p, const QRect& rect, const OutlinedBox::Look& look) {
    const ui::CornerRadii& k = look.radii;
    // Radii that do not fit side by side are dropped, as a style sheet drops them.
    const double w = rect.width(), h = rect.height();
    ui::CornerRadii r = k;
    if (r.topLeft + r.topRight > w) r.topLeft = r.topRight = 0;
    if (r.bottomLeft + r.bottomRight > w) r.bottomLeft = r.bottomRight = 0;
    if (r.topLeft + r.bottomLeft > h) r.topLeft = r.bottomLeft = 0;
    if (r.topRight + r.bottomRight > h) r.topRight = r.bottomRight = 0;
    p.save();
    p.translate(rect.topLeft());
    if (r.isZero() || !look.outline.isValid()) {
        p.fillRect(QRectF(0, 0, w, h), look.fill);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(look.fill);
        p.drawPath(fillPath(QRectF(0, 0, w, h), r));
    }
    if (look.outline.isValid()) {
        // The straight edges as 1 px bars between the corners, each corner as two 45 degree arcs
        // with square caps, 1 px wide, centred half a pixel in from the edge.
        p.setRenderHint(QPainter::Antialiasing, !r.isZero());
        p.setPen(Qt::NoPen);
        p.setBrush(look.outline);
        p.drawRect(QRectF(r.bottomLeft, h - 1, w - r.bottomLeft - r.bottomRight, 1));
        p.drawRect(QRectF(w - 1, r.topRight, 1, h - r.topRight - r.bottomRight));
        p.drawRect(QRectF(0, r.topLeft, 1, h - r.topLeft - r.bottomLeft));
        p.drawRect(QRectF(r.topLeft, 0, w - r.topLeft - r.topRight, 1));
        p.setPen(QPen(look.outline, 1, Qt::SolidLine, Qt::SquareCap));
        p.setBrush(Qt::NoBrush);
        auto arc = [&](double x, double y, double radius, int from, int span) {
            if (radius > 0)
                p.drawArc(QRectF(x + 0.5, y + 0.5, 2 * radius - 1, 2 * radius - 1), from * 16, span * 16);
        };
        arc(0, h - 2 * r.bottomLeft, r.bottomLeft, -90, -45);
        arc(w - 2 * r.bottomRight, h - 2 * r.bottomRight, r.bottomRight, -90, 45);
        arc(w - 2 * r.topRight, 0, r.topRight, 45, -45);
        arc(w - 2 * r.bottomRight, h - 2 * r.bottomRight, r.bottomRight, 315, 45);
        arc(0, 0, r.topLeft, 135, 45);
        arc(0, h - 2 * r.bottomLeft, r.bottomLeft, 180, 45);
        arc(0, 0, r.topLeft, 135, -45);
        arc(w - 2 * r.topRight, 0, r.topRight, 45, 45);
    }
    p.restore();
}

OutlinedBox::OutlinedBox(QWidget* parent) : QWidget(parent) {}

void OutlinedBox::setLook(const Look& look) {
    if (look == _look) return;
    _look = look;
    update();
}

void OutlinedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintOutlinedBox(p, rect(), _look);
}

}  // namespace tovik::rovivod_ai
