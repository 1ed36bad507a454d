#pragma once

// Waiting in tests without fixed sleeps: spin the event loop until a condition holds or a generous
// deadline passes.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include <QCoroTask>

#include "platform/async/microtask.h"

namespace tovik::test {

inline constexpr std::chrono::milliseconds kDefaultDeadline{10000};

// Processes events until done() is true (checked after each batch of events); false when the
// deadline passed first. done() must become true through something that posts an event to this
// thread (a signal, a timer, a stream delivery, a finished QtConcurrent job).
inline bool spinUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = kDefaultDeadline) {
    if (done()) return true;
    QDeadlineTimer timer(deadline, Qt::PreciseTimer);
    QTimer wake;  // ends the wait for events at the deadline
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (timer.hasExpired()) return false;
        // Re-armed, should it fire a little before the deadline.
        if (!wake.isActive()) wake.start(std::chrono::milliseconds(timer.remainingTime() + 1));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs everything already queued: the microtasks (and those they queue in turn) and posted events.
// For checking that something did NOT happen once all pending deliveries are through.
inline void settle() {
    for (int round = 0; round < 3; ++round) {
        auto ran = std::make_shared<bool>(false);
        scheduleMicrotask([ran] { *ran = true; });
        spinUntil([ran] { return *ran; });
        QCoreApplication::processEvents();
    }
}

// Runs a task to its end, spinning the event loop; returns its value or throws its exception, and
// throws std::runtime_error when the deadline passes first.
template <typename T>
T runSync(QCoro::Task<T> task, std::chrono::milliseconds deadline = kDefaultDeadline) {
    struct Outcome {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        bool finished = false;
    };
    auto outcome = std::make_shared<Outcome>();
    // The outcome is shared so that a task finishing after the deadline writes to live memory.
    [](QCoro::Task<T> t, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await t;
            else
                out->value.emplace(co_await t);
        } catch (...) {
            out->error = std::current_exception();
        }
        out->finished = true;
    }(std::move(task), outcome);
    if (!spinUntil([&] { return outcome->finished; }, deadline))
        throw std::runtime_error("runSync: the task did not finish before the deadline");
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace tovik::test
