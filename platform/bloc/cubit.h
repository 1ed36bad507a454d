#pragma once

#include "platform/bloc/bloc_base.h"

namespace tovik {

// A state holder whose methods emit states:
//
//     class CounterCubit : public Cubit<int> {
//     public:
//         CounterCubit() : Cubit(0) {}
//         void increment() { emitState(state() + 1); }
//     };
//
// (emitState, because Qt's emit macro swallows the name emit.) An emit after close() is refused
// and reported to onError ("Cannot emit new states after calling close"). A method that awaits must not touch
// the cubit after the await unless it still exists.
template <typename State>
class Cubit : public BlocBase<State> {
  public:
    explicit Cubit(State initial) : BlocBase<State>(std::move(initial)) {}

  protected:
    using BlocBase<State>::emitState;
    using BlocBase<State>::addError;
};

}  // namespace tovik
