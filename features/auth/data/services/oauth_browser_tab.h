#pragma once
// Watches the browser tab of a sign-in over the host's "com.tovik.auth/oauth_browser_tab" channel:
// "remember" every 200 ms until stopped, "close" once the redirect came back.

#include "platform/async/lifetime_guard.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QTimer;

namespace tovik {
class BinaryMessenger;
}

namespace tovik::auth {

// The text by which the host finds the tab: the "client_id" query value, else the longest run of
// 8 to 200 safe characters in the path (the first on ties), else the host; none when that is not
// 8 to 200 characters of A-Z, a-z, 0-9, ".", "_", "-" (cut to 200 first).
std::optional<QString> oauthBrowserTabMatch(const QUrl& uri);

class OAuthBrowserTab {
  public:
    static constexpr auto kChannel = "com.tovik.auth/oauth_browser_tab";

    // A running watcher, or none when the URI yields no match.
    static std::shared_ptr<OAuthBrowserTab> start(const QUrl& uri, BinaryMessenger* messenger);
    ~OAuthBrowserTab();

    // Stops the timer and asks the host to close the tab (at most 2 s); never fails.
    QCoro::Task<void> close();
    // Stops without closing the tab.
    void stop();

    const QString& match() const { return _match; }
    bool isStopped() const { return _stopped; }
    int rememberCalls() const { return _calls; }

  private:
    OAuthBrowserTab(QString match, BinaryMessenger* messenger);
    QCoro::Task<void> remember();

    QString _match;
    BinaryMessenger* _messenger;
    QTimer* _timer = nullptr;
    bool _inFlight = false;
    bool _stopped = false;
    int _calls = 0;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::auth
