#include "rovivod_ai/src/domain/browser/browser_bookmark_store.h"

namespace tovik::rovivod_ai {

QString BrowserBookmarkStore::key(const QString& url) {
    QString k = url.trimmed();
    if (k.endsWith(u'/')) k.chop(1);
    return k.toLower();
}

bool BrowserBookmarkStore::isBookmarked(const QString& url) const {
    const QString k = key(url);
    if (k.isEmpty()) return false;
    return std::any_of(_bookmarks.cbegin(), _bookmarks.cend(),
                       [&](const BrowserBookmark& b) { return key(b.url) == k; });
}

void BrowserBookmarkStore::add(BrowserBookmark bookmark) {
    if (key(bookmark.url).isEmpty() || isBookmarked(bookmark.url)) return;
    _bookmarks.append(std::move(bookmark));
    notify();
}

void BrowserBookmarkStore::remove(const QString& url) {
    const QString k = key(url);
    if (_bookmarks.removeIf([&](const BrowserBookmark& b) { return key(b.url) == k; }) > 0) notify();
}

int BrowserBookmarkStore::addListener(std::function<void()> listener) {
    _listeners.emplace(++_next, std::move(listener));
    return _next;
}

void BrowserBookmarkStore::removeListener(int id) {
    _listeners.erase(id);
}

void BrowserBookmarkStore::notify() {
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) listener();
}

}  // namespace tovik::rovivod_ai
