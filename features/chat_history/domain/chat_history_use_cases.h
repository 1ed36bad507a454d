#pragma once
// The four ways into the history data. Deleting and sharing one chat also serve the answer screen,
// through the hooks the registration gives it.
#include "features/chat_history/domain/chat_history_repository.h"

#include <functional>
#include <memory>

namespace tovik::chat_history {

class FetchChatHistory {
  public:
    explicit FetchChatHistory(std::shared_ptr<ChatHistoryRepository> repo) : _repo(std::move(repo)) {}
    virtual ~FetchChatHistory() = default;
    virtual QCoro::Task<ChatHistoryGroups> call() { return _repo->fetchHistory(); }
    virtual QCoro::Task<ChatHistoryGroups> older() { return _repo->fetchOlderHistory(); }

  private:
    std::shared_ptr<ChatHistoryRepository> _repo;
};

// Told the id of each chat the server confirmed deleted (empty: all of them), for the pages that
// show one.
using ChatDeleted = std::function<void(const QString& chatId)>;

class DeleteChatHistory {
  public:
    explicit DeleteChatHistory(std::shared_ptr<ChatHistoryRepository> repo, ChatDeleted deleted = {})
        : _repo(std::move(repo)), _deleted(std::move(deleted)) {}
    // Raises a Failure when the server does not confirm.
    QCoro::Task<void> call(QString chatId);

  private:
    std::shared_ptr<ChatHistoryRepository> _repo;
    ChatDeleted _deleted;
};

class DeleteAllChats {
  public:
    explicit DeleteAllChats(std::shared_ptr<ChatHistoryRepository> repo, ChatDeleted deleted = {})
        : _repo(std::move(repo)), _deleted(std::move(deleted)) {}
    QCoro::Task<void> call();

  private:
    std::shared_ptr<ChatHistoryRepository> _repo;
    ChatDeleted _deleted;
};

class ShareChatHistory {
  public:
    explicit ShareChatHistory(std::shared_ptr<ChatHistoryRepository> repo) : _repo(std::move(repo)) {}
    // The shared chat id for the public link; raises a Failure when the server does not share.
    QCoro::Task<QString> call(QString chatId) { return _repo->shareChat(std::move(chatId)); }

  private:
    std::shared_ptr<ChatHistoryRepository> _repo;
};

}  // namespace tovik::chat_history
