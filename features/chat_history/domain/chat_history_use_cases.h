#pragma once
// The four ways into the history data. Deleting and sharing one chat also serve the answer screen,
// through the hooks the registration gives it.
#include "features/chat_history/domain/chat_history_repository.h"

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

class DeleteChatHistory {
  public:
    explicit DeleteChatHistory(std::shared_ptr<ChatHistoryRepository> repo) : _repo(std::move(repo)) {}
    // Raises a Failure when the server does not confirm.
    QCoro::Task<void> call(QString chatId);

  private:
    std::shared_ptr<ChatHistoryRepository> _repo;
};

class DeleteAllChats {
  public:
    explicit DeleteAllChats(std::shared_ptr<ChatHistoryRepository> repo) : _repo(std::move(repo)) {}
    QCoro::Task<void> call() { return _repo->deleteAllChats(); }

  private:
    std::shared_ptr<ChatHistoryRepository> _repo;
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
