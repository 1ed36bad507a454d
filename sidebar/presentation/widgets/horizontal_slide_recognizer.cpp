/*
 * Turns one pointer's movement into a drawer drag: down starts tracking, move claims or rejects
 * the gesture once, and up passes the last velocity to onSettle.
 */
#include "sidebar/presentation/widgets/horizontal_slide_recognizer.h"

#include <cmath>

namespace tovik::sidebar {

void HorizontalSlideRecognizer::down(QPointF position, qint64 timeMs) {
    _tracking = true;
    _accepted = false;
    _down = _last = position;
    _lastTime = timeMs;
    _velocity = 0;
}

HorizontalSlideRecognizer::Verdict HorizontalSlideRecognizer::move(QPointF position, qint64 timeMs) {
    if (!_tracking) return Verdict::rejected;
    if (!_accepted) {
        const QPointF offset = position - _down;
        // Still undecided: an offset of (10, 10) is about 14.1 px and keeps tracking, while (20,
        // 5) is about 20.6 and gets judged.
        if (std::hypot(offset.x(), offset.y()) < kSlop) return Verdict::tracking;
        const bool horizontal = std::abs(offset.x()) > std::abs(offset.y());
        bool allowed;
        if (_o.panelSide)
            allowed = offset.x() < 0;
        else
            allowed = offset.x() > 0 ? (_o.canOpen && _o.canOpen()) : (_o.canClose && _o.canClose());
        if (!horizontal || !allowed) {
            _tracking = false;
            return Verdict::rejected;
        }
        _accepted = true;
    }
    // On the first accepted move _last is still the press point, so this delta includes the slop.
    const double delta = position.x() - _last.x();
    // Moves with equal timestamps keep the earlier velocity, which avoids dividing by zero.
    if (_lastTime && timeMs - *_lastTime > 0) _velocity = delta / (double(timeMs - *_lastTime) / 1000.0);
    _last = position;
    _lastTime = timeMs;
    if (_o.onDrag) _o.onDrag(delta);
    return Verdict::accepted;
}

void HorizontalSlideRecognizer::up() {
    if (_tracking && _accepted && _o.onSettle) _o.onSettle(_velocity);
    _tracking = _accepted = false;
}

// Settling with 0 leaves settlesOpen only the position to decide by.
void HorizontalSlideRecognizer::cancel() {
    if (_tracking && _accepted && _o.onSettle) _o.onSettle(0);
    _tracking = _accepted = false;
}

bool settlesOpen(double velocity, double panel) {
    if (velocity > 700) return true;
    if (velocity < -700) return false;
    return panel > 0.3;
}

}  // namespace tovik::sidebar
