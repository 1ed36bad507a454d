#pragma once
// What the wallet's history pages (withdraw, purchases and payouts, billing) share: the page that
// feeds the compact or wide view of one state holder and shows the toasts its states bring, the
// widget that owns the holder's scope while the page stands, and the pieces their views are made of.
#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_tokens.h"
#include "features/settings/presentation/bloc/withdraw_state.h"
#include "features/settings/presentation/widgets/withdrawal_history_section.h"
#include "features/settings/withdraw_injection.h"
#include "platform/async/stream_subscription.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tovik::settings {

// `content` at most `maxWidth` wide, centred.
QWidget* centredAtTop(QWidget* content, int maxWidth);

// The loading column centred (720 compact, 1100 wide) in a frameless scroll area.
QWidget* walletLoadingScroll(QWidget* column, bool compact);

// The view's app bar titled `title` above an empty body column, which it returns: with the
// destination's description (always when `describeCompact`, else only wide) and, compact or
// outside the settings pane, the back button (named `backName` when given).
QWidget* walletViewFrame(QWidget* view, const QString& title, const QString& destination, bool compact,
                         bool embedded, bool describeCompact = false, const QString& backName = {});

// "Something went wrong" over `message` with "Try Again"; with `goBackFrom`, also "Go Back" (the
// route that widget stands on is left).
QWidget* walletFailureView(const QString& message, std::function<void()> retry, const QString& objectName,
                           QWidget* goBackFrom = nullptr);

// The loaded column centred (720 compact, 1100 wide) under a pull that runs `reload`.
QWidget* walletRefreshable(QWidget* column, bool compact, std::function<QCoro::Task<void>()> reload,
                           const QString& objectName);

// The failure view of a state holder, whose "Try Again" starts it again.
template <typename Cubit>
QWidget* walletRetryView(const QString& message, const std::shared_ptr<Cubit>& cubit,
                         const QString& objectName, QWidget* goBackFrom = nullptr) {
    return walletFailureView(
        message, [cubit] { cubit->started(); }, objectName, goBackFrom);
}

// The loaded column under a pull that runs the state holder's refresh.
template <typename Cubit>
QWidget* walletRefreshable(QWidget* column, bool compact, const std::shared_ptr<Cubit>& cubit,
                           const QString& objectName) {
    return walletRefreshable(
        column, compact,
        [cubit]() -> QCoro::Task<void> {
            QCoro::Task<void> reloading = cubit->refresh();
            co_await reloading;
        },
        objectName);
}

// A state not loaded yet in `body`: `placeholder` while it loads, the retry view (named
// `errorName`, "Go Back" from `goBackFrom` when given) when it failed. False for a loaded state,
// which the page builds itself.
template <typename State, typename Cubit, typename Placeholder>
bool walletShowsPending(QWidget* body, const State& s, Placeholder placeholder,
                        const std::shared_ptr<Cubit>& cubit, const QString& errorName,
                        QWidget* goBackFrom = nullptr) {
    switch (s.kind) {
        case State::Kind::initial:
        case State::Kind::loading:
            ui::replaceContent(body, placeholder());
            return true;
        case State::Kind::failure:
            ui::replaceContent(body, walletRetryView(s.message, cubit, errorName, goBackFrom));
            return true;
        case State::Kind::loaded:
            break;
    }
    return false;
}

void showWalletToast(QWidget* on, ToastKind kind, const QString& message);

// A balance card: `glyph` in a tinted circle over the amount as "$N.00" (named `amountName`);
// `column` is the card's layout, for what the caller puts below.
struct WalletBalanceCard {
    ui::TovikPanel* card;
    QVBoxLayout* column;
};
WalletBalanceCard walletBalanceCard(char32_t glyph, qint64 amount, const QString& amountName);

// A card's label of two words: on one line, or when narrow with the second word on a line of its
// own (its accessible name breaking the same way).
class WalletSplitLabel : public QWidget {
  public:
    WalletSplitLabel(QString first, QString second, const QString& objectName);
    void setNarrow(bool narrow);

  private:
    QString _a, _b;
    ui::TovikText* _first;
    ui::TovikText* _second;
};

// The page bar of a state holder's current page.
template <typename State, typename Cubit>
QWidget* walletPageBar(const State& s, const std::shared_ptr<Cubit>& cubit) {
    HistoryPaginationBar::Options o;
    o.currentPage = s.currentPage;
    o.pageCount = s.pageCount();
    o.canGoPrevious = s.currentPage >= 1;
    o.canGoNext = s.canGoNext();
    o.onPrevious = [cubit] { cubit->pagePrevious(); };
    o.onNext = [cubit] { cubit->pageNext(); };
    return new HistoryPaginationBar(o);
}

// The compact or the wide `View` of one state holder (no medium view of its own: from 600 on the
// wide one), each state handed to the view shown; a state whose toast id moved on between two
// loaded states shows its toast, of the kind decided where the message was made.
template <typename View, typename Cubit>
class WalletPage : public QWidget {
  public:
    using State = std::decay_t<decltype(std::declval<Cubit&>().state())>;

    WalletPage(std::shared_ptr<Cubit> cubit, bool embedded, const QString& name) : _cubit(std::move(cubit)) {
        setObjectName(name);
        const auto make = [this, embedded](bool compact) {
            return [this, compact, embedded]() -> QWidget* {
                auto* view = new View(_cubit, compact, embedded);
                view->apply(_cubit->state());
                return view;
            };
        };
        _adaptive = new ui::AppAdaptiveLayout(make(true), make(false), make(false));
        // The views keep the colours they were made in: a theme change makes them anew from the state.
        _adaptive->rebuildOnThemeChange();
        ui::vbox(this)->addWidget(_adaptive);
        _last = _cubit->state();
        _sub = _cubit->stream().listen([self = QPointer<WalletPage>(this)](State s) {
            if (self) self->show(s);
        });
    }
    ~WalletPage() override { _sub.cancel(); }

  private:
    void show(const State& s) {
        if (auto* view = dynamic_cast<View*>(_adaptive->currentChild())) view->apply(s);
        const State before = std::exchange(_last, s);
        if constexpr (requires { s.toastId; }) {
            if (!before.isLoaded() || !s.isLoaded() || before.toastId == s.toastId) return;
            if (s.toastMessage && !s.toastMessage->isEmpty())
                showWalletToast(this, s.toastKind, *s.toastMessage);
        }
    }

    std::shared_ptr<Cubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    State _last;
    StreamSubscription _sub;
};

// Holds the scope `scope` (made by one of the register functions) while it stands: the page that
// `page` makes of the scope's state holder, which it starts.
template <typename Cubit>
class WalletScope : public QWidget {
  public:
    using PageMaker = QWidget* (*)(std::shared_ptr<Cubit>, bool embedded);

    WalletScope(QString scope, const QString& name, PageMaker page, bool embedded)
        : _scope(std::move(scope)) {
        setObjectName(name);
        auto cubit = locator().get<Cubit>();
        ui::vbox(this)->addWidget(page(cubit, embedded));
        cubit->started();
    }
    ~WalletScope() override { unregisterWithdrawScope(_scope); }

  private:
    QString _scope;
};

}  // namespace tovik::settings
