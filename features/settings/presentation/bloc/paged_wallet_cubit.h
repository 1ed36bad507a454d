#pragma once
// The state holder of a paged wallet list: the page steps its state allows. The state says
// whether it is loaded, its current page and whether a next page exists.
#include "platform/bloc/cubit.h"

namespace tovik::settings {

template <typename State>
class PagedWalletCubit : public Cubit<State> {
  public:
    using Cubit<State>::Cubit;

    // One page on or back; nothing before a load, past either end or once closed.
    void pageNext() { step(1); }
    void pagePrevious() { step(-1); }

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
