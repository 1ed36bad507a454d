#pragma once
// Views driven by a state holder's states. A StateView takes each state it is handed through
// `apply` (a page hands its views every new state); a CubitView also keeps the holder, for what
// its controls ask of it. `Base` is the widget the view is (a plain QWidget unless said); the
// arguments after the holder go to it.
#include <QWidget>

#include <memory>
#include <utility>

namespace tovik::ui {

template <class State, class Base = QWidget>
class StateView : public Base {
  public:
    using Base::Base;
    virtual void apply(const State& s) = 0;
};

template <class Holder, class State, class Base = QWidget>
class CubitView : public StateView<State, Base> {
  protected:
    template <class... BaseArgs>
    explicit CubitView(std::shared_ptr<Holder> holder, BaseArgs&&... args)
        : StateView<State, Base>(std::forward<BaseArgs>(args)...), _cubit(std::move(holder)) {}

    std::shared_ptr<Holder> _cubit;
};

}  // namespace tovik::ui
