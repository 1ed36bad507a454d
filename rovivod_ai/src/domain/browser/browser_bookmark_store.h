// The internal browser's bookmarks, a list with change listeners. It starts empty here: the
// bookmarks file belongs to the embedded browser, which loads it when it is built.
#pragma once

#include "rovivod_ai/src/domain/browser/browser_session_state.h"

#include <functional>
#include <map>

namespace tovik::rovivod_ai {

class BrowserBookmarkStore {
  public:
    virtual ~BrowserBookmarkStore() = default;

    const QList<BrowserBookmark>& bookmarks() const { return _bookmarks; }
    // Addresses compare trimmed, without one trailing "/", in lower case; an empty one is never bookmarked.
    bool isBookmarked(const QString& url) const;
    void add(BrowserBookmark bookmark);
    void remove(const QString& url);

    int addListener(std::function<void()> listener);
    void removeListener(int id);

  private:
    static QString key(const QString& url);
    void notify();

    QList<BrowserBookmark> _bookmarks;
    std::map<int, std::function<void()>> _listeners;
    int _next = 0;
};

}  // namespace tovik::rovivod_ai
