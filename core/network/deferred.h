#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tovik::core {

// A value that arrives later from a callback (a Qt signal, a timer), awaited by any number of
// coroutines. Resolving twice keeps the first outcome. Waiters resume from the event loop,
// never from inside resolve(), so a signal handler that resolves is not re-entered.
template <typename T>
class Deferred {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        bool settled = false;
    };

  public:
    Deferred() : _state(std::make_shared<State>()) {}

    void resolve(T value) const {
        if (_state->settled) return;
        _state->settled = true;
        _state->value = std::move(value);
        wake();
    }
    void reject(std::exception_ptr error) const {
        if (_state->settled) return;
        _state->settled = true;
        _state->error = std::move(error);
        wake();
    }
    bool isSettled() const { return _state->settled; }

    // Trivially destructible on purpose (g++ 12 may destroy a co_await temporary twice); the
    // awaiting coroutine keeps the Deferred, and so the state, alive.
    struct Awaiter {
        State* state;
        bool await_ready() const noexcept { return state->settled; }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        T await_resume() {
            if (state->error) std::rethrow_exception(state->error);
            return std::move(*state->value);
        }
    };
    Awaiter operator co_await() const { return Awaiter{_state.get()}; }

  private:
    void wake() const {
        for (auto h : std::exchange(_state->waiters, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
    std::shared_ptr<State> _state;
};

}  // namespace tovik::core
