/*
 * Keeps the list of saved chats on screen: it loads the recent history, merges the older history
 * in, reveals the result page by page, and deletes or shares chats. _allGroups holds what is known
 * so far, and the emitted states carry a page of it cut to _visibleCount. Since the calls suspend,
 * each load raises _generation, and a listing that returns under another generation is discarded.
 * Deletions made while a listing is under way are noted and taken out of its answer. After a wait,
 * the lifetime token has to be checked before members are touched.
 */
#include "features/chat_history/public/chat_history_cubit.h"

#include "core/errors/exceptions.h"
#include "core/network/api_url.h"
#include "core/user/user_provider.h"
#include "features/chat_history/domain/chat_history_use_cases.h"

#include <QSet>

namespace tovik::chat_history {
namespace {

// Rethrowing the stored exception lets the catch clauses pick the text by type; anything that is
// neither a Failure nor a standard exception gets the general sentence.
QString messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::Failure& f) {
        return f.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Something went wrong");
    }
}

}  // namespace

ChatHistoryCubit::ChatHistoryCubit(ChatHistoryCubitDeps deps)
    : Cubit(ChatHistoryState::loading({})), _deps(std::move(deps)) {
    // Hooks left unset fall back to the app-wide sources; hooks that were passed in are kept.
    if (!_deps.isSignedIn) _deps.isSignedIn = [] { return core::UserProvider::isLoggedIn(); };
    if (!_deps.siteDomain) _deps.siteDomain = [] { return core::EnvConfig::extension(); };
    // A returning connection reloads only when the last load failed, so a list that loaded well is
    // not fetched again.
    _connectionBack = _deps.connectionBack.listen([this, alive = _lifetime.token()](const std::monostate&) {
        if (live(alive, this) && _loadFailed) (void)load();
    });
}

ChatHistoryCubit::~ChatHistoryCubit() {
    // Coroutines still waiting on a call see the ended token when they resume and return without
    // touching the destroyed members.
    _lifetime.end();
    _connectionBack.cancel();
}

// Failure and empty states give a shared empty list, static so that the returned reference stays
// valid. Otherwise the reference belongs to the current state, which is why load() copies it
// before emitting.
const ChatHistoryGroups& ChatHistoryCubit::groups() const {
    static const ChatHistoryGroups none;
    const auto s = state().status;
    return s == ChatHistoryStatus::failure || s == ChatHistoryStatus::empty ? none : state().groups;
}

int ChatHistoryCubit::countItems(const ChatHistoryGroups& groups) {
    qsizetype n = 0;
    for (const auto& g : groups) n += g.items.size();
    return int(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
}

// Cuts across groups, not per group: with a limit of 5 and groups of 3 and 4 chats, the page holds
// all 3 and the first 2 of the second group. Empty groups are left out, and a limit below 1 gives
// an empty page.
ChatHistoryGroups ChatHistoryCubit::paginateGroups(const ChatHistoryGroups& groups, int limit) {
    ChatHistoryGroups page;
    if (limit < 1) return page;
    qsizetype remaining = limit;
    for (const auto& g : groups) {
        if (remaining == 0) break;
        if (g.items.isEmpty()) continue;
        if (g.items.size() <= remaining) {
            page.append(g);
            remaining -= g.items.size();
        } else {
            page.append(ChatHistoryGroup{g.label, g.items.mid(0, remaining)});
            break;
        }
    }
    return page;
}

// The base keeps its order and its version of a chat found in both. Today [a, b] merged with Today
// [b, c] and Yesterday [d] gives Today [a, b, c], Yesterday [d]. Ids are compared within one
// label.
ChatHistoryGroups ChatHistoryCubit::mergeGroups(const ChatHistoryGroups& base,
                                                const ChatHistoryGroups& older) {
    ChatHistoryGroups merged = base;
    for (const auto& g : older) {
        auto it = std::find_if(merged.begin(), merged.end(),
                               [&](const ChatHistoryGroup& m) { return m.label == g.label; });
        if (it == merged.end()) {
            merged.append(g);
            continue;
        }
        QSet<QString> ids;
        for (const auto& item : it->items) ids.insert(item.id);
        for (const auto& item : g.items)
            if (!ids.contains(item.id)) {
                ids.insert(item.id);
                it->items.append(item);
            }
    }
    return merged;
}

QCoro::Task<void> ChatHistoryCubit::load() {
    const auto alive = _lifetime.token();
    // Overtakes any load still waiting: its number no longer matches, so its answer is dropped.
    const int generation = ++_generation;
    _loadFailed = false;
    if (!_deps.isSignedIn()) {
        _allGroups.clear();
        _visibleCount = kPageSize;
        _olderMerged = false;
        if (!isClosed()) emitState(ChatHistoryState::empty());
        co_return;
    }
    // A reload (after an answer, or a delete made elsewhere) keeps what the person had paged in:
    // as many conversations, and the older history when it was in the list.
    const bool keepOlder = _olderMerged;
    _olderLoaded = false;
    _loadingOlder = false;
    const ChatHistoryGroups shown = groups();
    emitState(ChatHistoryState::loading(shown));
    ChatHistoryGroups recent;
    // Opened before the request, so that a chat deleted while the answer is on its way can be
    // removed from it. The ticket is handed back on failure and for an overtaken load too.
    const auto ticket = _deletedDuringListing.started();
    try {
        // The local copy lives in the coroutine frame, so the call does not depend on _deps while
        // it waits.
        auto fetch = _deps.fetch;
        recent = co_await fetch->call();
    } catch (...) {
        if (!live(alive, this)) co_return;
        (void)_deletedDuringListing.landed(ticket);
        if (generation != _generation) co_return;
        _loadFailed = true;
        // A failed reload leaves the chats already shown in place; the failure state appears only
        // when there was nothing to show.
        if (!shown.isEmpty())
            emitState(ChatHistoryState::loaded(shown, false, false));
        else
            emitState(ChatHistoryState::failure(messageOf(std::current_exception())));
        co_return;
    }
    if (!live(alive, this)) co_return;
    const auto deleted = _deletedDuringListing.landed(ticket);
    if (generation != _generation) co_return;
    recent = withoutDeleted(std::move(recent), deleted);
    _allGroups = recent;
    if (keepOlder) {
        // The list shown stays until the older history is merged in again.
        co_await loadOlder(std::move(recent), generation);
        co_return;
    }
    // With 5 or more recent chats the older history waits for loadMore(); with 4 or fewer it is
    // fetched at once to fill the short list.
    if (countItems(recent) > 4) {
        emitState(ChatHistoryState::loaded(paginateGroups(_allGroups, _visibleCount), false, true));
        co_return;
    }
    emitState(ChatHistoryState::loaded(paginateGroups(_allGroups, _visibleCount), true, true));
    co_await loadOlder(std::move(recent), generation);
}

// Groups emptied by the removal disappear with their label. Without deletions the groups come back
// untouched.
ChatHistoryGroups ChatHistoryCubit::withoutDeleted(ChatHistoryGroups groups,
                                                   const QList<Deletions::Change>& deleted) {
    if (deleted.isEmpty()) return groups;
    ChatHistoryGroups kept;
    for (auto& g : groups) {
        applyListingChanges(g.items, deleted, &ChatHistoryItem::id);
        if (!g.items.isEmpty()) kept.append(std::move(g));
    }
    return kept;
}

void ChatHistoryCubit::finishOlder(const ChatHistoryGroups& groups) {
    if (groups.isEmpty()) {
        emitState(ChatHistoryState::empty());
        return;
    }
    emitState(ChatHistoryState::loaded(paginateGroups(groups, _visibleCount), false,
                                       _visibleCount < countItems(groups)));
}

// Takes the generation of the load that started it, so a newer load or deleteAll() makes its
// result void. A failure still shows the recent chats and leaves _olderMerged as it was, so a
// reload that had the older history in its list asks for it again.
QCoro::Task<void> ChatHistoryCubit::loadOlder(ChatHistoryGroups recent, int generation) {
    const auto alive = _lifetime.token();
    ChatHistoryGroups older;
    const auto ticket = _deletedDuringListing.started();
    bool failed = false;
    try {
        auto fetch = _deps.fetch;
        older = co_await fetch->older();
    } catch (...) {
        failed = true;
    }
    if (!live(alive, this)) co_return;
    // `recent` came before the older history was asked for: a chat deleted meanwhile leaves it too.
    const auto deleted = _deletedDuringListing.landed(ticket);
    if (generation != _generation) co_return;
    _olderLoaded = true;  // on a failure: not tried again before the next load
    if (failed) {
        finishOlder(withoutDeleted(std::move(recent), deleted));
        co_return;
    }
    _olderMerged = true;
    // Filtering comes after the merge because both the recent copy and the older answer may still
    // hold a deleted chat.
    _allGroups = withoutDeleted(mergeGroups(recent, older), deleted);
    finishOlder(_allGroups);
}

// First reveals chats already held, one page per call and without a request; only when all of them
// are visible does it fetch the older history.
QCoro::Task<void> ChatHistoryCubit::loadMore() {
    const auto alive = _lifetime.token();
    if (_loadingOlder || isClosed() || !_deps.isSignedIn()) co_return;
    const int total = countItems(_allGroups);
    if (_visibleCount < total) {
        _visibleCount += kPageSize;
        emitState(ChatHistoryState::loaded(paginateGroups(_allGroups, _visibleCount), false,
                                           _visibleCount < total || !_olderLoaded));
        co_return;
    }
    if (_olderLoaded) co_return;
    _loadingOlder = true;
    const int generation = _generation;
    const ChatHistoryGroups page = paginateGroups(_allGroups, _visibleCount);
    emitState(ChatHistoryState::loaded(page, true, true));
    ChatHistoryGroups older;
    const auto ticket = _deletedDuringListing.started();
    try {
        auto fetch = _deps.fetch;
        older = co_await fetch->older();
    } catch (...) {
        if (!alive) co_return;
        (void)_deletedDuringListing.landed(ticket);
        // _olderLoaded stays false here, unlike after a failure in loadOlder(), so a later call
        // can ask again.
        _loadingOlder = false;
        if (isClosed() || generation != _generation) co_return;
        emitState(ChatHistoryState::loaded(page, false, false));
        co_return;
    }
    if (!alive) co_return;
    const auto deleted = _deletedDuringListing.landed(ticket);
    _loadingOlder = false;
    if (isClosed() || generation != _generation) co_return;
    _olderLoaded = true;
    _olderMerged = true;
    // Only the older answer needs filtering: deleteChat() has already taken the chat out of
    // _allGroups.
    _allGroups = mergeGroups(_allGroups, withoutDeleted(std::move(older), deleted));
    _visibleCount += kPageSize;
    emitState(ChatHistoryState::loaded(paginateGroups(_allGroups, _visibleCount), false,
                                       _visibleCount < countItems(_allGroups)));
}

// Any error becomes false and leaves the list as it was. Once the call has succeeded the result is
// true, even if the cubit ended during the wait.
QCoro::Task<bool> ChatHistoryCubit::deleteChat(QString chatId) {
    const auto alive = _lifetime.token();
    try {
        auto del = _deps.deleteChat;
        co_await del->call(chatId);
    } catch (...) {
        co_return false;
    }
    if (!live(alive, this)) co_return true;
    // Noted for listings still under way, whose answers may have been put together before the
    // deletion.
    _deletedDuringListing.note(chatId, std::nullopt);
    _allGroups = withoutDeleted(std::move(_allGroups), {{chatId, std::nullopt}});
    const int total = countItems(_allGroups);
    if (total == 0)
        emitState(ChatHistoryState::empty());
    else
        emitState(ChatHistoryState::loaded(paginateGroups(_allGroups, _visibleCount), false,
                                           _visibleCount < total || !_olderLoaded));
    co_return true;
}

// Errors pass to the caller, unlike in deleteChat(), and the list is cleared only after the call
// succeeds.
QCoro::Task<void> ChatHistoryCubit::deleteAll() {
    const auto alive = _lifetime.token();
    auto del = _deps.deleteAll;
    co_await del->call();
    if (!live(alive, this)) co_return;
    // Voids listings in flight, which could otherwise bring deleted chats back. Setting
    // _olderLoaded below keeps loadMore() from fetching until the next load.
    ++_generation;
    _allGroups.clear();
    _visibleCount = kPageSize;
    _olderLoaded = true;
    _olderMerged = false;
    _loadingOlder = false;
    emitState(ChatHistoryState::empty());
}

QCoro::Task<void> ChatHistoryCubit::shareChat(QString chatId) {
    const auto alive = _lifetime.token();
    // A second request is ignored while the state still shows a share in progress.
    if (state().status == ChatHistoryStatus::shareInProgress || isClosed()) co_return;
    emitState(ChatHistoryState::shareInProgress(groups()));
    try {
        auto share = _deps.share;
        const QString id = co_await share->call(chatId);
        if (!live(alive, this)) co_return;
        // The groups of the moment the answer came: a load that finished meanwhile is kept.
        emitState(ChatHistoryState::shareReady(
            groups(), QStringLiteral("https://") + _deps.siteDomain() + QStringLiteral("/share/") + id));
    } catch (...) {
        if (!live(alive, this)) co_return;
        emitState(ChatHistoryState::shareFailure(groups(), messageOf(std::current_exception())));
    }
}

// Leaves the share states and returns to the list they carried, copied before the new state
// replaces it.
void ChatHistoryCubit::completeShare() {
    if (isClosed()) return;
    const ChatHistoryGroups g = groups();
    if (g.isEmpty())
        emitState(ChatHistoryState::empty());
    else
        emitState(ChatHistoryState::loaded(g, false, false));
}

}  // namespace tovik::chat_history
