/*
 * Eases a number between 0 and 1 with one QVariantAnimation and tells listeners of each new value
 * through changed(). setOn() starts a run from the value reached so far, while jumpTo() lands on
 * the target at once. The event filter on the owner uses jumpTo() to finish a run when the owner
 * is hidden.
 */
#include "features/library/presentation/widgets/common/eased_progress.h"

#include "core/theme/platform_appearance.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace tovik::library {

EasedProgress::EasedProgress(QWidget* owner, int ms, QEasingCurve curve)
    : QObject(owner), _animation(new QVariantAnimation(this)) {
    _animation->setDuration(ms);
    _animation->setEasingCurve(curve);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _value = v.toDouble();
        emit changed();
    });
    owner->installEventFilter(this);
}

bool EasedProgress::isRunning() const {
    return _animation->state() == QAbstractAnimation::Running;
}

void EasedProgress::setOn(bool on) {
    const double target = on ? 1 : 0;
    // Asking again for the target of a running ease must not restart it, or repeated calls would
    // keep stretching the run.
    if (isRunning() && target == _target) return;  // already on its way
    if (core::PlatformAppearance::instance().animationsDisabled()) {
        jumpTo(on);
        return;
    }
    _target = target;
    _animation->stop();
    if (_value == _target) return;
    // A reversal starts where the last run stopped: turned off at 0.4, it eases from 0.4 to 0 over
    // the full duration.
    _animation->setStartValue(_value);
    _animation->setEndValue(_target);
    _animation->start();
}

void EasedProgress::jumpTo(bool on) {
    _target = on ? 1 : 0;
    _animation->stop();
    if (_value == _target) return;
    _value = _target;
    emit changed();
}

bool EasedProgress::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Hide && isRunning()) jumpTo(_target == 1);
    // False lets the owner go on to handle the event itself.
    return false;
}

QEasingCurve easeInCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return c;
}

QEasingCurve easeOutCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}
}  // namespace tovik::library
