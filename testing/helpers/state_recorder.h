#pragma once

// Recording what a state holder (Bloc, Cubit) or any Stream<T> announces, and waiting for it.
//
//     StateRecorder states(cubit);              // listens from now on
//     cubit.load();
//     ASSERT_TRUE(states.waitForCount(2));
//     EXPECT_EQ(states.values(), QList<MyState>({MyState::loading(), MyState::loaded(items)}));

#include <QList>
#include <chrono>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/async/stream.h"
#include "testing/helpers/event_loop.h"

namespace tovik::test {

template <typename T>
class StateRecorder {
  public:
    explicit StateRecorder(const Stream<T>& stream) {
        _sub = stream.listen([this](T v) { _values.append(std::move(v)); },
                             [this](std::exception_ptr e) { _errors.append(e); }, [this] { _done = true; });
    }
    // Any holder with stream(): records the states it announces from now on.
    template <typename Holder>
    requires requires(const Holder& h) { h.stream(); }
    explicit StateRecorder(const Holder& holder) : StateRecorder(holder.stream()) {}

    ~StateRecorder() { _sub.cancel(); }
    StateRecorder(const StateRecorder&) = delete;
    StateRecorder& operator=(const StateRecorder&) = delete;

    const QList<T>& values() const { return _values; }
    const QList<std::exception_ptr>& errors() const { return _errors; }
    bool isDone() const { return _done; }

    // Each spins the event loop until the condition holds; false at the deadline.
    bool waitForCount(qsizetype n, std::chrono::milliseconds deadline = kDefaultDeadline) {
        return spinUntil([&] { return _values.size() >= n; }, deadline);
    }
    bool waitFor(const std::function<bool(const T&)>& pred,
                 std::chrono::milliseconds deadline = kDefaultDeadline) {
        return spinUntil([&] { return !_values.isEmpty() && pred(_values.last()); }, deadline);
    }
    bool waitForDone(std::chrono::milliseconds deadline = kDefaultDeadline) {
        return spinUntil([&] { return _done; }, deadline);
    }

  private:
    QList<T> _values;
    QList<std::exception_ptr> _errors;
    bool _done = false;
    StreamSubscription _sub;
};

template <typename Holder>
StateRecorder(const Holder&) -> StateRecorder<std::decay_t<decltype(std::declval<const Holder&>().state())>>;
template <typename T>
StateRecorder(const Stream<T>&) -> StateRecorder<T>;

// Listens to the holder, runs act(), and returns the first n states it announces (fewer when the
// deadline passes first; compare the whole list to see it).
template <typename Holder>
auto collectStates(Holder& holder, qsizetype n, const std::function<void()>& act = {},
                   std::chrono::milliseconds deadline = kDefaultDeadline) {
    StateRecorder recorder(holder);
    if (act) act();
    recorder.waitForCount(n, deadline);
    return recorder.values().mid(0, n);
}

// Spins until the holder's current state satisfies pred (checked at once, then after each batch of
// events); false at the deadline.
template <typename Holder, typename Pred>
bool waitForState(const Holder& holder, Pred pred, std::chrono::milliseconds deadline = kDefaultDeadline) {
    return spinUntil([&] { return static_cast<bool>(pred(holder.state())); }, deadline);
}

}  // namespace tovik::test
