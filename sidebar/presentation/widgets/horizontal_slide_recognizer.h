#pragma once
// The drawer's one-pointer horizontal drag: it claims a drag from 18 px on when it is more
// horizontal than vertical and goes the allowed way, reports each horizontal delta and, at the
// end, the last velocity (pixels per second).

#include <QPointF>

#include <functional>
#include <optional>

namespace tovik::sidebar {

class HorizontalSlideRecognizer {
  public:
    static constexpr double kSlop = 18;

    struct Options {
        std::function<bool()> canOpen;   // may a rightward drag start
        std::function<bool()> canClose;  // may a leftward drag start
        bool panelSide = false;          // on the drawer: only leftward drags
        std::function<void(double)> onDrag;
        std::function<void(double)> onSettle;
    };
    explicit HorizontalSlideRecognizer(Options options) : _o(std::move(options)) {}

    enum class Verdict { tracking, accepted, rejected };
    // Times in milliseconds.
    void down(QPointF position, qint64 timeMs);
    Verdict move(QPointF position, qint64 timeMs);
    void up();
    void cancel();

    bool isTracking() const { return _tracking; }
    bool isAccepted() const { return _accepted; }
    double velocity() const { return _velocity; }

  private:
    Options _o;
    bool _tracking = false;
    bool _accepted = false;
    QPointF _down, _last;
    std::optional<qint64> _lastTime;
    double _velocity = 0;
};

// Where a released drawer goes: open above 700 px/s, closed below -700, else open past 0.3.
bool settlesOpen(double velocity, double panel);

}  // namespace tovik::sidebar
