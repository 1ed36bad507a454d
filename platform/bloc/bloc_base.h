#pragma once

#include <concepts>
#include <exception>
#include <stdexcept>

#include <QCoroTask>

#include "platform/async/stream_controller.h"
#include "platform/bloc/bloc_observer.h"

namespace tovik {

// A state about to replace the current one; the references are valid during the call.
template <typename State>
struct Change {
    const State& currentState;
    const State& nextState;
};

// What Bloc and Cubit share: the current state, the stream of new states, errors and close().
//
// A new state is announced only when it differs from the current one (operator==; a State without
// operator== is announced every time). state() changes at once; listeners of stream() get the new
// state through the event loop, like every stream. The stream is broadcast and does not replay the
// current state. Errors go to onError() and from there to the observer; the holder stays usable.
template <typename State>
class BlocBase : public StateHolderBase {
  public:
    explicit BlocBase(State initial) : _state(std::move(initial)) {}
    ~BlocBase() override = default;

    // The current state; the reference is valid until the next state is emitted.
    const State& state() const { return _state; }
    Stream<State> stream() const { return _states.stream(); }

    // Ends the stream (listeners get done) and refuses every later emit. Everything happens before
    // the returned task is handed back; it exists so that callers can co_await it as elsewhere.
    virtual QCoro::Task<void> close() {
        closeHolder();
        co_return;
    }

  protected:
    // Named emitState, not emit: Qt defines emit as an empty macro, which would turn a call
    // emit(s) into the silent expression (s).
    void emitState(State next) {
        if (isClosed()) {
            addError(std::make_exception_ptr(std::logic_error("Cannot emit new states after calling close")));
            return;
        }
        if constexpr (std::equality_comparable<State>) {
            if (next == _state) return;
        }
        onChange(Change<State>{_state, next});
        _state = std::move(next);
        _states.add(_state);
    }

    // Reports an error of this holder to onError (and so to the observer).
    void addError(std::exception_ptr error) { onError(error); }

    virtual void onChange(const Change<State>& change) { observeChange(ObservedValue(change)); }
    virtual void onError(const std::exception_ptr& error) { observeError(error); }

    void closeHolder() {
        if (isClosed()) return;
        markClosed();
        observeClose();
        _states.close();
    }

  private:
    State _state;
    StreamController<State> _states = StreamController<State>::broadcast();
};

}  // namespace tovik
