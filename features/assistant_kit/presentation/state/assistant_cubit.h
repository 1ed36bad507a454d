#pragma once
// The state holder an assistant builds on: a change applied to a copy of the state and emitted
// (nothing once closed), the lifetime that its coroutines check after every await, and the
// history's fetch with its loading flag.
#include "features/assistant_kit/domain/history_list.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <QCoroTask>

#include <functional>

namespace tovik::assistant_kit {

template <typename Item>
using HistoryFetch = std::function<QCoro::Task<QList<Item>>()>;

template <typename State>
class AssistantCubit : public Cubit<State> {
  public:
    using Cubit<State>::Cubit;
    ~AssistantCubit() override { _lifetime.end(); }

    QCoro::Task<void> close() override {
        _lifetime.end();
        this->closeHolder();
        co_return;
    }

  protected:
    void update(const std::function<void(State&)>& change) {
        if (this->isClosed()) return;
        State s = this->state();
        change(s);
        this->emitState(std::move(s));
    }

    // Raises isHistoryLoading, runs `fetch` and lowers it again, the list taken when it came; a
    // failure keeps the list that was there.
    template <typename Item>
    QCoro::Task<void> loadHistory(HistoryFetch<Item> fetch) {
        update([](State& s) { s.isHistoryLoading = true; });
        const auto alive = _lifetime.token();
        std::optional<QList<Item>> list;
        try {
            QCoro::Task<QList<Item>> fetching = fetch();
            list = co_await fetching;
        } catch (...) {
        }
        if (!alive) co_return;
        update([&](State& s) {
            s.isHistoryLoading = false;
            if (list) s.historyList = *list;
        });
    }

    LifetimeGuard _lifetime;
};

}  // namespace tovik::assistant_kit
