#include "reactive_revev/src/ui/revev_avatar.h"

#include "reactive_revev/src/ui/mascot_painter.h"

#include <QPainter>

#include <cmath>

namespace tovik::reactive_revev {

namespace {
constexpr int kFrameMs = 16;
// A small mascot at rest moves only by its slow breathing and drift: half the frame rate shows
// the same motion, at half the cost of every avatar in a list repainting what lies beneath it.
constexpr int kRestingFrameMs = 33;
constexpr double kRestingMaxEdge = 40;
constexpr double kFadeMs = 300;
}  // namespace

QColor toQColor(const RevevColor& c) {
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

RevevAvatar::RevevAvatar(RevevController* controller, double size, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setAvatarSize(size);
    setAttribute(Qt::WA_TranslucentBackground);
    _ticker.setInterval(kFrameMs);
    _ticker.setTimerType(Qt::PreciseTimer);
    connect(&_ticker, &QTimer::timeout, this, [this] {
        const int interval = frameInterval();
        if (_ticker.interval() != interval) _ticker.setInterval(interval);
        // One scrolled out of its list or covered has nothing to show.
        if (!visibleRegion().isEmpty()) update();
    });
}

int RevevAvatar::frameInterval() const {
    const bool resting = _controller && _controller->state() == RevevState::idle && !_fadeFrom;
    return resting && width() <= kRestingMaxEdge ? kRestingFrameMs : kFrameMs;
}

void RevevAvatar::setController(RevevController* controller) {
    _controller = controller;
}

void RevevAvatar::setAvatarSize(double size) {
    const int edge = std::max(1, static_cast<int>(std::ceil(size)));
    setFixedSize(edge, edge);
}

void RevevAvatar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _ticker.start(frameInterval());
}

void RevevAvatar::hideEvent(QHideEvent* event) {
    _ticker.stop();
    QWidget::hideEvent(event);
}

QColor RevevAvatar::shownColor() {
    if (!_fadeFrom) {
        return _fadeTo;
    }
    const double k = std::clamp(_fadeClock.elapsed() / kFadeMs, 0.0, 1.0);
    if (k >= 1) {
        _fadeFrom.reset();
        return _fadeTo;
    }
    auto mix = [k](float a, float b) { return a + (b - a) * k; };
    return QColor::fromRgbF(
        mix(_fadeFrom->redF(), _fadeTo.redF()), mix(_fadeFrom->greenF(), _fadeTo.greenF()),
        mix(_fadeFrom->blueF(), _fadeTo.blueF()), mix(_fadeFrom->alphaF(), _fadeTo.alphaF()));
}

QColor RevevAvatar::currentColor() {
    const QColor target = toQColor(_controller->resolvedColor());
    if (!_hasColor) {
        _hasColor = true;
        _fadeTo = target;
    } else if (target != _fadeTo) {
        _fadeFrom = shownColor();  // from what is on screen now
        _fadeTo = target;
        _fadeClock.start();
    }
    return shownColor();
}

void RevevAvatar::paintEvent(QPaintEvent*) {
    if (!_controller || !isVisible()) {
        return;
    }
    const BotFrame frame =
        _controller->engine().sample(_controller->elapsed(), MascotEngine::FrameTexts::omitted);
    QPainter painter(this);
    MascotPainter(frame, currentColor()).paint(painter, QSizeF(width(), height()));
    ++_framesPainted;
}

}  // namespace tovik::reactive_revev
