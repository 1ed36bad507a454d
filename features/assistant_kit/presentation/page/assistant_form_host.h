#pragma once
// The form of the selected tab (or kind, or tool), made anew when the selection changes, so that
// what was typed lives in the form; every state goes on to the form shown.
#include "ui_kit/src/widgets/box_layouts.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace tovik::assistant_kit {

template <class State, class Form, class Key>
class AssistantFormHost : public QWidget {
  public:
    struct Parts {
        Key State::*selected;  // the state's field that picks the form
        std::function<Form*(Key)> make;
        // Hands a state to the form; a form with an apply of its own may go without.
        std::function<void(Form*, const State&)> apply = {};
        // Told of each new form; `first` for the host's first, as in a host made for a layout swap.
        std::function<void(Form*, Key, bool first)> made = {};
    };

    explicit AssistantFormHost(Parts parts) : _parts(std::move(parts)) { _layout = ui::vbox(this); }

    void apply(const State& s) {
        if (!_form || _key != s.*_parts.selected) {
            const bool first = !_form;
            ui::clearLayout(_layout);
            _key = s.*_parts.selected;
            _form = _parts.make(_key);
            _layout->addWidget(_form);
            if (_parts.made) _parts.made(_form, _key, first);
        }
        static_assert(sizeof(Form) > 0, "the form's class is complete where states are applied");
        if constexpr (requires(Form * f) { f->apply(s); }) {
            if (!_parts.apply) {
                _form->apply(s);
                return;
            }
        }
        _parts.apply(_form, s);
    }

  private:
    Parts _parts;
    QVBoxLayout* _layout;
    QPointer<Form> _form;
    Key _key{};
};

}  // namespace tovik::assistant_kit
