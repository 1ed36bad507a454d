/*
 * Drives one looping value from a QVariantAnimation and signals each change. stop() pauses the
 * animation so that start() can resume it in place, while setValue() stops it outright and leaves
 * the next start() to work out its entry point.
 */
#include "app_shimmer_kit/shimmer_controller.h"

#include <algorithm>

namespace tovik::shimmer {

ShimmerController::ShimmerController(QObject* parent) : QObject(parent) {
    _animation.setStartValue(kStart);
    _animation.setEndValue(kEnd);
    _animation.setDuration(kPassMs);
    _animation.setLoopCount(-1);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _value = v.toDouble();
        emit ticked();
    });
}

void ShimmerController::setValue(double value) {
    _animation.stop();
    _value = value;
    emit ticked();
}

bool ShimmerController::isTicking() const {
    return _animation.state() == QAbstractAnimation::Running;
}

void ShimmerController::start() {
    if (isTicking()) return;
    if (_animation.state() == QAbstractAnimation::Paused) {
        _animation.resume();
        return;
    }
    // Read before start(), which rewinds to time 0. A value of 0.5 enters at 500 ms; 1.5 gives
    // 1000, which the modulo wraps to 0.
    const double fraction = (_value - kStart) / (kEnd - kStart);
    _animation.start();
    _animation.setCurrentTime(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * kPassMs) % kPassMs);
}

void ShimmerController::stop() {
    if (isTicking()) _animation.pause();
}

}  // namespace tovik::shimmer
