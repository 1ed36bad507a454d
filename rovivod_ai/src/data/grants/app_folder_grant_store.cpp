/*
 * Answers whether a path lies under a saved folder and edits the saved lists of such folders. A
 * path is normalised first and refused when it is a blocked root, and then the stored list is
 * searched for an entry that covers it. The read and write stores pass their calls to a list of
 * their own under separate keys; the write store turns drive roots away before its list is asked.
 * The drive-list grant is a plain flag and involves no paths.
 */
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"

namespace tovik::rovivod_ai {

QStringList AppFolderGrantStore::saved() const {
    return _store->peek(*_key).value_or(QStringList());
}

bool AppFolderGrantStore::allows(const QString& path) const {
    const auto normal = FolderPath::normalize(path);
    if (!normal || FolderPath::isBlockedRoot(*normal)) return false;
    // An entry that could never have been granted (a blocked root written by other hands) grants
    // nothing.
    for (const QString& entry : saved())
        if (!FolderPath::isBlockedRoot(entry) && FolderPath::covers(entry, *normal)) return true;
    return false;
}

QCoro::Task<void> AppFolderGrantStore::remember(QString path) {
    const auto normal = FolderPath::normalize(path);
    if (!normal || FolderPath::isBlockedRoot(*normal)) co_return;
    // Read, change and hand over without a wait in between, so interleaved calls see each other.
    const QStringList current = saved();
    // With "/a" saved, remembering "/a/b" ends here without a write, since the wider entry already
    // allows it.
    for (const QString& entry : current)
        if (FolderPath::covers(entry, *normal)) co_return;
    // Entries the new folder covers are left out: saved "/a/b" and "/c" become "/c" and "/a" once
    // "/a" is remembered.
    QStringList next;
    for (const QString& entry : current)
        if (!FolderPath::covers(*normal, entry)) next.append(entry);
    next.append(*normal);
    co_await _store->set(*_key, next);
}

QCoro::Task<void> AppFolderGrantStore::forget(QString path) {
    const auto normal = FolderPath::normalize(path);
    if (!normal) co_return;
    QStringList next = saved();
    const qsizetype before = next.size();
    // Removal is by the same folder, not by cover: forgetting "/a/b" leaves a saved "/a" in place,
    // which goes on allowing "/a/b".
    next.removeIf([&](const QString& entry) { return FolderPath::normalize(entry) == normal; });
    if (next.size() == before) co_return;
    co_await _store->set(*_key, next);
}

AppFolderReadGrantStore::AppFolderReadGrantStore(std::shared_ptr<core::AppStore> store)
    : _list(std::move(store), core::StoreKeys::agentGrantedFolderReads()) {}

AppFolderWriteGrantStore::AppFolderWriteGrantStore(std::shared_ptr<core::AppStore> store)
    : _list(std::move(store), core::StoreKeys::agentGrantedFolderWrites()) {}

bool AppFolderWriteGrantStore::allows(const QString& path) const {
    if (FolderPath::isDriveRoot(path)) return false;
    return _list.allows(path);
}

QCoro::Task<void> AppFolderWriteGrantStore::remember(QString path) {
    // This function is no coroutine and has to return a task, so an empty one is made. The lambda
    // captures nothing, so its coroutine needs nothing from the temporary.
    if (FolderPath::isDriveRoot(path)) return []() -> QCoro::Task<void> { co_return; }();
    return _list.remember(std::move(path));
}

bool AppDriveListGrantStore::allows() const {
    // A flag that was not set reads as no, so forget() can remove the key instead of storing
    // false.
    return _store->peek(core::StoreKeys::agentGrantedDriveList()).value_or(false);
}

QCoro::Task<void> AppDriveListGrantStore::remember() {
    co_await _store->set(core::StoreKeys::agentGrantedDriveList(), true);
}

QCoro::Task<void> AppDriveListGrantStore::forget() {
    co_await _store->remove(core::StoreKeys::agentGrantedDriveList());
}

}  // namespace tovik::rovivod_ai
