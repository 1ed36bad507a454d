/*
 * Paints the rounded box itself and keeps an optional corner widget in place outside any layout.
 */
#include "features/gpt_face/presentation/widgets/face_box.h"

#include <QPainter>
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/round_panel.h"

namespace tovik::gpt_face {

FaceBox::FaceBox(QColor fill, QColor border, double radius, double borderWidth, std::function<void()> onTap)
    : _fill(fill), _border(border), _radius(radius), _width(borderWidth) {
    // Without an action the box gets neither the hand cursor nor the tap filter.
    if (!onTap) return;
    setCursor(Qt::PointingHandCursor);
    installEventFilter(new ui::TapFilter(this, std::move(onTap)));
}

// Only stores and raises the badge; its place is set in resizeEvent, so call this before the box
// gets its size.
void FaceBox::setCorner(QWidget* badge, bool bottom) {
    _corner = badge;
    _bottom = bottom;
    badge->setParent(this);
    badge->raise();
}

void FaceBox::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setPen(_border.alpha() ? QPen(_border, _width) : QPen(Qt::NoPen));
    p.setBrush(_fill);
    // A pen is centred on its path, so the box is drawn in by half the border width to keep the
    // stroke from being clipped.
    const double in = _width / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(in, in, -in, -in), _radius, _radius);
}

void FaceBox::resizeEvent(QResizeEvent*) {
    if (!_corner) return;
    _corner->adjustSize();
    if (_bottom)
        _corner->move(width() - _corner->width() - 12, height() - _corner->height() - 12);
    else
        _corner->move(width() - _corner->width() - 6, 6);
}

}  // namespace tovik::gpt_face
