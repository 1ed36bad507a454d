// The internal browser's bookmarks, a list with change listeners. Built over a folder, it loads
// "bookmarks.json" there once, at construction; it never writes that file (whatever adds bookmarks
// to it, a user's list or an import of Chrome's, writes the records' JSON form).
//
// The list is the signed-in account's, as the agents' browser profiles are: each account (a
// space, its hashed uid) has a folder of its own under that folder, read the first time the
// account uses the store in a run; nobody signed in (the empty space) reads the folder itself.
// Going to another space keeps the list left, changes included, for that account's return.
#pragma once

#include "platform/json/json_fwd.h"
#include "rovivod_ai/src/domain/browser/browser_session_state.h"

#include <functional>
#include <map>
#include <optional>

namespace tovik::rovivod_ai {

// One record of the file: missing keys take their defaults ("Bookmarks Bar", user, the epoch);
// none when a present member is not a string.
std::optional<BrowserBookmark> bookmarkFromJson(const Json& object);
Json bookmarkToJson(const BrowserBookmark& bookmark);

class BrowserBookmarkStore {
  public:
    // An empty store that reads nothing.
    BrowserBookmarkStore() = default;
    // Creates the folder of `space` under `folder` when missing and loads its "bookmarks.json";
    // any fault leaves the list empty.
    explicit BrowserBookmarkStore(const QString& folder, const QString& space = {});
    virtual ~BrowserBookmarkStore() = default;

    // "rovivod_ai_browser" in the application-data folder, else in the temporary folder.
    static QString defaultStorageDir();
    // The folder of `space`'s file under `folder`.
    static QString spaceFolder(const QString& folder, const QString& space);

    // Makes `space`'s list the current one (loading its file the first time) and tells the
    // listeners; the same space again changes nothing.
    void useSpace(const QString& space);
    const QString& space() const { return _space; }

    const QList<BrowserBookmark>& bookmarks() const { return _bookmarks; }
    // Addresses compare trimmed, without one trailing "/", in lower case; an empty one is never bookmarked.
    bool isBookmarked(const QString& url) const;
    void add(BrowserBookmark bookmark);
    void remove(const QString& url);

    int addListener(std::function<void()> listener);
    void removeListener(int id);

  private:
    static QString key(const QString& url);
    void loadFromDisk(const QString& folder);
    void notify();

    QString _folder;
    QString _space;
    QList<BrowserBookmark> _bookmarks;
    std::map<QString, QList<BrowserBookmark>> _otherSpaces;  // the lists of the spaces left
    std::map<int, std::function<void()>> _listeners;
    int _next = 0;
};

}  // namespace tovik::rovivod_ai
