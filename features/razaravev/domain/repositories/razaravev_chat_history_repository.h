#pragma once
// The stored research chats: the list for the history panel and one chat rebuilt as a thread.
// Failures are RAzaravevChatHistoryFailure.
#include "features/razaravev/domain/entities/razaravev_chat_message.h"

#include <QCoroTask>

namespace tovik::razaravev {

class RAzaravevChatHistoryRepository {
  public:
    virtual ~RAzaravevChatHistoryRepository() = default;
    virtual QCoro::Task<QList<RAzaravevChatSummary>> fetchHistory() = 0;
    virtual QCoro::Task<RAzaravevChatDetail> fetchChat(QString chatId) = 0;
};

}  // namespace tovik::razaravev
