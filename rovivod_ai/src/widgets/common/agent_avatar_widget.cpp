/*
 * Drives an animated mascot from a set of inputs and lets it follow the pointer. One shared gaze
 * state holds the last pointer position and the listeners; an application-wide event filter feeds
 * it as long as someone listens. A move passes from the filter through updatePointer() to
 * onPointer(), which turns the offset into angles for the controller. State changes go through
 * transition(), and a burst ends by a timer that returns the mascot to idle.
 */
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"

#include "core/theme/theme_scope.h"
#include "reactive_revev/src/ui/revev_avatar.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tovik::rovivod_ai {

using reactive_revev::RevevColor;
using reactive_revev::RevevPredefinedColor;
using reactive_revev::RevevState;

namespace {

// Feeds the tracker while an avatar listens: every pointer move over one of our windows (a
// window gets them whether or not a widget tracks the mouse), and leaving a window.
class PointerFeeder final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shared by the avatars of the process. Handles count up from 1 and are not reused, and feeder
// turns null by itself when the filter is deleted, which addListener() checks.
struct GazeState {
    std::optional<QPointF> position;
    std::map<int, std::function<void()>> listeners;
    int next = 1;
    QPointer<PointerFeeder> feeder;
};

GazeState& gaze() {
    static GazeState state;
    return state;
}

void notifyGaze() {
    const auto listeners = gaze().listeners;  // a listener may unregister itself
    for (const auto& [handle, listener] : listeners) listener();
}

// A filter on the application can see the same move on its way to a window and again to a widget;
// the QWindow test handles it once. Returning false lets the event go on to its target.
bool PointerFeeder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && qobject_cast<QWindow*>(watched))
        AgentGazeTracker::updatePointer(static_cast<QMouseEvent*>(event)->globalPosition());
    else if (event->type() == QEvent::Leave && qobject_cast<QWindow*>(watched))
        AgentGazeTracker::resetPointer();
    return false;
}

class QtSettleTimer final : public AvatarSettleTimer {
  public:
    QtSettleTimer() { _timer.setSingleShot(true); }
    void start(int ms, std::function<void()> fire) override {
        _timer.stop();
        // Drops the callback of an earlier start(); otherwise each restart would add one more to
        // run at the timeout.
        _timer.disconnect();
        QObject::connect(&_timer, &QTimer::timeout, std::move(fire));
        _timer.start(ms);
    }
    void cancel() override { _timer.stop(); }

  private:
    QTimer _timer;
};

// Fills exactly one of the pair: the predefined colour if the palette match succeeds, else a
// custom colour with alpha first. For example 0xFF336699, when it has no match, becomes 1.0, 0.2,
// 0.4, 0.6.
std::pair<std::optional<RevevColor>, std::optional<RevevPredefinedColor>> mascotColor(ArgbColor color) {
    const auto predefined = toRevevPredefinedColor(color);
    if (predefined) {
        return {std::nullopt, predefined};
    }
    return {RevevColor{((color >> 24) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0,
                       ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0},
            std::nullopt};
}

}  // namespace

std::optional<RevevPredefinedColor> toRevevPredefinedColor(ArgbColor color) {
    const auto& colors = AgentAvatarPalette::colors();
    for (size_t i = 1; i < colors.size(); ++i) {  // black is always a custom colour
        if (colors[i] == color) {
            // The cast requires RevevPredefinedColor to number its values in the palette's order.
            return static_cast<RevevPredefinedColor>(i);
        }
    }
    return std::nullopt;
}

RevevState toRevevState(AgentActionState state) {
    switch (state) {
        case AgentActionState::thinking:
            return RevevState::thinking;
        case AgentActionState::burst:
            return RevevState::burst;
        case AgentActionState::idle:
        case AgentActionState::staticAvatar:
            break;
    }
    return RevevState::idle;
}

std::optional<QPointF> AgentGazeTracker::globalPointerPosition() {
    return gaze().position;
}

void AgentGazeTracker::updatePointer(QPointF position) {
    // An unchanged position is dropped so that listeners run only on real moves; an empty position
    // differs from any value, so the first one passes.
    if (gaze().position == position) {
        return;
    }
    gaze().position = position;
    notifyGaze();
}

void AgentGazeTracker::resetPointer() {
    if (!gaze().position) {
        return;
    }
    gaze().position.reset();
    notifyGaze();
}

int AgentGazeTracker::addListener(std::function<void()> listener) {
    const int handle = gaze().next++;
    gaze().listeners.emplace(handle, std::move(listener));
    // The filter is installed with the first listener and needs an application object; without one
    // the listener is still stored, and a later call tries again.
    if (!gaze().feeder && QCoreApplication::instance()) {
        gaze().feeder = new PointerFeeder(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(gaze().feeder);
    }
    return handle;
}

void AgentGazeTracker::removeListener(int handle) {
    gaze().listeners.erase(handle);
    // No avatar follows the pointer: no filter on every event of the application.
    if (gaze().listeners.empty()) delete gaze().feeder.data();
}

AgentAvatarWidget::AgentAvatarWidget(AgentAvatarInputs inputs, QWidget* parent,
                                     std::unique_ptr<AvatarSettleTimer> settleTimer)
    : QWidget(parent),
      _inputs(inputs),
      _settle(settleTimer ? std::move(settleTimer) : std::make_unique<QtSettleTimer>()) {
    const auto [custom, predefined] = mascotColor(inputs.color);
    _controller = std::make_unique<reactive_revev::RevevController>(custom, predefined, inputs.shape,
                                                                    toRevevState(inputs.actionState));
    // Eyes centred from the first frame, their turn already over.
    _controller->lookAt(0, 0, -10);
    if (inputs.actionState == AgentActionState::burst) {
        startSettle();
    }
    if (inputs.followPointer) {
        listen();
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _view = new reactive_revev::RevevAvatar(_controller.get(), inputs.size, this);
    layout->addWidget(_view);
    setFixedSize(_view->size());
}

AgentAvatarWidget::~AgentAvatarWidget() {
    // Stops the timer and the pointer callback first, since both lead back to this object and its
    // controller.
    _settle->cancel();
    unlisten();
    delete _view;  // the view goes before the controller it samples
    _view = nullptr;
    _controller->dispose();
}

void AgentAvatarWidget::backdropChanged() {
    _view->backdropChanged();
}

bool AgentAvatarWidget::event(QEvent* event) {
    // A new theme repaints everything behind the mascot.
    if (event->type() == core::ThemeScope::themeChangedEvent()) _view->backdropChanged();
    return QWidget::event(event);
}

void AgentAvatarWidget::setInputs(AgentAvatarInputs next) {
    const AgentAvatarInputs old = _inputs;
    // Stored before the steps below, because transition() reads followPointer from _inputs and
    // must see the new value.
    _inputs = next;
    if (next.followPointer != old.followPointer) {
        if (next.followPointer) {
            listen();
        } else {
            unlisten();
            // No more pointer moves will arrive to correct the gaze, so it is centred.
            _controller->lookAt(0, 0);
        }
    }
    if (next.shape != old.shape) {
        _controller->setShape(next.shape);
    }
    if (next.color != old.color) {
        const auto [custom, predefined] = mascotColor(next.color);
        _controller->setColor(custom, predefined);
    }
    if (next.actionState != old.actionState) {
        transition(old.actionState, next.actionState);
    }
    if (next.size != old.size) {
        _view->setAvatarSize(next.size);
        setFixedSize(_view->size());
    }
}

// Leaving thinking for idle or staticAvatar plays a burst first and settles to idle after
// kSettleMs. Other ways to idle, such as idle to staticAvatar or burst to idle, switch at once. A
// pending settle is cancelled first so that it cannot cut the new state short.
void AgentAvatarWidget::transition(AgentActionState from, AgentActionState to) {
    _settle->cancel();
    if (to == AgentActionState::thinking) {
        _controller->lookAt(0, 0);
        _controller->setState(RevevState::thinking);
    } else if (to == AgentActionState::burst ||
               (from == AgentActionState::thinking &&
                (to == AgentActionState::idle || to == AgentActionState::staticAvatar))) {
        _controller->setState(RevevState::burst);
        startSettle();
    } else {
        if (!_inputs.followPointer) {
            _controller->lookAt(0, 0);
        }
        _controller->setState(RevevState::idle);
    }
}

// After it fires the controller is idle while _inputs.actionState may still say burst, so another
// burst needs a different state in between.
void AgentAvatarWidget::startSettle() {
    QPointer<AgentAvatarWidget> self(this);
    _settle->start(kSettleMs, [self] {
        if (!self || self->_inputs.actionState == AgentActionState::thinking) {
            return;
        }
        if (!self->_inputs.followPointer) {
            self->_controller->lookAt(0, 0);
        }
        self->_controller->setState(RevevState::idle);
    });
}

void AgentAvatarWidget::listen() {
    if (!_pointerHandle) {
        _pointerHandle = AgentGazeTracker::addListener([this] { onPointer(); });
    }
}

void AgentAvatarWidget::unlisten() {
    if (_pointerHandle) {
        AgentGazeTracker::removeListener(*_pointerHandle);
        _pointerHandle.reset();
    }
}

void AgentAvatarWidget::onPointer() {
    if (!_inputs.followPointer || _inputs.actionState == AgentActionState::thinking) {
        return;  // a thinking mascot keeps looking straight ahead
    }
    const auto pointer = AgentGazeTracker::globalPointerPosition();
    if (!pointer) {
        _controller->lookAt(0, 0);
        return;
    }
    if (width() <= 0 || height() <= 0 || !isVisible()) {
        return;
    }
    const QPointF centre = mapToGlobal(QPointF(width() / 2.0, height() / 2.0));
    const double dx = pointer->x() - centre.x(), dy = pointer->y() - centre.y();
    // Offsets grow linearly to 80 degrees at 320 pixels and stop there. Screen y grows downward,
    // hence the minus: a pointer 160 right of and 80 above the centre gives horizontal 40 and
    // vertical 20. If the combined angle passes kMaxLookDegrees, both parts shrink by the same
    // factor, which keeps the direction.
    double horizontal = 80 * std::clamp(dx / 320, -1.0, 1.0);
    double vertical = -80 * std::clamp(dy / 320, -1.0, 1.0);
    // Further round, the eyes would leave the body.
    if (const double off = std::hypot(horizontal, vertical); off > reactive_revev::kMaxLookDegrees) {
        horizontal *= reactive_revev::kMaxLookDegrees / off;
        vertical *= reactive_revev::kMaxLookDegrees / off;
    }
    _controller->lookAt(vertical, horizontal);
}

}  // namespace tovik::rovivod_ai
