#pragma once
// The state holder of a paged wallet list: the page steps its state allows, and the loading and
// failed states of its loads. The state says whether it is loaded, its kind, message, current
// page and whether a next page exists.
#include "platform/bloc/cubit.h"

#include <QString>

#include <utility>

namespace tovik::settings {

template <typename State>
class PagedWalletCubit : public Cubit<State> {
  public:
    using Cubit<State>::Cubit;

    // One page on or back; nothing before a load, past either end or once closed.
    void pageNext() { step(1); }
    void pagePrevious() { step(-1); }

  protected:
    // The loading state, unless a list shows already (a refresh keeps it in view).
    void showLoadingUnlessLoaded() {
        if (this->state().isLoaded()) return;
        State loading;
        loading.kind = State::Kind::loading;
        this->emitState(loading);
    }
    void showFailure(QString message) {
        State failed;
        failed.kind = State::Kind::failure;
        failed.message = std::move(message);
        this->emitState(failed);
    }

  private:
    void step(int by) {
        const State& now = this->state();
        if (this->isClosed() || !now.isLoaded()) return;
        if (by > 0 ? !now.canGoNext() : now.currentPage <= 0) return;
        State next = now;
        next.currentPage += by;
        this->emitState(next);
    }
};

}  // namespace tovik::settings
