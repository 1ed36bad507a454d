#pragma once
// The conversation history as the sidebar shows it: the recent history, the older history merged
// in when the recent one is short or the user scrolls past it, shown 20 conversations at a time.
// A reload keeps as many conversations shown as before, the older ones included once they were in.
// One instance for the whole application; a result of a load that a newer load or deleteAll
// superseded is dropped. A load the service could not answer is made again once the connection
// is back: the list read "No chats", or missed the latest conversations, for the rest of the run.
#include "features/chat_history/public/chat_history_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream.h"
#include "platform/bloc/cubit.h"
#include "platform/bloc/listing_overlay.h"

#include <functional>
#include <memory>
#include <variant>

namespace tovik::chat_history {

class FetchChatHistory;
class DeleteChatHistory;
class DeleteAllChats;
class ShareChatHistory;

struct ChatHistoryCubitDeps {
    std::shared_ptr<FetchChatHistory> fetch;
    std::shared_ptr<DeleteChatHistory> deleteChat;
    std::shared_ptr<DeleteAllChats> deleteAll;
    std::shared_ptr<ShareChatHistory> share;
    std::function<bool()> isSignedIn;     // the session's flag when empty
    std::function<QString()> siteDomain;  // of share links; the build's setting when empty
    Stream<std::monostate> connectionBack;  // one event each time the device is online again
};

class ChatHistoryCubit final : public Cubit<ChatHistoryState> {
  public:
    static constexpr int kPageSize = 20;

    explicit ChatHistoryCubit(ChatHistoryCubitDeps deps);
    ~ChatHistoryCubit() override;

    QCoro::Task<void> load();
    QCoro::Task<void> loadMore();
    QCoro::Task<bool> deleteChat(QString chatId);
    QCoro::Task<void> deleteAll();
    QCoro::Task<void> shareChat(QString chatId);
    void completeShare();
    const ChatHistoryGroups& groups() const;

    static int countItems(const ChatHistoryGroups& groups);
    static ChatHistoryGroups paginateGroups(const ChatHistoryGroups& groups, int limit);
    static ChatHistoryGroups mergeGroups(const ChatHistoryGroups& base, const ChatHistoryGroups& older);

  private:
    QCoro::Task<void> loadOlder(ChatHistoryGroups recent, int generation);
    void finishOlder(const ChatHistoryGroups& groups);
    using Deletions = ListingOverlay<QString, std::optional<ChatHistoryItem>>;
    // Leaves out the chats deleted, dropping the groups they emptied.
    static ChatHistoryGroups withoutDeleted(ChatHistoryGroups groups,
                                            const QList<Deletions::Change>& deleted);
    // Static: work resumed after the cubit was destroyed must not make a member call on it.
    static bool live(const LifetimeGuard::Token& alive, const ChatHistoryCubit* cubit) {
        return alive && !cubit->isClosed();
    }

    ChatHistoryCubitDeps _deps;
    LifetimeGuard _lifetime;
    StreamSubscription _connectionBack;
    bool _loadFailed = false;  // the last load of the recent history failed
    int _generation = 0;
    ChatHistoryGroups _allGroups;
    int _visibleCount = kPageSize;
    bool _olderLoaded = false;
    bool _olderMerged = false;  // the older history is in the list; a reload fetches it again
    bool _loadingOlder = false;
    // Chats deleted here while a listing was on its way: that listing may have been answered
    // before the deletion and must not bring them back.
    Deletions _deletedDuringListing;
};

}  // namespace tovik::chat_history
