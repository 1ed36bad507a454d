#pragma once

#include <QDebug>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

#include <QCoroTask>

#include "platform/async/microtask.h"
#include "platform/async/stream.h"

namespace tovik {

// What a Bloc's event handler emits states through. Name the parameter anything but "emit" (Qt
// defines emit as an empty macro, so emit(s) would silently do nothing):
//
//     on<Load>([this](const Load& e, Emitter<State>& emitter) -> QCoro::Task<void> {
//         emitter(State::loading());
//         auto items = co_await _repository->load(e.id);
//         if (emitter.isDone()) co_return;  // closed or restarted meanwhile: leave the bloc alone
//         emitter(State::loaded(items));
//     });
//
// An emitter is done once its handler has finished, or when its run was cancelled (a restartable
// handler got a newer event, or the bloc was closed or destroyed). Emits of a cancelled run are
// ignored; an emit after the handler has finished is refused with a warning. Copies share one run:
// work that may outlive the handler must hold a copy, not the reference the handler was given.
template <typename State>
class Emitter {
    struct Core {
        std::function<void(State)> sink;
        std::map<int, std::function<void()>> hooks;  // run when the emitter becomes done
        int lastHook = 0;
        bool cancelled = false;
        bool completed = false;

        bool isDone() const { return cancelled || completed; }
        void emitState(State state) {
            if (completed) {
                qWarning(
                    "emit was called after an event handler completed normally; the state is ignored. "
                    "This is usually due to a task in an event handler that was not awaited.");
                return;
            }
            if (!cancelled) sink(std::move(state));
        }
        void runHooks() {
            auto all = std::move(hooks);
            hooks.clear();
            sink = nullptr;  // lets go of the bloc side at once
            for (auto& [id, hook] : all) hook();
        }
    };

  public:
    explicit Emitter(std::function<void(State)> sink) : _core(std::make_shared<Core>()) {
        _core->sink = std::move(sink);
    }

    void operator()(State state) const { _core->emitState(std::move(state)); }
    bool isDone() const { return _core->isDone(); }

    // Emits onData(value) for each value of the stream until it ends or this emitter is done.
    // An error ends the wait by throwing it, unless onError is given: then onError(error) is
    // emitted and the stream goes on.
    template <typename T, typename OnData>
    QCoro::Task<void> forEach(Stream<T> stream, OnData onData,
                              std::function<State(std::exception_ptr)> onError = {}) const {
        auto core = _core;
        std::function<void(std::exception_ptr)> errorSink;
        if (onError) errorSink = [core, onError](std::exception_ptr e) { core->emitState(onError(e)); };
        auto task = onEach(
            std::move(stream),
            [core, onData = std::move(onData)](const T& v) mutable { core->emitState(onData(v)); },
            std::move(errorSink));
        co_await task;
    }

    // Calls onData for each value of the stream until it ends or this emitter is done; errors as
    // for forEach.
    template <typename T, typename OnData>
    QCoro::Task<void> onEach(Stream<T> stream, OnData onData,
                             std::function<void(std::exception_ptr)> onError = {}) const {
        auto core = _core;
        if (core->isDone()) co_return;
        auto wait = std::make_shared<Wait>();
        auto sub = stream.listen(
            [core, onData = std::move(onData)](T v) mutable {
                if (!core->isDone()) onData(v);
            },
            [core, wait, onError](std::exception_ptr e) {
                if (!onError) {
                    wait->error = e;
                    wait->finish();
                } else if (!core->isDone()) {
                    onError(e);
                }
            },
            [wait] { wait->finish(); }, /*cancelOnError=*/!onError);
        // A done emitter stops listening at once; the wait then ends from the event loop.
        const int hook = ++core->lastHook;
        core->hooks.emplace(hook, [wait, sub]() mutable {
            sub.cancel();
            scheduleMicrotask([wait] { wait->finish(); });
        });
        WaitAwaiter awaiter{wait.get()};
        co_await awaiter;
        sub.cancel();
        core->hooks.erase(hook);
        if (wait->error) std::rethrow_exception(wait->error);
    }

    // Used by Bloc.
    void cancel() const {
        if (_core->isDone()) return;
        _core->cancelled = true;
        _core->runHooks();
    }
    void complete() const {
        if (_core->isDone()) return;
        _core->completed = true;
        _core->runHooks();
    }

  private:
    struct Wait {
        bool finished = false;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        void finish() {
            if (finished) return;
            finished = true;
            if (auto h = std::exchange(waiter, {})) h.resume();
        }
    };
    // Trivially destructible on purpose (g++ 12 may destroy temporary awaiters twice).
    struct WaitAwaiter {
        Wait* wait;
        bool await_ready() const noexcept { return wait->finished; }
        void await_suspend(std::coroutine_handle<> h) noexcept { wait->waiter = h; }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<Core> _core;
};

}  // namespace tovik
