#pragma once
// Rebuilding the prompt of a conversation to resume after sign-in.
#include "features/chat_history/domain/chat_history_item.h"

#include <optional>

namespace tovik::chat_history {

// The first item with the (trimmed) id; none for an empty id.
std::optional<ChatHistoryItem> lastSyncedHistoryPrompt(const QString& chatId,
                                                       const ChatHistoryGroups& groups);
// The primary text trimmed, else the fallback trimmed.
QString resumedPromptQuery(const QString& primary, const QString& fallback);

}  // namespace tovik::chat_history
