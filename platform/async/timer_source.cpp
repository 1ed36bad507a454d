/*
 * Runs callbacks after a delay or at an interval, on Qt timers or on a clock that moves only
 * through advance(). In the manual source, add() stores an entry whose live flag is shared with
 * the returned handle. Cancelling or dropping the handle clears the flag, and the entry stays in
 * the list until advance() sweeps it out, so a handle holds no pointer to its source and may
 * outlive it.
 */
#include "platform/async/timer_source.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace tovik {

namespace {

class QtTimerHandle final : public TimerHandle {
  public:
    QtTimerHandle(std::chrono::milliseconds delay, bool repeat, std::function<void()> fire) {
        _timer.setSingleShot(!repeat);
        // Qt's default coarse timers may be off by about 5%, so 1000 ms could end near 950 or
        // 1050.
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        _timer.start(delay);
    }
    void cancel() override { _timer.stop(); }

  private:
    QTimer _timer;
};

class SystemTimerSource final : public TimerSource {
  public:
    std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay,
                                            std::function<void()> fire) override {
        return std::make_unique<QtTimerHandle>(delay, false, std::move(fire));
    }
    std::unique_ptr<TimerHandle> periodic(std::chrono::milliseconds interval,
                                          std::function<void()> fire) override {
        return std::make_unique<QtTimerHandle>(interval, true, std::move(fire));
    }
};

class ManualTimerHandle final : public TimerHandle {
  public:
    explicit ManualTimerHandle(std::shared_ptr<bool> live) : _live(std::move(live)) {}
    ~ManualTimerHandle() override { cancel(); }
    void cancel() override { *_live = false; }

  private:
    std::shared_ptr<bool> _live;
};

}  // namespace

std::chrono::milliseconds TimerSource::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

std::shared_ptr<TimerSource> systemTimerSource() {
    static const auto source = std::make_shared<SystemTimerSource>();
    return source;
}

std::unique_ptr<TimerHandle> ManualTimerSource::add(long long delay, long long interval,
                                                    std::function<void()> fire) {
    auto live = std::make_shared<bool>(true);
    // A negative delay counts as 0 and is due at the next advance(), even advance(0). The serial
    // keeps timers with equal deadlines in the order they were added.
    _timers.push_back(Timer{_now + std::max(0LL, delay), interval, _serial++, std::move(fire), live});
    return std::make_unique<ManualTimerHandle>(live);
}

std::unique_ptr<TimerHandle> ManualTimerSource::singleShot(std::chrono::milliseconds delay,
                                                           std::function<void()> fire) {
    return add(delay.count(), 0, std::move(fire));
}

std::unique_ptr<TimerHandle> ManualTimerSource::periodic(std::chrono::milliseconds interval,
                                                         std::function<void()> fire) {
    // An interval of 0 would mark the timer as one-shot, so it is raised to 1.
    return add(interval.count(), std::max(1LL, static_cast<long long>(interval.count())), std::move(fire));
}

void ManualTimerSource::advance(std::chrono::milliseconds by) {
    const long long until = _now + by.count();
    while (true) {
        std::erase_if(_timers, [](const Timer& t) { return !*t.live; });
        auto next = std::min_element(_timers.begin(), _timers.end(), [](const Timer& a, const Timer& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.serial < b.serial;
        });
        if (next == _timers.end() || next->deadline > until) break;
        // The clock stands at the deadline during the callback. In advance(10) from 0, a timer due
        // at 3 that adds one of 4 ms sees it fire at 7 in the same call.
        _now = next->deadline;
        // Copied because the callback may add timers, which can reallocate the vector and
        // invalidate next.
        std::function<void()> fire = next->fire;
        // Updated before the call so that a cancel from inside the callback sticks. Counting from
        // the deadline avoids drift: interval 4 under advance(10) from 0 fires at 4 and 8, then
        // waits for 12.
        if (next->interval > 0)
            next->deadline += next->interval;
        else
            *next->live = false;
        fire();  // may add or cancel timers
    }
    _now = until;
}

int ManualTimerSource::pending() const {
    return static_cast<int>(
        std::count_if(_timers.begin(), _timers.end(), [](const Timer& t) { return *t.live; }));
}

}  // namespace tovik
