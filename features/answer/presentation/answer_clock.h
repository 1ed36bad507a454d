#pragma once
// The time source of the answer state machine: the current time and one-shot timers. The system
// clock runs on the UI event loop; tests use the manual clock to run the one-second phase pace and
// the five-second reconnect delay without waiting.
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tovik::answer {

class AnswerTimer {
  public:
    virtual ~AnswerTimer() = default;
    virtual void cancel() = 0;
};

class AnswerClock {
  public:
    virtual ~AnswerClock() = default;
    virtual qint64 nowMicros() const = 0;
    // Calls `fire` once after `delay`, unless the returned timer was cancelled or dropped first.
    virtual std::unique_ptr<AnswerTimer> start(std::chrono::microseconds delay,
                                               std::function<void()> fire) = 0;
};

std::shared_ptr<AnswerClock> systemAnswerClock();

// Time moves only when told: `advance` fires the due timers in deadline order. With auto-advance
// on, a started timer is fired from the event loop soon after, as if its delay had passed at once.
class ManualAnswerClock final : public AnswerClock, public std::enable_shared_from_this<ManualAnswerClock> {
  public:
    qint64 nowMicros() const override { return _now; }
    std::unique_ptr<AnswerTimer> start(std::chrono::microseconds delay, std::function<void()> fire) override;

    void advance(std::chrono::microseconds by);
    void setAutoAdvance(bool on) { _auto = on; }
    int pendingTimers() const;
    // The delays of every timer started so far, in order.
    const std::vector<std::chrono::microseconds>& startedDelays() const { return _started; }

  private:
    struct Pending {
        qint64 deadline;
        quint64 serial;
        std::function<void()> fire;
        std::shared_ptr<bool> live;
    };
    void fireDue(qint64 until);
    qint64 _now = 1'000'000'000;
    quint64 _serial = 0;
    bool _auto = false;
    std::vector<Pending> _pending;
    std::vector<std::chrono::microseconds> _started;
};

}  // namespace tovik::answer
