/*
 * Turns bookmark records into JSON and back, and keeps the current space's list in memory.
 * Construction and a first visit to a space go through spaceFolder to loadFromDisk, which replaces
 * the list only after the whole file has been read. Lookups, additions and removals all compare
 * addresses through key, so they agree on what counts as the same page. Listeners are called after
 * a change of space and after an add or remove that altered the list.
 */
#include "rovivod_ai/src/domain/browser/browser_bookmark_store.h"

#include "platform/json/json.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tovik::rovivod_ai {

namespace {

// A member as text: the fallback when absent or null, none when of another type.
std::optional<QString> textMember(const Json& object, const char* name, const QString& fallback) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_string()) return std::nullopt;
    return json::toQString(it->get_ref<const std::string&>());
}

// An empty or malformed date becomes the epoch instead of rejecting the record, unlike a member of
// the wrong type.
QDateTime parseCreatedAt(const QString& text) {
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODate);
    return at.isValid() ? at : QDateTime::fromMSecsSinceEpoch(0);
}

}  // namespace

std::optional<BrowserBookmark> bookmarkFromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto id = textMember(object, "id", {});
    const auto title = textMember(object, "title", {});
    const auto url = textMember(object, "url", {});
    const auto folder = textMember(object, "folder", QStringLiteral("Bookmarks Bar"));
    const auto source = textMember(object, "source", QStringLiteral("user"));
    const auto createdAt = textMember(object, "createdAt", {});
    // An absent id, title or address passes here as empty text; only a member of the wrong type,
    // such as a numeric title, rejects the record.
    if (!id || !title || !url || !folder || !source || !createdAt) return std::nullopt;
    BrowserBookmark b;
    b.id = *id;
    b.title = *title;
    b.url = *url;
    b.folder = *folder;
    // Any other source text reads as user.
    b.source = *source == u"chromeImport" ? BrowserBookmarkSource::chromeImport : BrowserBookmarkSource::user;
    b.createdAt = parseCreatedAt(*createdAt);
    return b;
}

Json bookmarkToJson(const BrowserBookmark& b) {
    Json j = Json::object();
    j["id"] = json::toStdString(b.id);
    j["title"] = json::toStdString(b.title);
    j["url"] = json::toStdString(b.url);
    j["folder"] = json::toStdString(b.folder);
    j["source"] = b.source == BrowserBookmarkSource::chromeImport ? "chromeImport" : "user";
    j["createdAt"] = json::toStdString(b.createdAt.toString(Qt::ISODateWithMs));
    return j;
}

BrowserBookmarkStore::BrowserBookmarkStore(const QString& folder, const QString& space)
    : _folder(folder), _space(space) {
    loadFromDisk(spaceFolder(_folder, _space));
}

QString BrowserBookmarkStore::spaceFolder(const QString& folder, const QString& space) {
    // An empty folder stays empty, which loadFromDisk takes as nothing to read.
    if (folder.isEmpty() || space.isEmpty()) return folder;
    // One plain folder name inside, never a way out of it.
    if (space == u"." || space == u".." || space.contains(u'/') || space.contains(u'\\')) return QString();
    return QDir(folder).filePath(space);
}

void BrowserBookmarkStore::useSpace(const QString& space) {
    if (space == _space) return;
    // The exchange must leave the current list empty: loadFromDisk returns without touching it
    // when the file is missing or unreadable, and the previous space's bookmarks would then show
    // under the new one.
    _otherSpaces[_space] = std::exchange(_bookmarks, {});
    _space = space;
    // Extracting removes the stored entry, so a space's list lives either here or in the current
    // list, not in both. A returning space gets its kept list and its file is not read again.
    if (auto kept = _otherSpaces.extract(space))
        _bookmarks = std::move(kept.mapped());
    else
        loadFromDisk(spaceFolder(_folder, space));
    notify();
}

QString BrowserBookmarkStore::defaultStorageDir() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("rovivod_ai_browser"));
}

void BrowserBookmarkStore::loadFromDisk(const QString& folder) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) return;
    QFile file(QDir(folder).filePath(QStringLiteral("bookmarks.json")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    const auto parsed = json::parse(file.readAll());
    if (!parsed || !parsed->is_array()) return;
    // Collected aside, so that a bad record halfway through leaves the current list as it was.
    QList<BrowserBookmark> loaded;
    for (const Json& element : *parsed) {
        // Elements that are not objects are skipped, while an object with a bad member ends the
        // load.
        if (!element.is_object()) continue;
        auto bookmark = bookmarkFromJson(element);
        if (!bookmark) return;  // one bad record makes the whole file unreadable
        loaded.append(std::move(*bookmark));
    }
    _bookmarks = std::move(loaded);
}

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
    // The empty key needs its own test, because isBookmarked answers false for it; "/" alone also
    // reduces to an empty key.
    if (key(bookmark.url).isEmpty() || isBookmarked(bookmark.url)) return;
    _bookmarks.append(std::move(bookmark));
    notify();
}

void BrowserBookmarkStore::remove(const QString& url) {
    const QString k = key(url);
    // Removes every match, since a loaded file may hold duplicates that add would have refused.
    if (_bookmarks.removeIf([&](const BrowserBookmark& b) { return key(b.url) == k; }) > 0) notify();
}

int BrowserBookmarkStore::addListener(std::function<void()> listener) {
    // Ids start at 1 and are not reused after a removal.
    _listeners.emplace(++_next, std::move(listener));
    return _next;
}

void BrowserBookmarkStore::removeListener(int id) {
    _listeners.erase(id);
}

void BrowserBookmarkStore::notify() {
    // Iterates over a copy, so a listener may add or remove listeners while it runs; one removed
    // during the round is still called in that round.
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) listener();
}

}  // namespace tovik::rovivod_ai
