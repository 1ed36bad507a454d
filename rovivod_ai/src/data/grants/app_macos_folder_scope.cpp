/*
 * Keeps a stored map of folder to bookmark in step with what the bridge can restore, hand out or
 * release. restore() does its work once per object: it offers the stored bookmarks to the bridge
 * and drops or re-files entries by the answers. persist() adds the bookmark of a held folder, and
 * forget() releases a folder with those below it. Other calls may run during the waits on the
 * bridge, so these two read the map again before they write it.
 */
#include "rovivod_ai/src/data/grants/app_macos_folder_scope.h"

#include "platform/json/json.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"

namespace tovik::rovivod_ai {

namespace {

// Keys are unique, so equal sizes and each stored key found with the same value are enough; the
// order of the members does not count.
bool same(const Json& stored, const Json& copy) {
    if (stored.size() != copy.size()) return false;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const auto other = copy.find(it.key());
        if (other == copy.end() || *other != it.value()) return false;
    }
    return true;
}

}  // namespace

Json AppMacosFolderScope::read() const {
    auto value = _store->peek(core::StoreKeys::agentMacosFolderBookmarks());
    // A missing value or one of another kind reads as an empty map, so callers can iterate and
    // insert without a test.
    if (!value || !value->is_object()) return Json::object();
    return *value;
}

QCoro::Task<void> AppMacosFolderScope::restore() {
    if (_restored) co_return;
    // Set before the first wait, so a second call during this one does nothing.
    _restored = true;
    const Json stored = read();
    if (stored.empty()) co_return;
    // Changes go into a copy, because erasing from the object being iterated would break the
    // iterator.
    Json copy = stored;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const std::string key = it.key();
        const Json& value = it.value();
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            copy.erase(key);
            continue;
        }
        const QString bookmark = json::toQString(value.get_ref<const std::string&>());
        const auto pick = co_await _bridge->restore(bookmark);
        if (!pick) {
            copy.erase(key);
            continue;
        }
        // An answer without a bookmark, or with the same one, leaves the entry as stored.
        if (!pick->bookmark || *pick->bookmark == bookmark) continue;
        copy.erase(key);
        // Filed under the path in the answer, which may differ from the old key: "/a" answered as
        // "/b" leaves "/b" alone.
        copy[json::toStdString(pick->path)] = json::toStdString(*pick->bookmark);
    }
    if (!same(stored, copy)) co_await _store->set(core::StoreKeys::agentMacosFolderBookmarks(), copy);
}

QCoro::Task<void> AppMacosFolderScope::persist(QString path) {
    const auto pick = co_await _bridge->held(path);
    if (!pick || !pick->bookmark || pick->bookmark->isEmpty()) co_return;
    const QString key = FolderPath::normalize(pick->path).value_or(pick->path);
    Json map = read();  // afresh, after the wait
    map[json::toStdString(key)] = json::toStdString(*pick->bookmark);
    co_await _store->set(core::StoreKeys::agentMacosFolderBookmarks(), map);
}

QCoro::Task<void> AppMacosFolderScope::forget(QString path) {
    const Json stored = read();
    Json map = stored;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QString folder = json::toQString(it.key());
        if (!FolderPath::covers(path, folder)) continue;
        co_await _bridge->release(folder);
        map.erase(it.key());
    }
    // Released even when no entry was stored for it.
    co_await _bridge->release(path);
    if (map.size() != stored.size()) {
        // Entries written meanwhile stay; only the released ones go.
        Json current = read();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            if (!map.contains(it.key())) current.erase(it.key());
        co_await _store->set(core::StoreKeys::agentMacosFolderBookmarks(), current);
    }
}

}  // namespace tovik::rovivod_ai
