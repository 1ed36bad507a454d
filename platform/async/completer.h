#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>

#include "platform/async/microtask.h"

namespace tovik {

// The value of a completer that only signals (QCoro's tasks cannot carry std::monostate).
struct Nothing {
    bool operator==(const Nothing&) const = default;
};

// A value that one side completes and any number of coroutines wait for:
//
//     auto answer = std::make_shared<Completer<int>>();
//     ... elsewhere: answer->complete(42);
//     int v = co_await answer->future();
//
// Completing a second time does nothing. Waiters resume from the event loop (a microtask), never
// inside complete(), so the completing side finishes its own work first. A waiter that comes after
// completion resumes at once. Copies of the shared pointer share the one value.
template <typename T>
class Completer {
  public:
    bool isCompleted() const { return _state->done; }

    void complete(T value) {
        if (_state->done) return;
        _state->value.emplace(std::move(value));
        finish();
    }
    void completeError(std::exception_ptr error) {
        if (_state->done) return;
        _state->error = std::move(error);
        finish();
    }

    // The value (or the error) once completed.
    QCoro::Task<T> future() const {
        auto state = _state;  // kept alive by this frame while it waits
        if (!state->done) {
            Awaiter awaiter{state.get()};
            co_await awaiter;
        }
        if (state->error) std::rethrow_exception(state->error);
        co_return *state->value;
    }

  private:
    struct State {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };
    // Trivially destructible on purpose (g++ 12 may destroy temporary awaiters twice).
    struct Awaiter {
        State* state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };

    void finish() {
        _state->done = true;
        auto waiters = std::move(_state->waiters);
        _state->waiters.clear();
        auto state = _state;
        for (auto h : waiters) scheduleMicrotask([state, h] { h.resume(); });
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace tovik
