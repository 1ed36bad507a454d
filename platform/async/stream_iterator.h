#pragma once

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/async/stream.h"

namespace tovik {

// Pulls a stream's values one at a time from a coroutine:
//
//     StreamIterator<int> it(stream);
//     while (co_await it.moveNext()) use(it.current());
//
// The stream is listened to at the first moveNext(). Values that arrive while nobody waits are
// kept, and the subscription is paused meanwhile. An error event is thrown from moveNext() and ends
// the iteration, as done does (moveNext() then answers false). cancel(), or destroying the iterator,
// cancels the subscription; a moveNext() waiting in another coroutine at cancel() answers false.
template <typename T>
class StreamIterator {
    struct State {
        Stream<T> stream;
        std::shared_ptr<detail::SubscriptionState<T>> sub;
        std::deque<detail::StreamEvent<T>> buffer;
        std::optional<T> current;
        std::coroutine_handle<> waiter;
        bool listened = false;
        bool ended = false;

        void wake() {
            if (auto h = std::exchange(waiter, {})) h.resume();
        }
        void finish() {
            ended = true;
            buffer.clear();
            if (auto s = std::move(sub)) s->cancel();
        }
    };

  public:
    explicit StreamIterator(Stream<T> stream) : _state(std::make_shared<State>()) {
        _state->stream = std::move(stream);
    }
    // A coroutine still waiting here can only be the one being destroyed with the iterator, so it
    // is not resumed.
    ~StreamIterator() {
        if (!_state) return;
        _state->waiter = {};
        cancel();
    }
    StreamIterator(StreamIterator&&) noexcept = default;
    StreamIterator& operator=(StreamIterator&&) noexcept = default;
    StreamIterator(const StreamIterator&) = delete;
    StreamIterator& operator=(const StreamIterator&) = delete;

    // Holds a plain pointer on purpose: trivially destructible, so it is safe whatever the compiler
    // does with the temporary (g++ 12 can destroy temporary awaiters twice). The iterator outlives
    // every await on it.
    class NextAwaiter {
      public:
        explicit NextAwaiter(State* state) : _state(state) {}
        bool await_ready() const noexcept { return _state->ended || !_state->buffer.empty(); }
        void await_suspend(std::coroutine_handle<> h) noexcept { _state->waiter = h; }
        bool await_resume() {
            State& s = *_state;
            if (s.buffer.empty()) {  // done, or cancelled while waiting
                s.current.reset();
                return false;
            }
            auto event = std::move(s.buffer.front());
            s.buffer.pop_front();
            if (auto* value = std::get_if<0>(&event)) {
                s.current = std::move(*value);
                if (s.buffer.empty() && s.sub && s.sub->isPaused()) s.sub->resume();
                return true;
            }
            s.current.reset();
            s.finish();
            if (auto* error = std::get_if<1>(&event)) std::rethrow_exception(*error);
            return false;
        }

      private:
        State* _state;
    };

    // Awaitable answering true with a new current(), or false at the end. Only one may wait at a time
    // (std::logic_error otherwise).
    NextAwaiter moveNext() {
        static_assert(std::is_trivially_destructible_v<NextAwaiter>);
        State& s = *_state;
        if (s.waiter) throw std::logic_error("Already waiting for next.");
        if (!s.listened) listen();
        return NextAwaiter(_state.get());
    }

    // The value of the last moveNext() that answered true.
    const T& current() const {
        if (!_state->current) throw std::logic_error("No current value");
        return *_state->current;
    }

    // The next value, or nothing at the end.
    QCoro::Task<std::optional<T>> next() {
        auto state = _state;  // this iterator may move while we wait
        if (state->waiter) throw std::logic_error("Already waiting for next.");
        if (!state->listened) listen();
        NextAwaiter awaiter(state.get());
        const bool more = co_await awaiter;
        co_return more ? state->current : std::nullopt;
    }

    void cancel() {
        State& s = *_state;
        s.listened = true;
        if (s.ended) return;
        s.finish();
        // The waiter resumes from the event loop, not from inside whoever cancelled.
        if (s.waiter) scheduleMicrotask([state = _state] { state->wake(); });
    }

  private:
    void listen() {
        State& s = *_state;
        s.listened = true;
        std::weak_ptr<State> weak = _state;
        auto onEvent = [weak](detail::StreamEvent<T> event) {
            auto state = weak.lock();
            if (!state || state->ended) return;
            state->buffer.push_back(std::move(event));
            if (state->waiter)
                state->wake();
            else if (state->sub && state->sub->isActive() && !state->sub->isPaused())
                state->sub->pause();
        };
        s.sub = s.stream.subscribe(
            {[onEvent](T v) { onEvent(detail::StreamEvent<T>(std::in_place_index<0>, std::move(v))); },
             [onEvent](std::exception_ptr e) { onEvent(detail::StreamEvent<T>(std::in_place_index<1>, e)); },
             [onEvent] { onEvent(detail::StreamEvent<T>(std::in_place_index<2>)); }});
        s.stream = Stream<T>();
    }

    std::shared_ptr<State> _state;
};

template <typename T>
QCoro::Task<QList<T>> Stream<T>::collectOf(Stream s) {
    QList<T> values;
    StreamIterator<T> it(std::move(s));
    while (co_await it.moveNext()) values.append(it.current());
    co_return values;
}

template <typename T>
QCoro::Task<T> Stream<T>::firstOf(Stream s) {
    StreamIterator<T> it(std::move(s));
    if (!co_await it.moveNext()) throw std::logic_error("No element");
    T value = it.current();
    it.cancel();
    co_return value;
}

template <typename T>
QCoro::AsyncGenerator<T> Stream<T>::valuesOf(Stream s) {
    StreamIterator<T> it(std::move(s));
    while (co_await it.moveNext()) {
        T value = it.current();
        co_yield value;
    }
}

}  // namespace tovik
