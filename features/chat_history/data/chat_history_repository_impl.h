#pragma once
// The history over the main API: recent JSON, the older history (menu markup or JSON) through the
// one-day response cache, deleting one or all chats and publishing a chat under a share link.
#include "features/chat_history/domain/chat_history_repository.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::core {
class IApiClient;
class IApiCacheManager;
}  // namespace tovik::core

namespace tovik::chat_history {

// What the share query and the cache key read of the session, at the moment of each request.
struct ChatHistoryIdentity {
    std::function<std::optional<QString>()> uid;
    std::function<QString()> userId;  // of the current user record, "" when none
    std::function<bool()> signedIn;
    std::function<bool()> accountFlag;
    std::function<QString()> address;                 // stored public IP address, "" when none
    std::function<QString(const QString&)> scramble;  // the query scrambler
};

class ChatHistoryRepositoryImpl final : public ChatHistoryRepository {
  public:
    ChatHistoryRepositoryImpl(std::shared_ptr<core::IApiClient> client,
                              std::shared_ptr<core::IApiCacheManager> cache, ChatHistoryIdentity identity);

    QCoro::Task<ChatHistoryGroups> fetchHistory() override;
    QCoro::Task<ChatHistoryGroups> fetchOlderHistory() override;
    QCoro::Task<bool> deleteChat(QString chatId) override;
    QCoro::Task<void> deleteAllChats() override;
    QCoro::Task<QString> shareChat(QString chatId) override;

    QString olderHistoryCacheKey() const;

  private:
    QCoro::Task<void> dropOlderCache();
    QCoro::Task<Json> olderAnswer();
    std::shared_ptr<core::IApiClient> _client;
    std::shared_ptr<core::IApiCacheManager> _cache;
    ChatHistoryIdentity _identity;
};

}  // namespace tovik::chat_history
