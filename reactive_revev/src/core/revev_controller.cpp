/*
 * Holds the shape, state and colour of a revev and passes changes on to its engine, stamped with
 * one running time. Setters for state and shape store the value, hand it to the engine and then
 * notify the listeners, who therefore find the new values in place. Colours stay in the controller
 * and are resolved on request.
 */
#include "reactive_revev/src/core/revev_controller.h"

#include "reactive_revev/src/engine/silhouette.h"

namespace tovik::reactive_revev {

RevevColor colorFromHexText(const QString& text) {
    QString hex = text;
    hex.remove(QLatin1Char('#'));
    if (hex.size() == 6) {
        // Six digits carry no alpha, so full alpha goes in front: "#3366CC" becomes FF3366CC and
        // gives 1.0, 0.2, 0.4, 0.8.
        hex.prepend(QLatin1String("FF"));
    }
    bool ok = false;
    const quint32 v = hex.toUInt(&ok, 16);
    if (!ok) {
        return {};
    }
    return {((v >> 24) & 0xFF) / 255.0, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0,
            (v & 0xFF) / 255.0};
}

RevevController::RevevController(std::optional<RevevColor> customColor,
                                 std::optional<RevevPredefinedColor> predefinedColor, RevevShape shape,
                                 RevevState state, Clock clock)
    : _clock(std::move(clock)),
      _shape(shape),
      _predefined(predefinedColor),
      _custom(customColor),
      _state(state),
      _engine(state, shapeById(shape).profile) {
    // Time counts from construction when no clock was passed in.
    _stopwatch.start();
}

double RevevController::elapsed() const {
    if (_clock) {
        return _clock();
    }
    // Seconds, cut to whole microseconds by the integer division: 1,234,567 ns gives 0.001234.
    return static_cast<double>(_stopwatch.nsecsElapsed() / 1000) / 1e6;
}

void RevevController::setState(RevevState state) {
    // Setting the same state again neither reaches the engine nor wakes a listener.
    if (state == _state) {
        return;
    }
    _state = state;
    _engine.setState(state, elapsed());
    notify();
}

void RevevController::setShape(RevevShape shape) {
    if (shape == _shape) {
        return;
    }
    _shape = shape;
    _engine.setShape(shapeById(shape).profile, elapsed());
    notify();
}

void RevevController::setColor(std::optional<RevevColor> customColor,
                               std::optional<RevevPredefinedColor> predefinedColor) {
    // Both are replaced together, so a nullopt clears the earlier choice; listeners are told even
    // when nothing differs.
    _custom = customColor;
    _predefined = predefinedColor;
    notify();
}

void RevevController::lookAt(double vertical, double horizontal, std::optional<double> now) {
    // Look takes the horizontal part first, the reverse of this method's parameters. A given `now`
    // must be on the same time scale as elapsed().
    _engine.setLook(Look{horizontal, vertical, 1, 0}, now ? *now : elapsed());
    notify();
}

RevevColor RevevController::resolvedColor() const {
    // The custom colour wins over the predefined one; with neither, the result is opaque black.
    if (_custom) {
        return *_custom;
    }
    return colorFromHexText(_predefined ? predefinedColorText(*_predefined) : QStringLiteral("#000000"));
}

int RevevController::addListener(std::function<void()> listener) {
    // Handles count up and are not reused, so an old one cannot remove a later listener.
    const int handle = _nextHandle++;
    _listeners.emplace(handle, std::move(listener));
    return handle;
}

void RevevController::removeListener(int handle) {
    _listeners.erase(handle);
}

void RevevController::dispose() {
    // Only the listeners go; the setters still work afterwards, with nobody told.
    _listeners.clear();
}

void RevevController::notify() {
    // A listener may remove itself; walk a copy.
    const auto listeners = _listeners;
    // Because of the copy, a listener added during the walk is first called at the next change,
    // and one removed during it may still be called this time.
    for (const auto& [handle, listener] : listeners) {
        listener();
    }
}

}  // namespace tovik::reactive_revev
