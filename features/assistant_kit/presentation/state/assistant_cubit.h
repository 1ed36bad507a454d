#pragma once
// The state holder an assistant builds on: a change applied to a copy of the state and emitted
// (nothing once closed), the lifetime that its coroutines check after every await, the photo's
// two sources, the history's fetch with its loading flag, and a flow under a busy flag.
#include "features/assistant_kit/domain/history_list.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace tovik::assistant_kit {

template <typename Item>
using HistoryFetch = std::function<QCoro::Task<QList<Item>>()>;

// How a flow run by busyWhile ends: the error it shows, else its success message; one that has
// nothing to say (a save dialog cancelled) has neither.
struct FlowEnd {
    std::optional<QString> error;
    std::optional<QString> success;
};
using Flow = std::function<QCoro::Task<FlowEnd>()>;
using FailureText = std::function<QString(const std::exception_ptr&)>;

template <typename State>
class AssistantCubit : public Cubit<State> {
  public:
    using Cubit<State>::Cubit;
    ~AssistantCubit() override { _lifetime.end(); }

    QCoro::Task<void> close() override {
        _lifetime.end();
        stopWork();
        this->closeHolder();
        co_return;
    }

    // Drops the message and the error the page has shown (for states with both).
    void clearMessages() {
        update([](State& s) { dropMessages(s); });
    }

  protected:
    // The same inside a change that does more.
    static void dropMessages(State& s) {
        s.errorMessage.reset();
        s.successMessage.reset();
    }

    // What the holder stops when it closes (its timers, its player). A holder with such work calls
    // it from its own destructor too: the base's destructor would reach only this empty one.
    virtual void stopWork() {}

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

    // Raises the flag `busy`, awaits `flow` and lowers the flag in the state that shows how it
    // ended; an exception from the flow ends in the error `failure` makes of it. Nothing once the
    // holder has closed. The flow may outlive the holder: it holds what it uses by value.
    QCoro::Task<void> busyWhile(bool State::*busy, Flow flow, FailureText failure) {
        update([&](State& s) { s.*busy = true; });
        const auto alive = _lifetime.token();
        FlowEnd end;
        try {
            QCoro::Task<FlowEnd> running = flow();
            end = co_await running;
        } catch (...) {
            end.error = failure(std::current_exception());
        }
        if (!alive) co_return;
        update([&](State& s) {
            s.*busy = false;
            if (end.error)
                s.errorMessage = end.error;
            else if (end.success)
                s.successMessage = end.success;
        });
    }

    LifetimeGuard _lifetime;
};

}  // namespace tovik::assistant_kit
