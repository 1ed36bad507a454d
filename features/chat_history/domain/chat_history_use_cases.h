#pragma once
// The four ways into the history data. Deleting and sharing one chat are also the answer screen's
// interfaces, so the same objects serve both.
#include "features/answer/domain/delete_chat_history.h"
#include "features/answer/domain/share_chat_history.h"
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

class DeleteChatHistory final : public answer::DeleteChatHistory {
  public:
    explicit DeleteChatHistory(std::shared_ptr<ChatHistoryRepository> repo) : _repo(std::move(repo)) {}
    QCoro::Task<void> call(QString chatId) override;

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

class ShareChatHistory final : public answer::ShareChatHistory {
  public:
    explicit ShareChatHistory(std::shared_ptr<ChatHistoryRepository> repo) : _repo(std::move(repo)) {}
    QCoro::Task<QString> call(QString chatId) override { return _repo->shareChat(std::move(chatId)); }

  private:
    std::shared_ptr<ChatHistoryRepository> _repo;
};

}  // namespace tovik::chat_history
