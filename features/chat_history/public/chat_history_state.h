/*
 * Describes what the history list shows as one comparable value: a status, the groups on screen
 * and the few extras some statuses need. The factories build it, each filling the fields its
 * status uses and leaving the others at their defaults.
 */
#pragma once
// The states of the application's one history list.
#include "features/chat_history/domain/chat_history_item.h"

namespace tovik::chat_history {

enum class ChatHistoryStatus { loading, loaded, empty, failure, shareInProgress, shareReady, shareFailure };

// The factories fill this aggregate by position, so moving or inserting a field changes what they
// set.
struct ChatHistoryState {
    ChatHistoryStatus status = ChatHistoryStatus::loading;
    ChatHistoryGroups groups;  // none for empty and failure
    bool isLoadingMore = false;
    bool hasMore = false;
    QString message;   // failure, shareFailure
    QString shareUrl;  // shareReady

    static ChatHistoryState loading(ChatHistoryGroups g) {
        return {ChatHistoryStatus::loading, std::move(g)};
    }
    static ChatHistoryState loaded(ChatHistoryGroups g, bool loadingMore, bool more) {
        return {ChatHistoryStatus::loaded, std::move(g), loadingMore, more};
    }
    static ChatHistoryState empty() { return {ChatHistoryStatus::empty}; }
    static ChatHistoryState failure(QString m) {
        return {ChatHistoryStatus::failure, {}, false, false, std::move(m)};
    }
    // The share states carry the groups, so the list can stay on screen, but leave hasMore and
    // isLoadingMore false whatever the list had before.
    static ChatHistoryState shareInProgress(ChatHistoryGroups g) {
        return {ChatHistoryStatus::shareInProgress, std::move(g)};
    }
    static ChatHistoryState shareReady(ChatHistoryGroups g, QString url) {
        return {ChatHistoryStatus::shareReady, std::move(g), false, false, {}, std::move(url)};
    }
    static ChatHistoryState shareFailure(ChatHistoryGroups g, QString m) {
        return {ChatHistoryStatus::shareFailure, std::move(g), false, false, std::move(m)};
    }
    bool isShare() const {
        return status == ChatHistoryStatus::shareInProgress || status == ChatHistoryStatus::shareReady ||
               status == ChatHistoryStatus::shareFailure;
    }
    // Compares the groups item by item as well, so two loaded states with different chats differ.
    bool operator==(const ChatHistoryState&) const = default;
};

}  // namespace tovik::chat_history
