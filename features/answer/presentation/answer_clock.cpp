/*
 * Supplies two clocks: one runs single-shot Qt timers in real time, the other moves its time only
 * through fireDue. Callers keep the returned timer, since cancelling or dropping it prevents the
 * callback. The manual clock holds its callbacks in _pending and shares a live flag with each
 * timer handed out, so either side can go away first.
 */
#include "features/answer/presentation/answer_clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace tovik::answer {
namespace {

class QtTimer final : public AnswerTimer {
  public:
    QtTimer(std::chrono::microseconds delay, std::function<void()> fire) {
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        // The timer counts whole milliseconds, so the delay is rounded up instead of cut short:
        // 1500 microseconds become 2499 and then 2 ms, while 1000 become 1999 and stay 1 ms.
        _timer.start(
            std::chrono::duration_cast<std::chrono::milliseconds>(delay + std::chrono::microseconds(999)));
    }
    void cancel() override { _timer.stop(); }

  private:
    QTimer _timer;
};

class SystemClock final : public AnswerClock {
  public:
    SystemClock() { _elapsed.start(); }
    qint64 nowMicros() const override { return _elapsed.nsecsElapsed() / 1000; }
    std::unique_ptr<AnswerTimer> start(std::chrono::microseconds delay, std::function<void()> fire) override {
        return std::make_unique<QtTimer>(delay, std::move(fire));
    }

  private:
    QElapsedTimer _elapsed;
};

// Cancelling only clears the shared flag; the pending entry stays until fireDue sweeps it out.
// After firing, a cancel changes nothing, as the flag is already false.
class ManualTimer final : public AnswerTimer {
  public:
    explicit ManualTimer(std::shared_ptr<bool> live) : _live(std::move(live)) {}
    ~ManualTimer() override { cancel(); }
    void cancel() override { *_live = false; }

  private:
    std::shared_ptr<bool> _live;
};

}  // namespace

// Each call makes a clock that counts from its own creation, so times from two of them cannot be
// compared.
std::shared_ptr<AnswerClock> systemAnswerClock() {
    return std::make_shared<SystemClock>();
}

std::unique_ptr<AnswerTimer> ManualAnswerClock::start(std::chrono::microseconds delay,
                                                      std::function<void()> fire) {
    auto live = std::make_shared<bool>(true);
    const qint64 deadline = _now + delay.count();
    _pending.push_back(Pending{deadline, _serial++, std::move(fire), live});
    _started.push_back(delay);
    if (_auto) {
        // The weak pointer lets the posted callback outlive the clock. It needs the clock to be
        // owned by a shared_ptr; otherwise lock() gives null and the timer waits for advance.
        std::weak_ptr<ManualAnswerClock> weak = weak_from_this();
        QTimer::singleShot(0, [weak, deadline] {
            if (auto self = weak.lock()) self->fireDue(std::max(deadline, self->_now));
        });
    }
    return std::make_unique<ManualTimer>(live);
}

void ManualAnswerClock::advance(std::chrono::microseconds by) {
    fireDue(_now + by.count());
}

// Fires one timer per round and searches again, because a callback may start or cancel others.
// Time steps to each deadline: if a callback at 1 s starts another one-second timer, advancing 3 s
// from zero fires at 1 s and 2 s and ends at 3 s.
void ManualAnswerClock::fireDue(qint64 until) {
    while (true) {
        std::erase_if(_pending, [](const Pending& p) { return !*p.live; });
        auto next =
            std::min_element(_pending.begin(), _pending.end(), [](const Pending& a, const Pending& b) {
                // Equal deadlines fire in the order they were started.
                return a.deadline != b.deadline ? a.deadline < b.deadline : a.serial < b.serial;
            });
        if (next == _pending.end() || next->deadline > until) break;
        // Moved out and erased before the callback runs, since a callback that starts a timer
        // changes _pending and would invalidate the iterator.
        Pending due = std::move(*next);
        _pending.erase(next);
        _now = std::max(_now, due.deadline);
        *due.live = false;
        due.fire();
    }
    _now = std::max(_now, until);
}

int ManualAnswerClock::pendingTimers() const {
    // Cancelled entries linger until the next fireDue, so the size of _pending would count too
    // many.
    return int(std::count_if(_pending.begin(), _pending.end(), [](const Pending& p) { return *p.live; }));
}

}  // namespace tovik::answer
