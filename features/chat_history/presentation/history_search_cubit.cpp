/*
 * Lets the user search saved chats on the device. queryChanged trims the text and either filters
 * the list it already holds or enters the loading state and has the timer start loadCatalog, which
 * fetches both histories, flattens them into one catalog and filters that by the query then in the
 * state. Deletions arrive on a stream, cut the catalog and refresh the matches on screen. Work
 * resumed after an await has to test the lifetime token before it touches a member.
 */
#include "features/chat_history/presentation/history_search_cubit.h"

#include "core/errors/exceptions.h"
#include "features/chat_history/domain/chat_history_use_cases.h"
#include "platform/text/trim.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>

namespace tovik::chat_history {
namespace {

class QtSearchTimer final : public SearchTimer {
  public:
    QtSearchTimer() { _timer.setSingleShot(true); }
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        // Drops the callback of the previous start; otherwise both would run on the next timeout.
        _timer.disconnect();
        QObject::connect(&_timer, &QTimer::timeout, std::move(fire));
        _timer.start(delay);
    }
    void stop() override { _timer.stop(); }

  private:
    QTimer _timer;
};

}  // namespace

std::unique_ptr<SearchTimer> makeQtSearchTimer() {
    return std::make_unique<QtSearchTimer>();
}

HistorySearchCubit::HistorySearchCubit(std::shared_ptr<FetchChatHistory> fetch,
                                       std::unique_ptr<SearchTimer> timer, Stream<QString> deleted)
    : Cubit(HistorySearchState{}),
      _fetch(std::move(fetch)),
      _timer(timer ? std::move(timer) : makeQtSearchTimer()) {
    // The callback holds a bare this, so the token is tested before the member call.
    _deletions = deleted.listen([this, alive = _lifetime.token()](const QString& chatId) {
        if (alive) chatDeleted(chatId);
    });
}

HistorySearchCubit::~HistorySearchCubit() {
    _deletions.cancel();
    // From here a loadCatalog still waiting for its fetch finds its token dead and returns without
    // touching the members.
    _lifetime.end();
    _timer->stop();
}

QCoro::Task<void> HistorySearchCubit::close() {
    // Stops a debounce still pending, so that no fetch starts after closing. A fetch already under
    // way runs on, and loadCatalog drops its result at the isClosed check.
    _timer->stop();
    _deletions.cancel();
    return Cubit::close();
}

QList<ChatHistoryItem> HistorySearchCubit::flatten(const ChatHistoryGroups& recent,
                                                   const ChatHistoryGroups& older) {
    QList<ChatHistoryItem> out;
    // The recent history is walked first, so its copy of a chat listed in both wins: recent 1, 2
    // and older 2, 3 give 1, 2, 3 with the recent 2.
    QSet<QString> taken;
    for (const ChatHistoryGroups* groups : {&recent, &older})
        for (const auto& g : *groups)
            for (const auto& item : g.items)
                if (!taken.contains(item.id)) {
                    taken.insert(item.id);
                    out.append(item);
                }
    return out;
}

// Takes the first text that adds something to the title: the name, then the first message, then
// the count, as "1 message" or "3 messages". A count below 1 gives an empty line.
QString HistorySearchCubit::subtitle(const ChatHistoryItem& item) {
    const QString title = item.displayTitle();
    const QString name = text::trim(item.name);
    if (!name.isEmpty() && name != title) return name;
    const QString first = text::trim(item.firstMessage);
    if (!first.isEmpty() && first != title) return first;
    if (item.messageCount >= 1)
        return QString::number(item.messageCount) + QStringLiteral(" message") +
               (item.messageCount == 1 ? QString() : QStringLiteral("s"));
    return {};
}

QString HistorySearchCubit::dateLabel(qint64 lastUpdated) {
    if (lastUpdated <= 0) return {};
    // Above 10^11 the server sent milliseconds; below, seconds (and no overflow in either).
    const qint64 ms = lastUpdated > 100000000000LL ? lastUpdated
                                                   : (lastUpdated > std::numeric_limits<qint64>::max() / 1000
                                                          ? std::numeric_limits<qint64>::max()
                                                          : lastUpdated * 1000);
    const QDate d = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().date();
    // An invalid date has month 0, which would index the table at -1.
    if (!d.isValid()) return {};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::fromLatin1(kMonths[d.month() - 1]) + u' ' + QString::number(d.day());
}

void HistorySearchCubit::queryChanged(const QString& text) {
    if (isClosed()) return;
    const QString query = text::trim(text);
    // Compares the trimmed text, so "tax" followed by "tax " neither emits nor pushes the running
    // delay back. After a failure the same query passes, which makes it the way to try again.
    if (query == state().query && state().status != HistorySearchStatus::failure) return;
    _timer->stop();
    if (query.isEmpty()) {
        ++_generation;
        emitState(HistorySearchState{});
        return;
    }
    if (!_catalog) {
        // The query goes into the state before the delay starts, because loadCatalog filters by
        // state().query when the fetch lands, not by the text that started it.
        emitState(HistorySearchState{HistorySearchStatus::loading, query, {}, {}});
        if (!_catalogLoading) _timer->start(kDebounce, [this] { loadCatalog(); });
        return;
    }
    emitMatches(query);
}

// Needs _catalog to be set; the callers check or fill it first. Both sides are lowered, so case
// does not matter, and matches keep the catalog's order.
void HistorySearchCubit::emitMatches(const QString& query) {
    const QString needle = query.toLower();
    QList<ChatHistoryItem> matches;
    for (const auto& item : *_catalog)
        if (item.displayTitle().toLower().contains(needle) || item.name.toLower().contains(needle) ||
            item.firstMessage.toLower().contains(needle))
            matches.append(item);
    if (matches.isEmpty())
        emitState(HistorySearchState{HistorySearchStatus::empty, query, {}, {}});
    else
        emitState(HistorySearchState{HistorySearchStatus::ready, query, matches, {}});
}

bool HistorySearchCubit::deletedBy(const ChatHistoryItem& item, const QString& chatId) {
    return chatId.isEmpty() || item.id == chatId;  // no id: every chat went
}

void HistorySearchCubit::chatDeleted(const QString& chatId) {
    if (isClosed()) return;
    // Noted even without a catalog: a fetch under way may still list the chat, and loadCatalog
    // applies the notes once it lands.
    _deletedWhileListing.note(chatId, std::nullopt);
    using Deletion = ListingChange<QString, std::optional<ChatHistoryItem>>;
    if (_catalog) applyListingChanges(*_catalog, QList<Deletion>{{chatId, std::nullopt}}, deletedBy);
    // Picking it would open a conversation the service no longer has.
    const HistorySearchStatus shown = state().status;
    if (_catalog && (shown == HistorySearchStatus::ready || shown == HistorySearchStatus::empty))
        emitMatches(state().query);
}

QCoro::Task<void> HistorySearchCubit::loadCatalog() {
    if (_catalog || _catalogLoading) co_return;
    const auto alive = _lifetime.token();
    _catalogLoading = true;
    const int generation = ++_generation;
    // Taken before the requests go out, so that a deletion during either of them is among the
    // changes handed back by landed.
    const auto listing = _deletedWhileListing.started();
    // A local copy keeps the use case alive across the awaits, even if the cubit is destroyed
    // meanwhile.
    auto fetch = _fetch;
    // Both at once; a failed older history only leaves it out.
    QCoro::Task<ChatHistoryGroups> recentTask = fetch->call();
    QCoro::Task<ChatHistoryGroups> olderTask = fetch->older();
    ChatHistoryGroups recent, older;
    std::exception_ptr recentError;
    try {
        recent = co_await recentTask;
    } catch (...) {
        // Kept for later, so that the older task is awaited too before the outcome is decided.
        recentError = std::current_exception();
    }
    try {
        older = co_await olderTask;
    } catch (...) {
        older.clear();
    }
    if (!alive) co_return;
    // The flag and the listing are settled before the isClosed check, so a closed cubit does not
    // keep them open.
    _catalogLoading = false;
    const auto deleted = _deletedWhileListing.landed(listing);
    if (isClosed()) co_return;
    if (recentError) {
        if (generation != _generation) co_return;
        // Shown unless the error is a core::Failure, which brings its own message. _catalog stays
        // null on this path, so a later query can start a new load.
        QString message = QStringLiteral("Can't load chat history");
        try {
            std::rethrow_exception(recentError);
        } catch (const core::Failure& f) {
            message = f.message();
        } catch (...) {
        }
        emitState(HistorySearchState{HistorySearchStatus::failure, state().query, {}, message});
        co_return;
    }
    _catalog = std::make_unique<QList<ChatHistoryItem>>(flatten(recent, older));
    applyListingChanges(*_catalog, deleted, deletedBy);
    if (generation != _generation) co_return;
    if (state().query.isEmpty())
        emitState(HistorySearchState{});
    else
        emitMatches(state().query);
}

}  // namespace tovik::chat_history
