#pragma once
// The list of stored research chats for the history panel; loads when created and refreshes
// when a chat page tells of a new or finished run.
#include "features/razaravev/domain/repositories/razaravev_chat_history_repository.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <memory>
#include <variant>

namespace tovik::razaravev {

struct RAzaravevChatHistoryLoadInProgress {
    bool operator==(const RAzaravevChatHistoryLoadInProgress&) const = default;
};
struct RAzaravevChatHistoryLoadSuccess {
    QList<RAzaravevChatSummary> chats;
    bool operator==(const RAzaravevChatHistoryLoadSuccess&) const = default;
};
struct RAzaravevChatHistoryLoadFailure {
    QString message;
    bool operator==(const RAzaravevChatHistoryLoadFailure&) const = default;
};
using RAzaravevChatHistoryState =
    std::variant<RAzaravevChatHistoryLoadInProgress, RAzaravevChatHistoryLoadSuccess,
                 RAzaravevChatHistoryLoadFailure>;

class RAzaravevChatHistoryCubit final : public Cubit<RAzaravevChatHistoryState> {
  public:
    explicit RAzaravevChatHistoryCubit(std::shared_ptr<RAzaravevChatHistoryRepository> repository);
    QCoro::Task<void> load();
    // Fetches the list again behind the one shown (no loading state; a failure keeps the list).
    QCoro::Task<void> refresh();

  private:
    // Fetches the list and shows it; a failure is logged after `failed` and, when `showFailure`,
    // shown in place of the list.
    QCoro::Task<void> fetch(QString failed, bool showFailure);

    std::shared_ptr<RAzaravevChatHistoryRepository> _repository;
    LifetimeGuard _alive;
};

}  // namespace tovik::razaravev
