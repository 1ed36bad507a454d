#pragma once
// The on-device history search: the whole history (recent and older) is fetched once, 220 ms
// after the last change of the first non-empty query, and then filtered in memory on every change.
// A chat deleted while the page is open (in the sidebar beside it) leaves that list at once.
#include "features/chat_history/domain/chat_history_item.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream.h"
#include "platform/bloc/cubit.h"
#include "platform/bloc/listing_overlay.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tovik::chat_history {

class FetchChatHistory;

enum class HistorySearchStatus { idle, loading, ready, empty, failure };

struct HistorySearchState {
    HistorySearchStatus status = HistorySearchStatus::idle;
    QString query;
    QList<ChatHistoryItem> matches;
    QString message;
    bool operator==(const HistorySearchState&) const = default;
};

// The one-shot timer of the debounce; tests drive their own.
class SearchTimer {
  public:
    virtual ~SearchTimer() = default;
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};
std::unique_ptr<SearchTimer> makeQtSearchTimer();

class HistorySearchCubit final : public Cubit<HistorySearchState> {
  public:
    static constexpr std::chrono::milliseconds kDebounce{220};

    // `deleted`: the id of each chat deleted anywhere in the application, empty when all went.
    explicit HistorySearchCubit(std::shared_ptr<FetchChatHistory> fetch,
                                std::unique_ptr<SearchTimer> timer = nullptr, Stream<QString> deleted = {});
    ~HistorySearchCubit() override;
    QCoro::Task<void> close() override;

    void queryChanged(const QString& text);
    void clear() { queryChanged(QString()); }
    bool hasCatalog() const { return _catalog != nullptr; }

    static QList<ChatHistoryItem> flatten(const ChatHistoryGroups& recent, const ChatHistoryGroups& older);
    static QString subtitle(const ChatHistoryItem& item);
    static QString dateLabel(qint64 lastUpdated);

  private:
    QCoro::Task<void> loadCatalog();
    void emitMatches(const QString& query);
    void chatDeleted(const QString& chatId);
    static bool deletedBy(const ChatHistoryItem& item, const QString& chatId);

    std::shared_ptr<FetchChatHistory> _fetch;
    std::unique_ptr<SearchTimer> _timer;
    LifetimeGuard _lifetime;
    int _generation = 0;
    bool _catalogLoading = false;
    std::unique_ptr<QList<ChatHistoryItem>> _catalog;
    // Deleted while the page is open: a fetch on its way may have been answered before.
    ListingOverlay<QString, std::optional<ChatHistoryItem>> _deletedWhileListing;
    StreamSubscription _deletions;
};

}  // namespace tovik::chat_history
