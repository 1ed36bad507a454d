#include "features/answer/presentation/answer_clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace tovik::answer {
namespace {

class QtTimer final : public AnswerTimer {
  public:
    QtTimer(std::chrono::microseconds delay, std::function<void()> fire) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        m_timer.start(
            std::chrono::duration_cast<std::chrono::milliseconds>(delay + std::chrono::microseconds(999)));
    }
    void cancel() override { m_timer.stop(); }

  private:
    QTimer m_timer;
};

class SystemClock final : public AnswerClock {
  public:
    SystemClock() { m_elapsed.start(); }
    qint64 nowMicros() const override { return m_elapsed.nsecsElapsed() / 1000; }
    std::unique_ptr<AnswerTimer> start(std::chrono::microseconds delay, std::function<void()> fire) override {
        return std::make_unique<QtTimer>(delay, std::move(fire));
    }

  private:
    QElapsedTimer m_elapsed;
};

class ManualTimer final : public AnswerTimer {
  public:
    explicit ManualTimer(std::shared_ptr<bool> live) : m_live(std::move(live)) {}
    ~ManualTimer() override { cancel(); }
    void cancel() override { *m_live = false; }

  private:
    std::shared_ptr<bool> m_live;
};

}  // namespace

std::shared_ptr<AnswerClock> systemAnswerClock() {
    return std::make_shared<SystemClock>();
}

std::unique_ptr<AnswerTimer> ManualAnswerClock::start(std::chrono::microseconds delay,
                                                      std::function<void()> fire) {
    auto live = std::make_shared<bool>(true);
    const qint64 deadline = m_now + delay.count();
    m_pending.push_back(Pending{deadline, m_serial++, std::move(fire), live});
    m_started.push_back(delay);
    if (m_auto) {
        std::weak_ptr<ManualAnswerClock> weak = weak_from_this();
        QTimer::singleShot(0, [weak, deadline] {
            if (auto self = weak.lock()) self->fireDue(std::max(deadline, self->m_now));
        });
    }
    return std::make_unique<ManualTimer>(live);
}

void ManualAnswerClock::advance(std::chrono::microseconds by) {
    fireDue(m_now + by.count());
}

void ManualAnswerClock::fireDue(qint64 until) {
    while (true) {
        std::erase_if(m_pending, [](const Pending& p) { return !*p.live; });
        auto next =
            std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.deadline != b.deadline ? a.deadline < b.deadline : a.serial < b.serial;
            });
        if (next == m_pending.end() || next->deadline > until) break;
        Pending due = std::move(*next);
        m_pending.erase(next);
        m_now = std::max(m_now, due.deadline);
        *due.live = false;
        due.fire();
    }
    m_now = std::max(m_now, until);
}

int ManualAnswerClock::pendingTimers() const {
    return int(std::count_if(m_pending.begin(), m_pending.end(), [](const Pending& p) { return *p.live; }));
}

}  // namespace tovik::answer
