#pragma once
// A state view that shows only part of a state: `keyOf` names that part, and `present` builds the
// view only when the key differs from the one shown last, so a keystroke or a history load
// elsewhere in the state leaves the view (its focus, scroll and motion) alone. `View` is the
// view it is (ui_kit's `StateView` or `CubitView`); a view that also follows every state calls
// `presentIfNew` from its own `apply`.
#include "ui_kit/public/tovik_state_view.h"

#include <optional>
#include <utility>

namespace tovik::assistant_kit {

template <class State, class Base>
State stateOfView(const ui::StateView<State, Base>*);

template <class Key, class View>
class KeyedView : public View {
  public:
    using State = decltype(stateOfView(static_cast<View*>(nullptr)));

    void apply(const State& s) override { presentIfNew(s); }

  protected:
    using View::View;

    // What of `s` the view shows: states with equal keys look the same.
    virtual Key keyOf(const State& s) const = 0;
    // Builds the view of `s`, whose key `now` differs from the one shown before (`before()`).
    virtual void present(const State& s, const Key& now) = 0;

    // True when `s` had a new key and was shown.
    bool presentIfNew(const State& s) {
        Key now = keyOf(s);
        if (_shown && *_shown == now) return false;
        _before = std::exchange(_shown, std::move(now));
        present(s, *_shown);
        return true;
    }
    // The key shown, none before the first state.
    const std::optional<Key>& shown() const { return _shown; }
    // While `present` runs: the key shown until now, none the first time.
    const std::optional<Key>& before() const { return _before; }

  private:
    std::optional<Key> _shown;
    std::optional<Key> _before;
};

}  // namespace tovik::assistant_kit
