/*
 * Answers whether a path lies in an excluded folder and edits the list of those folders. Reads go
 * through current(), which fills the cache from the store at the first call. A change is worked
 * out on a copy, put into the cache and then written to the store, so covers() follows the new
 * list before the write is done.
 */
#include "rovivod_ai/src/data/index/app_index_exclusion_store.h"

#include "core/storage/app_store.h"
#include "core/storage/store_keys.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"

namespace tovik::rovivod_ai {

AppIndexExclusionStore::AppIndexExclusionStore(std::shared_ptr<core::AppStore> store)
    : _store(std::move(store)) {}

QStringList AppIndexExclusionStore::current() const {
    // Held over the first read as well, so that two threads do not both fill the cache. The list
    // is returned by value, and callers go through it without the lock.
    QMutexLocker lock(&_lock);
    if (!_cache) _cache = _store->peek(core::StoreKeys::agentIndexExcludedFolders()).value_or(QStringList());
    return *_cache;
}

QStringList AppIndexExclusionStore::saved() const {
    return current();
}

bool AppIndexExclusionStore::covers(const QString& path) const {
    const auto normal = FolderPath::normalize(path);
    if (!normal) return false;
    for (const QString& folder : current())
        if (FolderPath::covers(folder, *normal)) return true;
    return false;
}

QCoro::Task<void> AppIndexExclusionStore::remember(QString folder) {
    const auto normal = FolderPath::normalize(folder);
    if (!normal || FolderPath::isBlockedRoot(*normal)) co_return;
    const QStringList before = current();
    for (const QString& entry : before)
        if (FolderPath::covers(entry, *normal)) co_return;
    // The new folder replaces the entries it covers: "/a/b" goes when "/a" is added.
    QStringList next;
    for (const QString& entry : before)
        if (!FolderPath::covers(*normal, entry)) next.append(entry);
    next.append(*normal);
    {
        // The block ends the lock before the wait below. Held across it, the lock would stall
        // covers() for the whole write, and the coroutine might resume on a thread that does not
        // own the mutex.
        QMutexLocker lock(&_lock);
        _cache = next;
    }
    co_await _store->set(core::StoreKeys::agentIndexExcludedFolders(), next);
}

QCoro::Task<void> AppIndexExclusionStore::forget(QString folder) {
    const auto normal = FolderPath::normalize(folder);
    if (!normal) co_return;
    QStringList next = current();
    const qsizetype before = next.size();
    next.removeIf([&](const QString& entry) { return FolderPath::normalize(entry) == normal; });
    if (next.size() == before) co_return;
    {
        QMutexLocker lock(&_lock);
        _cache = next;
    }
    co_await _store->set(core::StoreKeys::agentIndexExcludedFolders(), next);
}

}  // namespace tovik::rovivod_ai
