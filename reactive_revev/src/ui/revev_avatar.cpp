#include "reactive_revev/src/ui/revev_avatar.h"

#include "reactive_revev/src/ui/mascot_painter.h"

#include <QPaintEngine>
#include <QPaintEvent>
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
    watchAncestors();
    backdropChanged();  // shown somewhere else, perhaps over something else
    _ticker.start(frameInterval());
}

void RevevAvatar::hideEvent(QHideEvent* event) {
    _ticker.stop();
    QWidget::hideEvent(event);
}

void RevevAvatar::backdropChanged() {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

// From inside a paint of the window: the change waits for the next frame.
void RevevAvatar::backdropChangedLater() {
    if (_backdropCheckPosted) return;
    _backdropCheckPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _backdropCheckPosted = false;
            backdropChanged();
        },
        Qt::QueuedConnection);
}

void RevevAvatar::watchAncestors() {
    for (const auto& ancestor : _ancestors)
        if (ancestor) ancestor->removeEventFilter(this);
    _ancestors.clear();
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        _ancestors.emplace_back(w);
    }
}

bool RevevAvatar::event(QEvent* event) {
    // Its own move, resize or new parent changes what lies beneath it as an ancestor's would.
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::ParentChange) eventFilter(this, event);
    return QWidget::event(event);
}

bool RevevAvatar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint: {
            // Painted around the avatar, maybe beneath it too: the window leaves out an opaque
            // widget's square, so the next frame looks again.
            if (!paintsOverKeptBackdrop()) break;
            auto* behind = static_cast<QWidget*>(watched);
            if (!behind->isAncestorOf(this)) break;
            const QRect around = QRect(mapTo(behind, QPoint()), size()).adjusted(-1, -1, 1, 1);
            if (static_cast<QPaintEvent*>(event)->region().intersects(around)) backdropChangedLater();
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::LayoutDirectionChange:
            if (paintsOverKeptBackdrop()) backdropChanged();
            break;
        case QEvent::ParentChange:
            watchAncestors();
            backdropChanged();
            break;
        default:
            break;
    }
    return false;
}

// Called before the mascot is drawn in a frame the window painted beneath the avatar: when that
// covered all of it that shows, the pixels there are what lies beneath it, kept for the frames after.
void RevevAvatar::keepBackdrop(QPainter& painter, const QRegion& painted) {
    if (!(visibleRegion() - painted).isEmpty()) return;  // only a part repainted: no copy
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    // A grab or a render into a picture: the window's own pixels are elsewhere.
    if (!device || device->devType() != QInternal::Image) return;
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) return;
    // What lies outside the window or a scrolled list's edge is never shown over.
    _backdrop = static_cast<const QImage*>(device)->copy(toDevice.mapRect(QRectF(rect())).toAlignedRect());
    _backdrop.setDevicePixelRatio(toDevice.m11());
    _backdropAt = mapTo(window(), QPoint());
    setAttribute(Qt::WA_OpaquePaintEvent, true);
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

void RevevAvatar::paintEvent(QPaintEvent* event) {
    if (!_controller || !isVisible()) {
        return;
    }
    const BotFrame frame =
        _controller->engine().sample(_controller->elapsed(), MascotEngine::FrameTexts::omitted);
    QPainter painter(this);
    if (paintsOverKeptBackdrop()) {
        if (_backdrop.isNull() || _backdropAt != mapTo(window(), QPoint())) backdropChangedLater();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(rect()), _backdrop);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        keepBackdrop(painter, event->region());
    }
    MascotPainter(frame, currentColor()).paint(painter, QSizeF(width(), height()));
    ++_framesPainted;
}

}  // namespace tovik::reactive_revev
