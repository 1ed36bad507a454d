#pragma once

// Work run on a thread pool and awaited by the caller's coroutine, with both hand-offs (the work
// to the pool thread, its result back) told to ThreadSanitizer (handoff.h). QtConcurrent::run's
// task object is made on the caller's thread and read on the pool's through locks inside Qt the
// sanitizer cannot see, and its result store is freed by whichever side drops the future last;
// here the result travels in a slot of our own, shared by reference count.

#include "platform/async/handoff.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace tovik {

namespace pool_detail {

template <typename R>
struct Slot {
    std::optional<R> value;
    std::exception_ptr error;
};

template <typename R, typename F>
class Task final : public QRunnable {
  public:
    Task(F work, std::shared_ptr<Slot<R>> slot) : _work(std::move(work)), _slot(std::move(slot)) {
        _promise.start();
    }
    QFuture<void> future() { return _promise.future(); }
    void run() override {
        takeOver(this);
        // Let go of the slot before the caller can resume, so the caller's side frees the result.
        std::shared_ptr<Slot<R>> slot = std::move(_slot);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                _work();
                slot->value.emplace();
            } else {
                slot->value.emplace(_work());
            }
        } catch (...) {
            slot->error = std::current_exception();
        }
        handOff(slot.get());
        slot.reset();
        _promise.finish();
    }

  private:
    F _work;
    std::shared_ptr<Slot<R>> _slot;
    QPromise<void> _promise;
};

}  // namespace pool_detail

// `work` on `pool`; what it returns or throws comes back to the awaiting coroutine. Callers name
// the task they await (GCC 12 destroys a temporary of a co_await expression twice).
template <typename F>
QCoro::Task<std::invoke_result_t<F&>> onPool(QThreadPool& pool, F work) {
    using Result = std::invoke_result_t<F&>;
    using Stored = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
    auto slot = std::make_shared<pool_detail::Slot<Stored>>();
    auto* task = new pool_detail::Task<Stored, F>(std::move(work), slot);
    QFuture<void> done = task->future();
    handOff(task);
    pool.start(task);
    co_await done;
    takeOver(slot.get());
    if (slot->error) std::rethrow_exception(slot->error);
    if constexpr (!std::is_void_v<Result>) co_return std::move(*slot->value);
}

}  // namespace tovik
