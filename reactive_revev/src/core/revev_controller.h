// The handle through which a caller sets state, shape, colour and gaze of one mascot. It owns
// the engine and the clock that drives it; listeners hear of every accepted change.
#pragma once

#include "reactive_revev/src/core/revev_vocabulary.h"
#include "reactive_revev/src/engine/mascot_engine.h"

#include <QElapsedTimer>

#include <functional>
#include <map>
#include <optional>

namespace tovik::reactive_revev {

// A colour as four channels in 0..1.
struct RevevColor {
    double a = 1, r = 0, g = 0, b = 0;
    bool operator==(const RevevColor&) const = default;
};

// "#RRGGBB" or "#AARRGGBB"; opaque black when the text is not hexadecimal.
RevevColor colorFromHexText(const QString& text);

class RevevController {
  public:
    using Clock = std::function<double()>;  // seconds

    RevevController(std::optional<RevevColor> customColor,
                    std::optional<RevevPredefinedColor> predefinedColor, RevevShape shape, RevevState state,
                    Clock clock = {});

    void setState(RevevState state);
    void setShape(RevevShape shape);
    void setColor(std::optional<RevevColor> customColor, std::optional<RevevPredefinedColor> predefinedColor);
    void lookAt(double vertical, double horizontal, std::optional<double> now = std::nullopt);

    RevevColor resolvedColor() const;
    double elapsed() const;
    RevevState state() const { return _state; }
    RevevShape shape() const { return _shape; }
    MascotEngine& engine() { return _engine; }

    int addListener(std::function<void()> listener);
    void removeListener(int handle);
    void dispose();

  private:
    void notify();

    Clock _clock;
    QElapsedTimer _stopwatch;
    RevevShape _shape;
    std::optional<RevevPredefinedColor> _predefined;
    std::optional<RevevColor> _custom;
    RevevState _state;
    MascotEngine _engine;
    std::map<int, std::function<void()>> _listeners;
    int _nextHandle = 1;
};

}  // namespace tovik::reactive_revev
