#pragma once

#include <QDebug>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "platform/async/error_text.h"
#include "platform/async/microtask.h"

namespace tovik {

namespace detail {

// The type-independent face of one listener's subscription.
class SubscriptionBase {
  public:
    virtual ~SubscriptionBase() = default;
    virtual void cancel() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() const = 0;
    virtual bool isActive() const = 0;
};

}  // namespace detail

// A listener's handle on a stream. Copies share the one subscription. Dropping the handle does not
// cancel: the subscription lives until it is cancelled or its stream ends. A default-constructed
// handle is inert.
class StreamSubscription {
  public:
    StreamSubscription() = default;
    explicit StreamSubscription(std::shared_ptr<detail::SubscriptionBase> state) : _state(std::move(state)) {}

    // Stops delivery at once: nothing more reaches the listener, not even events already queued.
    void cancel() {
        if (_state) _state->cancel();
    }
    // Holds events back until the matching resume(); pauses nest.
    void pause() {
        if (_state) _state->pause();
    }
    void resume() {
        if (_state) _state->resume();
    }
    bool isPaused() const { return _state && _state->isPaused(); }
    // True until the subscription is cancelled or has delivered its done event.
    bool isActive() const { return _state && _state->isActive(); }

  private:
    std::shared_ptr<detail::SubscriptionBase> _state;
};

namespace detail {

struct DoneEvent {};

template <typename T>
using StreamEvent = std::variant<T, std::exception_ptr, DoneEvent>;

// How a source hands an event to a subscription: posted through the microtask queue (sources at
// the root of a chain), or delivered now (a transformer forwarding from inside its upstream's
// delivery, which already runs from the queue).
enum class Delivery { Posted, Now };

template <typename T>
struct Handlers {
    std::function<void(T)> onData;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onDone;
    bool cancelOnError = false;
};

// What the subscription tells the source that feeds it.
struct SourceLink {
    std::function<void()> ended;  // cancelled or done: the source forgets this listener
    std::function<void()> pause;
    std::function<void()> resume;
};

// One listener's queue of events. Events are delivered strictly in order, never re-entrantly, and
// not at all once the subscription has ended.
template <typename T>
class SubscriptionState final : public SubscriptionBase,
                                public std::enable_shared_from_this<SubscriptionState<T>> {
  public:
    explicit SubscriptionState(Handlers<T> handlers) : _handlers(std::move(handlers)) {}

    void setLink(SourceLink link) { _link = std::move(link); }

    void pushValue(T value, Delivery delivery) {
        push(StreamEvent<T>(std::in_place_index<0>, std::move(value)), delivery);
    }
    void pushError(std::exception_ptr error, Delivery delivery) {
        push(StreamEvent<T>(std::in_place_index<1>, std::move(error)), delivery);
    }
    void pushDone(Delivery delivery) { push(StreamEvent<T>(std::in_place_index<2>), delivery); }

    void push(StreamEvent<T> event, Delivery delivery) {
        if (!_active) return;
        _queue.push_back(std::move(event));
        if (delivery == Delivery::Now)
            drain();
        else
            scheduleDrain();
    }

    void cancel() override {
        if (!_active) return;
        end();
    }

    void pause() override {
        if (!_active) return;
        if (++_paused == 1 && _link.pause) _link.pause();
    }

    void resume() override {
        if (!_active || _paused == 0) return;
        if (--_paused > 0) return;
        // Our own backlog is older than anything the source still holds, so it is scheduled first.
        if (!_queue.empty()) scheduleDrain();
        if (_link.resume) _link.resume();
    }

    bool isPaused() const override { return _paused > 0; }
    bool isActive() const override { return _active; }

  private:
    void scheduleDrain() {
        if (_drainScheduled) return;
        _drainScheduled = true;
        scheduleMicrotask([self = this->shared_from_this()] {
            self->_drainScheduled = false;
            self->drain();
        });
    }

    void drain() {
        // An outer drain further up the stack (a listener spinning a nested event loop) keeps the
        // order by finishing the queue itself.
        if (_draining) return;
        auto keepAlive = this->shared_from_this();
        _draining = true;
        while (_active && _paused == 0 && !_queue.empty()) {
            auto event = std::move(_queue.front());
            _queue.pop_front();
            deliver(std::move(event));
            _retired = {};
        }
        _draining = false;
    }

    void deliver(StreamEvent<T>&& event) {
        try {
            if (auto* value = std::get_if<0>(&event)) {
                if (_handlers.onData) _handlers.onData(std::move(*value));
            } else if (auto* error = std::get_if<1>(&event)) {
                if (_handlers.onError)
                    _handlers.onError(*error);
                else
                    qWarning().noquote() << "Unhandled error in a stream:" << describeError(*error);
                if (_handlers.cancelOnError && _active) end();
            } else {
                auto onDone = std::move(_handlers.onDone);
                end();
                if (onDone) onDone();
            }
        } catch (...) {
            qWarning().noquote() << "Unhandled error in a stream listener:"
                                 << describeError(std::current_exception());
        }
    }

    void end() {
        _active = false;
        _queue.clear();
        // A handler may be ending its own subscription: it stays alive until it has returned.
        if (_draining)
            _retired = std::move(_handlers);
        else
            _handlers = {};
        auto link = std::move(_link);
        _link = {};
        if (link.ended) link.ended();
    }

    Handlers<T> _handlers;
    Handlers<T> _retired;
    SourceLink _link;
    std::deque<StreamEvent<T>> _queue;
    int _paused = 0;
    bool _active = true;
    bool _draining = false;
    bool _drainScheduled = false;
};

// What a Stream<T> listens to.
template <typename T>
class StreamSource {
  public:
    virtual ~StreamSource() = default;
    virtual bool isBroadcast() const = 0;
    // Connects a new listener; throws std::logic_error when the source takes no more listeners.
    virtual void attach(const std::shared_ptr<SubscriptionState<T>>& subscription) = 0;
};

}  // namespace detail
}  // namespace tovik
