#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/async/stream.h"

namespace tovik {

namespace detail {

template <typename T>
class ControllerSource final : public StreamSource<T>,
                               public std::enable_shared_from_this<ControllerSource<T>> {
  public:
    explicit ControllerSource(bool broadcast) : _broadcast(broadcast) {}

    bool isBroadcast() const override { return _broadcast; }

    void attach(const std::shared_ptr<SubscriptionState<T>>& sub) override {
        if (!_broadcast) {
            if (_listened) throw std::logic_error("Stream has already been listened to.");
            _listened = true;
        } else if (_closed) {
            sub->pushDone(Delivery::Posted);
            return;
        }
        _subs.push_back(sub);
        // The link keeps this source alive while the listener listens; ending it breaks the cycle.
        SubscriptionState<T>* raw = sub.get();
        sub->setLink({[self = this->shared_from_this(), raw] { self->detach(raw); }, {}, {}});
        for (auto& event : _pending) sub->push(std::move(event), Delivery::Posted);
        _pending.clear();
        if (_subs.size() == 1 && _onListen) _onListen();
    }

    void add(T value) {
        if (_closed) throw std::logic_error("Cannot add event after closing");
        push(StreamEvent<T>(std::in_place_index<0>, std::move(value)));
    }
    void addError(std::exception_ptr error) {
        if (_closed) throw std::logic_error("Cannot add event after closing");
        push(StreamEvent<T>(std::in_place_index<1>, std::move(error)));
    }
    void close() {
        if (_closed) return;
        _closed = true;
        push(StreamEvent<T>(std::in_place_index<2>));
    }

    bool isClosed() const { return _closed; }
    bool hasListener() const { return !_subs.empty(); }
    bool isPaused() const { return !_broadcast && !_subs.empty() && _subs.front()->isPaused(); }

    std::function<void()> onListen() const { return _onListen; }
    std::function<void()> onCancel() const { return _onCancel; }
    void setOnListen(std::function<void()> f) { _onListen = std::move(f); }
    void setOnCancel(std::function<void()> f) { _onCancel = std::move(f); }

  private:
    void push(const StreamEvent<T>& event) {
        if (!_broadcast && !_listened) {
            _pending.push_back(event);  // kept for the listener to come
            return;
        }
        // A listener that joins from inside a delivery does not get this event.
        auto subs = _subs;
        for (auto& sub : subs) sub->push(event, Delivery::Posted);
    }

    void detach(SubscriptionState<T>* sub) {
        auto it = std::find_if(_subs.begin(), _subs.end(), [sub](const auto& s) { return s.get() == sub; });
        if (it == _subs.end()) return;
        _subs.erase(it);
        if (_subs.empty() && _onCancel) {
            auto onCancel = _onCancel;  // may replace itself
            onCancel();
        }
    }

    bool _broadcast;
    bool _closed = false;
    bool _listened = false;
    std::vector<std::shared_ptr<SubscriptionState<T>>> _subs;
    std::deque<StreamEvent<T>> _pending;
    std::function<void()> _onListen;
    std::function<void()> _onCancel;
};

// Shared by the copies of one StreamController; the last copy to go closes the stream, so that no
// listener waits for events that can no longer come.
template <typename T>
struct ControllerHandle {
    std::shared_ptr<ControllerSource<T>> source;
    ~ControllerHandle() {
        if (source) source->close();
    }
};

}  // namespace detail

// The producing side of a Stream<T>: add values and errors, then close.
//
// onListen runs (synchronously, inside listen()) when the stream gains its first listener, onCancel
// when it loses its last one, by cancel or because done was delivered. A single-subscription
// controller keeps what is added before its listener comes, and drops what is added after that
// listener has cancelled; a broadcast controller drops what is added while nobody listens.
// add() or addError() after close() throws std::logic_error. Copies share one controller; when the
// last copy is destroyed the stream is closed.
template <typename T>
class StreamController {
  public:
    explicit StreamController(std::function<void()> onListen = {}, std::function<void()> onCancel = {})
        : StreamController(false, std::move(onListen), std::move(onCancel)) {}

    static StreamController broadcast(std::function<void()> onListen = {},
                                      std::function<void()> onCancel = {}) {
        return StreamController(true, std::move(onListen), std::move(onCancel));
    }

    Stream<T> stream() const { return Stream<T>(source()); }

    void add(T value) const { source()->add(std::move(value)); }
    void addError(std::exception_ptr error) const { source()->addError(std::move(error)); }
    template <typename E>
    void addError(E error) const {
        addError(std::make_exception_ptr(std::move(error)));
    }
    void close() const { source()->close(); }

    bool isClosed() const { return source()->isClosed(); }
    bool hasListener() const { return source()->hasListener(); }
    bool isPaused() const { return source()->isPaused(); }
    bool isBroadcast() const { return source()->isBroadcast(); }

    void setOnListen(std::function<void()> f) const { source()->setOnListen(std::move(f)); }
    void setOnCancel(std::function<void()> f) const { source()->setOnCancel(std::move(f)); }

  private:
    StreamController(bool broadcast, std::function<void()> onListen, std::function<void()> onCancel)
        : _handle(std::make_shared<detail::ControllerHandle<T>>()) {
        _handle->source = std::make_shared<detail::ControllerSource<T>>(broadcast);
        _handle->source->setOnListen(std::move(onListen));
        _handle->source->setOnCancel(std::move(onCancel));
    }

    const std::shared_ptr<detail::ControllerSource<T>>& source() const {
        if (!_handle) throw std::logic_error("StreamController used after being moved from");
        return _handle->source;
    }

    std::shared_ptr<detail::ControllerHandle<T>> _handle;
};

}  // namespace tovik
