// Waiting on a TimerSource from coroutines: a plain delay, and a bound on another task.
#pragma once

#include "platform/async/completer.h"
#include "platform/async/timer_source.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace tovik::kiv_webview {

// The error of a task that did not finish within its bound.
class TimeoutError : public std::runtime_error {
  public:
    TimeoutError() : std::runtime_error("TimeoutException after the time limit") {}
};

inline QCoro::Task<void> sleepFor(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds delay) {
    auto done = std::make_shared<Completer<Nothing>>();
    auto handle = timers->singleShot(delay, [done] { done->complete(Nothing{}); });
    co_await done->future();
}

namespace detail {
template <typename T>
QCoro::Task<void> feed(QCoro::Task<T> task, std::shared_ptr<Completer<T>> out) {
    try {
        out->complete(co_await task);
    } catch (...) {
        out->completeError(std::current_exception());
    }
}
inline QCoro::Task<void> feedVoid(QCoro::Task<void> task, std::shared_ptr<Completer<Nothing>> out) {
    try {
        co_await task;
        out->complete(Nothing{});
    } catch (...) {
        out->completeError(std::current_exception());
    }
}
}  // namespace detail

// The task's value, or TimeoutError once `limit` passed first. The task itself runs on; its late
// outcome is dropped.
template <typename T>
QCoro::Task<T> withTimeout(std::shared_ptr<TimerSource> timers, QCoro::Task<T> task,
                           std::chrono::milliseconds limit) {
    auto out = std::make_shared<Completer<T>>();
    detail::feed<T>(std::move(task), out);
    auto handle =
        timers->singleShot(limit, [out] { out->completeError(std::make_exception_ptr(TimeoutError())); });
    co_return co_await out->future();
}

inline QCoro::Task<void> withTimeoutVoid(std::shared_ptr<TimerSource> timers, QCoro::Task<void> task,
                                         std::chrono::milliseconds limit) {
    auto out = std::make_shared<Completer<Nothing>>();
    detail::feedVoid(std::move(task), out);
    auto handle =
        timers->singleShot(limit, [out] { out->completeError(std::make_exception_ptr(TimeoutError())); });
    co_await out->future();
}

}  // namespace tovik::kiv_webview

#include "platform/async/error_text.h"

#include <QDebug>

namespace tovik::kiv_webview {

// Starts a task nobody waits for; its failure becomes one log line naming `what`.
inline void runDetached(QCoro::Task<void> task, const char* what) {
    [](QCoro::Task<void> t, const char* label) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
            qDebug().noquote() << QStringLiteral("[kiv_webview] %1 failed: %2")
                                      .arg(QLatin1String(label), describeError(std::current_exception()));
        }
    }(std::move(task), what);
}

}  // namespace tovik::kiv_webview
