#pragma once

#include "platform/async/stream_subscription.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/tovik_state_view.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tovik::ui {

// A page over a state holder (a cubit or a bloc): its compact or its expanded view by the width it
// is given, each handed the holder's state when made and every new state after; `onState` sees each
// new state once the view has. The page closes the holder when it goes.
template <class Holder>
class TovikStatePage : public QWidget {
  public:
    using State = std::decay_t<decltype(std::declval<const Holder&>().state())>;

    // The whole page at one width.
    using View = StateView<State>;

    struct Options {
        std::function<View*(bool compact)> makeView;
        // A medium width has a view of its own (an expanded one): crossing into or out of it makes
        // the view anew. Without, the expanded view of a wider page stays.
        bool ownMediumView = false;
        // In place of makeView, for a page with a view for each of the three widths.
        std::function<View*(AppWindowSize size)> makeSizedView;
        // Where the expanded width begins, when not at the window classes' bound.
        int expandedFrom = 0;
        std::function<void(TovikStatePage* page, const State& s)> onState;
    };

    TovikStatePage(std::shared_ptr<Holder> holder, Options options, QWidget* parent = nullptr)
        : QWidget(parent), _holder(std::move(holder)) {
        auto* l = vbox(this);
        QPointer<TovikStatePage> self(this);
        const bool ownMedium = options.ownMediumView || options.makeSizedView;
        auto build = [self, make = std::move(options.makeView), sized = std::move(options.makeSizedView),
                      h = _holder](AppWindowSize size) -> QWidget* {
            View* v = sized ? sized(size) : make(size == AppWindowSize::compact);
            if (self) self->_view = v;
            v->apply(h->state());
            return v;
        };
        AppAdaptiveLayout::Builder medium;
        if (ownMedium) medium = [build] { return build(AppWindowSize::medium); };
        auto* adaptive = new AppAdaptiveLayout([build] { return build(AppWindowSize::compact); }, medium,
                                               [build] { return build(AppWindowSize::expanded); });
        if (options.expandedFrom > 0) adaptive->setExpandedFrom(options.expandedFrom);
        l->addWidget(adaptive);
        _sub = _holder->stream().listen([self, onState = std::move(options.onState)](State s) {
            if (!self) return;
            if (self->_view) self->_view->apply(s);
            if (onState) onState(self, s);
        });
    }
    ~TovikStatePage() override {
        _sub.cancel();
        _holder->close();
    }

    Holder& holder() const { return *_holder; }

    // A state's error, then its success message, each as a snack bar over `where`, the holder
    // clearing the messages after each.
    static void showMessages(QWidget* where, Holder& holder, const State& s) {
        if (s.errorMessage && !s.errorMessage->isEmpty()) {
            TovikSnackBar::showError(where, *s.errorMessage);
            holder.clearMessages();
        }
        if (s.successMessage && !s.successMessage->isEmpty()) {
            TovikSnackBar::showSuccess(where, *s.successMessage);
            holder.clearMessages();
        }
    }

  private:
    std::shared_ptr<Holder> _holder;
    QPointer<View> _view;
    StreamSubscription _sub;
};

}  // namespace tovik::ui
