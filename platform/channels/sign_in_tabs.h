#pragma once
// The browser tabs of sign-ins that end on a page this process serves itself (the loopback
// redirect). A sign-in registers its tab under the match its browser-tab watcher sends, so that the
// host's "com.tovik.auth/oauth_browser_tab" channel can remember that tab and close it: on Linux no
// browser lets another program find one of its tabs, but a page we serve can be told to go.
#include <QString>

#include <functional>
#include <map>
#include <mutex>

namespace tovik {

class SignInTabs {
  public:
    static SignInTabs& instance();

    // `finish` asks the tab to close by script (and to say "You can close this tab" where the
    // browser keeps it); it runs on the main thread. Returns the id to remove it by.
    int add(QString match, std::function<void()> finish);
    void remove(int id);

    // Any thread: whether a sign-in waits under `match`.
    bool contains(const QString& match) const;
    // Any thread: queues `finish` of every tab under `match` onto the main thread; false when none
    // is registered.
    bool finish(const QString& match);

  private:
    struct Entry {
        QString match;
        std::function<void()> finish;
    };
    mutable std::mutex _mutex;
    std::map<int, Entry> _tabs;
    int _next = 1;
};

}  // namespace tovik
