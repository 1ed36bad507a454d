/*
 * Holds two process-wide values in function-local statics, the reduced-motion override and the
 * ticker factory, and implements the ticker that runs on a QTimer.
 */
#include "features/answer/widgets/answer_motion.h"

#include <QTimer>

#include <optional>

namespace tovik::answer {
namespace {

std::optional<bool>& overrideFlag() {
    static std::optional<bool> flag;
    return flag;
}

class TimerTicker final : public RevealTicker {
  public:
    explicit TimerTicker(int ms) {
        // Single shot, so one start() ends in at most one stepEnded(); the handler has to call
        // start() again for a further step.
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(ms);
        QObject::connect(&_timer, &QTimer::timeout, [this] { stepEnded(); });
    }
    void start() override { _timer.start(); }
    void stop() override { _timer.stop(); }
    bool isRunning() const override { return _timer.isActive(); }

  private:
    QTimer _timer;
};

}  // namespace

bool AnswerMotion::reduced() {
    if (overrideFlag()) return *overrideFlag();
    // Read once, at the first call that finds no override; later changes to the variable have no
    // effect. An empty value counts as unset.
    static const bool fromEnv = [] {
        const QByteArray v = qgetenv("TOVIK_REDUCED_MOTION");
        return !v.isEmpty() && v != "0";
    }();
    return fromEnv;
}

void AnswerMotion::setReduced(bool reduced) {
    overrideFlag() = reduced;
}

std::unique_ptr<RevealTicker> makeTimerTicker(int stepMs) {
    return std::make_unique<TimerTicker>(stepMs);
}

RevealTickerFactory& revealTickerFactory() {
    static RevealTickerFactory factory = [] { return makeTimerTicker(); };
    return factory;
}

}  // namespace tovik::answer
