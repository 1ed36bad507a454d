/*
 * Paints a rounded track and animates a thumb between its two halves. A request sets the start
 * position and the target, and slide() then decides whether to animate, to wait for the widget to
 * be shown, or to jump. While the animation runs, each step writes the drawn position and asks for
 * a repaint.
 */
#include "ui_kit/components/forms/tovik_thumb_track.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"

#include <QPainter>

namespace tovik::ui {

TovikThumbTrack::TovikThumbTrack(QWidget* ctx, Options options, QWidget* parent) : QWidget(parent) {
    const auto& cs = core::ThemeScope::of(ctx).scheme;
    _track = paint::withAlpha(cs.surfaceContainerLow, options.trackAlpha);
    _border = paint::withAlpha(cs.outline, 0.2);
    _thumb = cs.surface;
    _thumbBorder = paint::withAlpha(cs.outline, 0.25);
    _slide.setDuration(options.slideMs);
    _slide.setEasingCurve(QEasingCurve::InOutCubic);
    QObject::connect(&_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _pos = v.toDouble();
        update();
    });
}

void TovikThumbTrack::placeThumb(double from, int index) {
    // Stopped first because slide() returns at once while an animation runs, and the new target
    // would then not be picked up.
    _slide.stop();
    _pos = from;
    _target = index;
    slide();
}

void TovikThumbTrack::showEvent(QShowEvent*) {
    slide();
}

void TovikThumbTrack::hideEvent(QHideEvent*) {
    _slide.stop();
    // With the position already on the target, the next showEvent finds nothing left to slide.
    _pos = _target;
}

void TovikThumbTrack::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setPen(QPen(_border, 1));
    p.setBrush(_track);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
    // In a 208 px track the inner width is 200 and each half 98; position 1 puts the thumb at x 4
    // + 102 = 106, ending at 204.
    const double half = (inner.width() - 4) / 2;  // the row's 4 px spacing sits between the halves
    p.setPen(QPen(_thumbBorder, 1));
    p.setBrush(_thumb);
    p.drawRoundedRect(QRectF(inner.left() + _pos * (half + 4), inner.top(), half, inner.height()), 10, 10);
}

void TovikThumbTrack::slide() {
    if (_slide.state() == QAbstractAnimation::Running) return;
    const bool animationsOff = core::PlatformAppearance::instance().animationsDisabled();
    if (_pos != _target && isVisible() && !animationsOff) {
        _slide.setStartValue(_pos);
        _slide.setEndValue(double(_target));
        _slide.start();
        return;
    }
    // Not yet shown: it slides from showEvent.
    if (_pos != _target && !isVisible() && !animationsOff) return;
    // Reached when the thumb is already on its target, or when animations are off and it has to
    // jump.
    _pos = _target;
    update();
}

}  // namespace tovik::ui
