/*
 * Holds the small rules of the history domain: titles and resumed prompts are trimmed with a
 * fallback for blank text, and the delete operations call their hook only after the repository
 * call has returned without raising.
 */
#include "features/chat_history/domain/chat_history_item.h"

#include "features/chat_history/domain/chat_history_use_cases.h"
#include "features/chat_history/domain/last_synced_prompt.h"
#include "platform/text/trim.h"

namespace tovik::chat_history {

QString ChatHistoryItem::displayTitle() const {
    const QString first = text::trim(firstMessage);
    return first.isEmpty() ? text::trim(name) : first;
}

QCoro::Task<void> DeleteChatHistory::call(QString chatId) {
    // The id is copied first because chatId is moved into the repository call and the hook still
    // needs it afterwards.
    const QString id = chatId;
    co_await _repo->deleteChat(std::move(chatId));
    if (_deleted) _deleted(id);
}

QCoro::Task<void> DeleteAllChats::call() {
    co_await _repo->deleteAllChats();
    if (_deleted) _deleted(QString());
}

std::optional<ChatHistoryItem> lastSyncedHistoryPrompt(const QString& chatId,
                                                       const ChatHistoryGroups& groups) {
    const QString id = text::trim(chatId);
    if (id.isEmpty()) return std::nullopt;
    // Only the id asked for is trimmed; item ids are compared as they stand.
    for (const auto& g : groups)
        for (const auto& item : g.items)
            if (item.id == id) return item;
    return std::nullopt;
}

QString resumedPromptQuery(const QString& primary, const QString& fallback) {
    const QString p = text::trim(primary);
    return p.isEmpty() ? text::trim(fallback) : p;
}

}  // namespace tovik::chat_history
