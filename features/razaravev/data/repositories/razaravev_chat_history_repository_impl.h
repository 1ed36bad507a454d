#pragma once
// The stored research chats over the core client: "computer/chats" and "computer/chat".
#include "core/network/api_client.h"
#include "features/razaravev/domain/repositories/razaravev_chat_history_repository.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovik::razaravev {

class RAzaravevChatHistoryRepositoryImpl final : public RAzaravevChatHistoryRepository {
  public:
    // Without a client the service locator's is taken at every call; without a user id provider
    // the signed-in session's.
    explicit RAzaravevChatHistoryRepositoryImpl(std::shared_ptr<core::IApiClient> apiClient = nullptr,
                                                std::function<std::optional<QString>()> uidProvider = {});

    QCoro::Task<QList<RAzaravevChatSummary>> fetchHistory() override;
    QCoro::Task<RAzaravevChatDetail> fetchChat(QString chatId) override;

  private:
    std::shared_ptr<core::IApiClient> client() const;
    QString uid() const;
    std::shared_ptr<core::IApiClient> _api;
    std::function<std::optional<QString>()> _uid;
};

}  // namespace tovik::razaravev
