#pragma once
// Timers behind an interface, so that code waiting seconds (re-checks, banners, polls) can be
// tested with a clock that moves only when told. The system source uses QTimer on the calling
// thread's event loop.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tovik {

// Dropping the handle cancels the timer.
class TimerHandle {
  public:
    virtual ~TimerHandle() = default;
    virtual void cancel() = 0;
};

class TimerSource {
  public:
    virtual ~TimerSource() = default;
    // Calls `fire` once after `delay`.
    virtual std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay,
                                                    std::function<void()> fire) = 0;
    // Calls `fire` every `interval` until cancelled.
    virtual std::unique_ptr<TimerHandle> periodic(std::chrono::milliseconds interval,
                                                  std::function<void()> fire) = 0;
    // The clock the delays run on, for code that measures its own waits: the steady clock here.
    virtual std::chrono::milliseconds now() const;
};

std::shared_ptr<TimerSource> systemTimerSource();

// Time moves only through advance(), which fires due timers in deadline order.
class ManualTimerSource final : public TimerSource {
  public:
    std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay,
                                            std::function<void()> fire) override;
    std::unique_ptr<TimerHandle> periodic(std::chrono::milliseconds interval,
                                          std::function<void()> fire) override;

    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const override { return std::chrono::milliseconds(_now); }
    // Timers that are live (not fired once-only, not cancelled).
    int pending() const;

  private:
    struct Timer {
        long long deadline;
        long long interval;  // 0: once
        unsigned long long serial;
        std::function<void()> fire;
        std::shared_ptr<bool> live;
    };
    std::unique_ptr<TimerHandle> add(long long delay, long long interval, std::function<void()> fire);
    long long _now = 0;
    unsigned long long _serial = 0;
    std::vector<Timer> _timers;
};

}  // namespace tovik
