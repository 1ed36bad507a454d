#pragma once

#include <deque>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <QCoroTask>

#include "platform/async/microtask.h"
#include "platform/bloc/bloc_base.h"
#include "platform/bloc/emitter.h"
#include "platform/bloc/event_transformer.h"

namespace tovik {

// A state about to replace the current one because of an event; valid during the call.
template <typename Event, typename State>
struct Transition {
    const State& currentState;
    const Event& event;
    const State& nextState;
};

namespace detail {
template <typename T>
struct IsVariant : std::false_type {};
template <typename... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};
}  // namespace detail

// Events in, states out. Event is either a std::variant of event types or a polymorphic base class
// of them; each handler is registered for one event type E (an alternative of the variant, a class
// derived from the base, or Event itself for all events):
//
//     class CounterBloc : public Bloc<CounterEvent, int> {   // using CounterEvent = std::variant<Inc,
//     Reset>; public:
//         CounterBloc() : Bloc(0) {
//             on<Inc>([this](const Inc&, Emitter<int>& emitter) -> QCoro::Task<void> {
//                 emitter(state() + 1);
//                 co_return;
//             }, sequential());
//         }
//     };
//
// add() tells onEvent at once and hands the event to its handlers from the event loop, so a handler
// never runs inside add(). A handler returns QCoro::Task<void> (or void); an exception it throws goes
// to onError and the bloc carries on. The EventTransformer of each handler decides what happens to
// events that come while it runs (concurrent by default). close() cancels the running handlers
// (their later emits are ignored), drops events not yet started, ends the stream; add() after
// close() is reported to onError and ignored. Destroying the bloc cancels its runs as close() does:
// a handler that awaits must check emitter.isDone() before touching the bloc after each await.
template <typename Event, typename State>
class Bloc : public BlocBase<State> {
    using Base = BlocBase<State>;

  public:
    explicit Bloc(State initial) : Base(std::move(initial)) {}

    ~Bloc() override {
        _alive.reset();
        cancelRuns();
    }

    void add(const Event& event) { addShared(std::make_shared<const Event>(event)); }
    void add(Event&& event) { addShared(std::make_shared<const Event>(std::move(event))); }
    template <typename E>
    requires(std::derived_from<E, Event> && !std::same_as<E, Event>) void add(E event) {
        addShared(std::make_shared<const E>(std::move(event)));
    }
    void addShared(std::shared_ptr<const Event> event);

    QCoro::Task<void> close() override {
        if (this->isClosed()) co_return;
        cancelRuns();
        this->closeHolder();
    }

  protected:
    // Registers the handler of events of type E; once per type (std::logic_error otherwise).
    template <typename E, typename Handler>
    void on(Handler handler, EventTransformer transformer = concurrent());

    virtual void onEvent(const Event& event) { this->observeEvent(ObservedValue(event)); }
    virtual void onTransition(const Transition<Event, State>& transition) {
        this->observeTransition(ObservedValue(transition));
    }

  private:
    struct Run {
        std::shared_ptr<const Event> event;
        Emitter<State> emitter;
    };
    struct Entry {
        std::type_index type;
        EventTransformer transformer;
        std::function<bool(const Event&)> matches;
        std::function<QCoro::Task<void>(const Event&, Emitter<State>&)> invoke;
        std::vector<std::shared_ptr<Run>> running;
        std::deque<std::shared_ptr<const Event>> waiting;  // sequential
    };

    template <typename E>
    static const E* match(const Event& event) {
        if constexpr (std::is_same_v<E, Event>) {
            return &event;
        } else if constexpr (detail::IsVariant<Event>::value) {
            return std::get_if<E>(&event);
        } else {
            static_assert(
                std::is_polymorphic_v<Event> && std::derived_from<E, Event>,
                "on<E>: E must be Event, an alternative of the Event variant, or derived from Event");
            return dynamic_cast<const E*>(&event);
        }
    }

    static QString eventName(const Event& event) {
        if constexpr (detail::IsVariant<Event>::value)
            return std::visit([](const auto& e) { return shortTypeName(typeid(e)); }, event);
        else
            return shortTypeName(typeid(event));
    }

    void dispatch(const std::shared_ptr<const Event>& event) {
        auto entries = _entries;  // a handler may not register others, but stay safe while iterating
        for (const auto& entry : entries) {
            if (!entry->matches(*event)) continue;
            switch (entry->transformer.kind()) {
                case EventTransformer::Kind::Concurrent:
                    start(entry, event);
                    break;
                case EventTransformer::Kind::Sequential:
                    if (entry->running.empty())
                        start(entry, event);
                    else
                        entry->waiting.push_back(event);
                    break;
                case EventTransformer::Kind::Droppable:
                    if (entry->running.empty()) start(entry, event);
                    break;
                case EventTransformer::Kind::Restartable: {
                    auto old = std::move(entry->running);
                    entry->running.clear();
                    for (auto& run : old) run->emitter.cancel();
                    start(entry, event);
                    break;
                }
            }
        }
    }

    void start(const std::shared_ptr<Entry>& entry, std::shared_ptr<const Event> event) {
        std::weak_ptr<Bloc*> alive = _alive;
        auto run = std::make_shared<Run>(Run{event, Emitter<State>([alive, event](State next) {
                                                 if (auto self = alive.lock())
                                                     (*self)->emitFor(*event, std::move(next));
                                             })});
        entry->running.push_back(run);
        drive(alive, entry, run);
    }

    // Runs one handler call to its end; holds the handler and the run so that both outlive the call
    // even when the bloc does not.
    static QCoro::Task<void> drive(std::weak_ptr<Bloc*> alive, std::shared_ptr<Entry> entry,
                                   std::shared_ptr<Run> run) {
        std::exception_ptr error;
        try {
            auto task = entry->invoke(*run->event, run->emitter);
            co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        run->emitter.complete();
        auto self = alive.lock();
        if (!self) {
            if (error)
                qWarning().noquote() << "Error in an event handler of a destroyed bloc:"
                                     << describeError(error);
            co_return;
        }
        (*self)->finished(entry, run, error);
    }

    void finished(const std::shared_ptr<Entry>& entry, const std::shared_ptr<Run>& run,
                  std::exception_ptr error) {
        std::erase(entry->running, run);
        if (error) this->addError(error);  // a cancelled run's errors are reported too
        if (entry->transformer.kind() == EventTransformer::Kind::Sequential && entry->running.empty() &&
            !entry->waiting.empty() && !this->isClosed()) {
            // Started from the event loop: a long queue of quick handlers must not nest calls.
            std::weak_ptr<Bloc*> alive = _alive;
            scheduleMicrotask([alive, entry] {
                auto self = alive.lock();
                if (!self || (*self)->isClosed() || !entry->running.empty() || entry->waiting.empty()) return;
                auto next = std::move(entry->waiting.front());
                entry->waiting.pop_front();
                (*self)->start(entry, std::move(next));
            });
        }
    }

    void emitFor(const Event& event, State next) {
        if (this->isClosed()) return;
        if constexpr (std::equality_comparable<State>) {
            if (next == this->state()) return;
        }
        onTransition(Transition<Event, State>{this->state(), event, next});
        this->emitState(std::move(next));
    }

    void cancelRuns() {
        for (auto& entry : _entries) {
            entry->waiting.clear();
            auto running = std::move(entry->running);
            entry->running.clear();
            for (auto& run : running) run->emitter.cancel();
        }
    }

    std::vector<std::shared_ptr<Entry>> _entries;
    std::shared_ptr<Bloc*> _alive = std::make_shared<Bloc*>(this);
};

template <typename Event, typename State>
template <typename E, typename Handler>
void Bloc<Event, State>::on(Handler handler, EventTransformer transformer) {
    const std::type_index type(typeid(E));
    for (const auto& entry : _entries) {
        if (entry->type == type)
            throw std::logic_error(
                "on<" + shortTypeName(typeid(E)).toStdString() +
                "> was called multiple times; there must be only one handler per event type.");
    }
    using Result = std::invoke_result_t<Handler&, const E&, Emitter<State>&>;
    static_assert(std::is_same_v<Result, QCoro::Task<void>> || std::is_void_v<Result>,
                  "on<E>: the handler must return QCoro::Task<void> or void");
    auto entry = std::make_shared<Entry>(
        Entry{type, transformer, [](const Event& e) { return match<E>(e) != nullptr; }, {}, {}, {}});
    if constexpr (std::is_void_v<Result>) {
        entry->invoke = [handler = std::move(handler)](const Event& e,
                                                       Emitter<State>& emitter) mutable -> QCoro::Task<void> {
            handler(*match<E>(e), emitter);
            co_return;
        };
    } else {
        entry->invoke = [handler = std::move(handler)](const Event& e, Emitter<State>& emitter) mutable {
            return handler(*match<E>(e), emitter);
        };
    }
    _entries.push_back(std::move(entry));
}

template <typename Event, typename State>
void Bloc<Event, State>::addShared(std::shared_ptr<const Event> event) {
    if (!event) return;
    if (this->isClosed()) {
        this->addError(
            std::make_exception_ptr(std::logic_error("Cannot add new events after calling close")));
        return;
    }
    bool handled = false;
    for (const auto& entry : _entries) handled = handled || entry->matches(*event);
    if (!handled) {
        this->addError(std::make_exception_ptr(std::logic_error(
            "add(" + eventName(*event).toStdString() + ") was called without a registered event handler.")));
        return;
    }
    onEvent(*event);
    std::weak_ptr<Bloc*> alive = _alive;
    scheduleMicrotask([alive, event = std::move(event)] {
        auto self = alive.lock();
        if (self && !(*self)->isClosed()) (*self)->dispatch(event);
    });
}

}  // namespace tovik
