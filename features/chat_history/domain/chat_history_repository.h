#pragma once
// The conversation history as the main API keeps it. Every operation throws a core::Failure.
#include "features/chat_history/domain/chat_history_item.h"

#include <QCoroTask>

namespace tovik::chat_history {

class ChatHistoryRepository {
  public:
    virtual ~ChatHistoryRepository() = default;
    virtual QCoro::Task<ChatHistoryGroups> fetchHistory() = 0;
    virtual QCoro::Task<ChatHistoryGroups> fetchOlderHistory() = 0;
    virtual QCoro::Task<bool> deleteChat(QString chatId) = 0;
    virtual QCoro::Task<void> deleteAllChats() = 0;
    // The shared chat id of the public link.
    virtual QCoro::Task<QString> shareChat(QString chatId) = 0;
};

}  // namespace tovik::chat_history
