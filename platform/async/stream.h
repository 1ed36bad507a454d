#pragma once

// Stream<T>: values, errors and a done event over time, in the manner of Dart's streams.
//
// Delivery: every event reaches its listeners asynchronously, through the thread's microtask queue
// (platform/async/microtask.h), never from inside the add() that produced it. Each listener gets
// its events in the order they were added: values and errors interleaved as added, then done once.
// Transformers (map, where, ...) forward synchronously from inside their upstream's delivery, so a
// chain costs one hop through the event loop, not one per stage.
//
// Forms: a single-subscription stream takes one listener in its life (a second listen() throws
// std::logic_error, even after the first was cancelled) and keeps events added before that
// listener came; a broadcast stream takes any number of listeners, each getting only what is added
// while it listens. Transformers keep the form of their upstream; each listener of a transformed
// broadcast stream has its own upstream subscription.
//
// Cancelling: once cancel() returns the listener gets nothing more, not even events already queued
// for it. A subscription whose handle is dropped keeps listening until its stream ends.
//
// Streams are handles: copies share the source. Values are copied to each listener. Everything
// runs on one thread, the one whose event loop delivers.

#include <QList>
#include <coroutine>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <QCoroAsyncGenerator>
#include <QCoroTask>

#include "platform/async/stream_subscription.h"

namespace tovik {

template <typename T>
class Stream;
template <typename T>
class StreamIterator;

namespace detail {

template <typename S>
struct IsStream : std::false_type {};
template <typename U>
struct IsStream<Stream<U>> : std::true_type {};

// A source whose listeners are connected by a function: transformers and the fixed-value streams.
template <typename T>
class FunctionSource final : public StreamSource<T> {
  public:
    using AttachFn = std::function<void(const std::shared_ptr<SubscriptionState<T>>&)>;
    FunctionSource(bool broadcast, AttachFn attach) : _broadcast(broadcast), _attach(std::move(attach)) {}
    bool isBroadcast() const override { return _broadcast; }
    void attach(const std::shared_ptr<SubscriptionState<T>>& subscription) override { _attach(subscription); }

  private:
    bool _broadcast;
    AttachFn _attach;
};

}  // namespace detail

template <typename T>
class Stream {
  public:
    using value_type = T;
    using OnData = std::function<void(T)>;
    using OnError = std::function<void(std::exception_ptr)>;
    using OnDone = std::function<void()>;

    // An empty stream: every listener gets done at once.
    Stream() = default;
    explicit Stream(std::shared_ptr<detail::StreamSource<T>> source) : _source(std::move(source)) {}

    // Streams that replay fixed events to every listener, each listener on its own.
    static Stream fromIterable(QList<T> values) {
        return fromEvents([values = std::move(values)](const auto& sub) {
            for (const T& v : values) sub->pushValue(v, detail::Delivery::Posted);
            sub->pushDone(detail::Delivery::Posted);
        });
    }
    static Stream value(T v) { return fromIterable(QList<T>{std::move(v)}); }
    static Stream error(std::exception_ptr e) {
        return fromEvents([e](const auto& sub) {
            sub->pushError(e, detail::Delivery::Posted);
            sub->pushDone(detail::Delivery::Posted);
        });
    }
    static Stream empty() { return Stream(); }

    bool isBroadcast() const { return _source && _source->isBroadcast(); }

    StreamSubscription listen(OnData onData, OnError onError = {}, OnDone onDone = {},
                              bool cancelOnError = false) const {
        return StreamSubscription(
            subscribe({std::move(onData), std::move(onError), std::move(onDone), cancelOnError}));
    }

    // --- transformers -------------------------------------------------------------------------

    // Each value through f; an exception thrown by f becomes an error event.
    template <typename F>
    auto map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F&, const T&>>> {
        using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
        return forward<R>([f = std::move(f)](const T& v, const auto& down) mutable {
            down->pushValue(f(v), detail::Delivery::Now);
        });
    }

    // Only the values for which pred is true.
    template <typename P>
    Stream where(P pred) const {
        return forward<T>([pred = std::move(pred)](const T& v, const auto& down) mutable {
            if (pred(v)) down->pushValue(v, detail::Delivery::Now);
        });
    }

    // Each value to any number of values: f returns an iterable (QList, std::vector, ...).
    template <typename F>
    auto expand(F f) const {
        using Range = std::decay_t<std::invoke_result_t<F&, const T&>>;
        using R = std::decay_t<decltype(*std::begin(std::declval<Range&>()))>;
        return forward<R>([f = std::move(f)](const T& v, const auto& down) mutable {
            for (auto&& r : f(v)) down->pushValue(R(r), detail::Delivery::Now);
        });
    }

    // The first n values, then done (the upstream subscription is cancelled).
    Stream take(int n) const;

    // Each value to a sub-stream, listened to one after the other: the next value is not taken
    // before the current sub-stream is done. Errors of either stream are passed on.
    template <typename F>
    auto asyncExpand(F f) const -> std::decay_t<std::invoke_result_t<F&, const T&>>;

    // --- coroutines ---------------------------------------------------------------------------

    // All values until done; the first error is thrown.
    QCoro::Task<QList<T>> collect() const { return collectOf(*this); }
    // The first value (the subscription is then cancelled); std::logic_error("No element") when the
    // stream ends without one; a first error is thrown.
    QCoro::Task<T> first() const { return firstOf(*this); }
    // For QCORO_FOREACH (for co_await): ends on done, throws the first error. Leaving the loop early
    // cancels the subscription.
    QCoro::AsyncGenerator<T> values() const { return valuesOf(*this); }

    // Connects a listener and returns its state (what listen() and the transformers build on).
    std::shared_ptr<detail::SubscriptionState<T>> subscribe(detail::Handlers<T> handlers) const {
        auto sub = std::make_shared<detail::SubscriptionState<T>>(std::move(handlers));
        if (_source)
            _source->attach(sub);
        else
            sub->pushDone(detail::Delivery::Posted);
        return sub;
    }

  private:
    template <typename Attach>
    static Stream fromEvents(Attach attach) {
        return Stream(std::make_shared<detail::FunctionSource<T>>(false, std::move(attach)));
    }

    // A stream of R that listens to this one and passes values through onValue(value, downstream);
    // errors and done go straight through, pause and cancel go up.
    template <typename R, typename OnValue>
    Stream<R> forward(OnValue onValue) const {
        auto up = *this;
        auto attach = [up, onValue](const std::shared_ptr<detail::SubscriptionState<R>>& down) mutable {
            using detail::Delivery;
            auto upSub =
                up.subscribe({[down, onValue](T v) mutable {
                                  try {
                                      onValue(v, down);
                                  } catch (...) {
                                      down->pushError(std::current_exception(), Delivery::Now);
                                  }
                              },
                              [down](std::exception_ptr e) { down->pushError(std::move(e), Delivery::Now); },
                              [down] { down->pushDone(Delivery::Now); }});
            down->setLink(
                {[upSub] { upSub->cancel(); }, [upSub] { upSub->pause(); }, [upSub] { upSub->resume(); }});
        };
        return Stream<R>(std::make_shared<detail::FunctionSource<R>>(isBroadcast(), std::move(attach)));
    }

    static QCoro::Task<QList<T>> collectOf(Stream s);
    static QCoro::Task<T> firstOf(Stream s);
    static QCoro::AsyncGenerator<T> valuesOf(Stream s);

    template <typename U>
    friend class Stream;

    std::shared_ptr<detail::StreamSource<T>> _source;
};

template <typename T>
Stream<T> Stream<T>::take(int n) const {
    auto up = *this;
    auto attach = [up, n](const std::shared_ptr<detail::SubscriptionState<T>>& down) {
        using detail::Delivery;
        if (n <= 0) {  // the source is still listened to once, as it would be consumed by any take
            up.subscribe({})->cancel();
            down->pushDone(Delivery::Posted);
            return;
        }
        auto left = std::make_shared<int>(n);
        auto upSub =
            up.subscribe({[down, left](T v) {
                              down->pushValue(std::move(v), Delivery::Now);
                              if (--*left == 0) down->pushDone(Delivery::Now);
                          },
                          [down](std::exception_ptr e) { down->pushError(std::move(e), Delivery::Now); },
                          [down] { down->pushDone(Delivery::Now); }});
        down->setLink(
            {[upSub] { upSub->cancel(); }, [upSub] { upSub->pause(); }, [upSub] { upSub->resume(); }});
    };
    return Stream(std::make_shared<detail::FunctionSource<T>>(isBroadcast(), std::move(attach)));
}

template <typename T>
template <typename F>
auto Stream<T>::asyncExpand(F f) const -> std::decay_t<std::invoke_result_t<F&, const T&>> {
    using Inner = std::decay_t<std::invoke_result_t<F&, const T&>>;
    static_assert(detail::IsStream<Inner>::value, "asyncExpand: the function must return a Stream");
    using R = typename Inner::value_type;
    using detail::Delivery;

    // The one listener's bookkeeping: the upstream subscription, the current sub-stream's, and
    // whether the upstream is done (the downstream ends when both are).
    struct Run {
        std::shared_ptr<detail::SubscriptionState<R>> down;
        std::shared_ptr<detail::SubscriptionState<T>> up;
        std::shared_ptr<detail::SubscriptionState<R>> inner;
        bool upDone = false;
        F f;
        void stop() {
            auto u = std::move(up);
            auto i = std::move(inner);
            if (u) u->cancel();
            if (i) i->cancel();
            down.reset();
        }
    };

    auto upStream = *this;
    auto attach = [upStream, f](const std::shared_ptr<detail::SubscriptionState<R>>& down) {
        auto run = std::make_shared<Run>(Run{down, nullptr, nullptr, false, f});
        run->up = upStream.subscribe({[run](T v) {
                                          if (!run->down) return;
                                          Inner inner;
                                          try {
                                              inner = run->f(v);
                                          } catch (...) {
                                              run->down->pushError(std::current_exception(), Delivery::Now);
                                              return;
                                          }
                                          run->up->pause();
                                          try {
                                              run->inner = inner.subscribe(
                                                  {[run](R r) {
                                                       if (run->down)
                                                           run->down->pushValue(std::move(r), Delivery::Now);
                                                   },
                                                   [run](std::exception_ptr e) {
                                                       if (run->down)
                                                           run->down->pushError(std::move(e), Delivery::Now);
                                                   },
                                                   [run] {
                                                       run->inner.reset();
                                                       if (!run->down) return;
                                                       if (run->upDone)
                                                           run->down->pushDone(Delivery::Now);
                                                       else if (run->up)
                                                           run->up->resume();
                                                   }});
                                          } catch (...) {  // a sub-stream that takes no more listeners
                                              run->down->pushError(std::current_exception(), Delivery::Now);
                                              if (run->up) run->up->resume();
                                          }
                                      },
                                      [run](std::exception_ptr e) {
                                          if (run->down) run->down->pushError(std::move(e), Delivery::Now);
                                      },
                                      [run] {
                                          run->upDone = true;
                                          if (run->down && !run->inner) run->down->pushDone(Delivery::Now);
                                      }});
        // The run is kept by its subscriptions' handlers; ending the downstream breaks that cycle.
        down->setLink({[run] { run->stop(); },
                       [run] {
                           if (run->up) run->up->pause();
                           if (run->inner) run->inner->pause();
                       },
                       [run] {
                           if (run->inner) run->inner->resume();
                           if (run->up) run->up->resume();
                       }});
    };
    return Inner(std::make_shared<detail::FunctionSource<R>>(isBroadcast(), std::move(attach)));
}

}  // namespace tovik

#include "platform/async/stream_iterator.h"
