#pragma once
// A view driven by a state holder: it keeps the holder (for what its controls ask of it) and takes
// every state it is handed through `apply`. `Base` is the widget it is (a plain QWidget unless
// said); the arguments after the holder go to it.
#include <QWidget>

#include <memory>
#include <utility>

namespace tovik::assistant_kit {

template <class Holder, class State, class Base = QWidget>
class CubitView : public Base {
  public:
    virtual void apply(const State& s) = 0;

  protected:
    template <class... BaseArgs>
    explicit CubitView(std::shared_ptr<Holder> holder, BaseArgs&&... args)
        : Base(std::forward<BaseArgs>(args)...), _cubit(std::move(holder)) {}

    std::shared_ptr<Holder> _cubit;
};

}  // namespace tovik::assistant_kit
