#pragma once
// The state holder an assistant builds on: a change applied to a copy of the state and emitted
// (nothing once closed), the lifetime that its coroutines check after every await, the photo's
// two sources, and the history's fetch with its loading flag.
#include "features/assistant_kit/domain/history_list.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <utility>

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

    // Drops the message and the error the page has shown (for states with both).
    void clearMessages() {
        update([](State& s) {
            s.errorMessage.reset();
            s.successMessage.reset();
        });
    }

  protected:
    void update(const std::function<void(State&)>& change) {
        if (this->isClosed()) return;
        State s = this->state();
        change(s);
        this->emitState(std::move(s));
    }
    // A named setter's whole work: one field written and the state emitted once. `field` may be a
    // member of a base of State (the history's fields).
    template <typename Field, typename Value>
    void assign(Field field, Value&& value) {
        update([&](State& s) { s.*field = std::forward<Value>(value); });
    }

    // A request's photo is a picked file or a picture of the history, never both (for states with
    // selectedImageFile and selectedHistoryImageUrl).
    void takePhotoFile(const QString& file) {
        update([&](State& s) {
            s.selectedImageFile = file;
            s.selectedHistoryImageUrl.reset();
        });
    }
    void takeHistoryPicture(const QString& url) {
        update([&](State& s) {
            s.selectedHistoryImageUrl = url;
            s.selectedImageFile.reset();
        });
    }
    void clearPhoto() {
        update([](State& s) {
            s.selectedImageFile.reset();
            s.selectedHistoryImageUrl.reset();
        });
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
