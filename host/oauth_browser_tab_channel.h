#pragma once

#include "platform/channels/method_channel.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

namespace tovik::host {

// The host side of "com.tovik.auth/oauth_browser_tab". Calls are served one at a time, in arrival
// order, on a serial worker thread; answers go back to the main thread. No Linux browser lets another
// program find and close one of its tabs; the tabs it knows are those whose sign-in ends on a page
// this process serves (SignInTabs). "remember" answers null for such a tab and "unsupported" for
// any other (the caller stops polling); "close" tells such a tab's page to close itself and raises
// the main window.
class OAuthBrowserTabChannel : public QObject {
    Q_OBJECT
  public:
    static constexpr auto kChannelName = "com.tovik.auth/oauth_browser_tab";
    static constexpr auto kQueueName = "com.tovik.auth.oauth-browser-tab";

    // `bringToFront` is called on the worker thread and must queue its work (bringMainWindowToFront does).
    explicit OAuthBrowserTabChannel(std::function<void()> bringToFront, QObject* parent = nullptr);
    ~OAuthBrowserTabChannel() override;

    // Whether a sign-in tab is known under `match` ("remember") or was told to close ("close"): by
    // default this process's SignInTabs; the host sets the application library's, which serves the
    // sign-in pages (its SignInTabs is not the host's). Set before the first call; called on the
    // worker thread.
    using SignInTabLookup = std::function<bool(const QString& method, const QString& match)>;
    void setSignInTabs(SignInTabLookup lookup) { _tabs = std::move(lookup); }
    // The lookup over the library's entry (tovik_app_sign_in_tab).
    static SignInTabLookup libraryTabs(int (*entry)(const char* method, const QString* match));

    // Main thread: reads the match and queues the call; `reply` runs later on the main thread.
    void handle(const MethodCall& call, MethodChannel::Reply reply);

    // 8 to 200 characters, each an ASCII letter or digit, ".", "_" or "-".
    static bool isValidMatch(const QString& match);

  private:
    MethodResult serve(const QString& method, const QString& match);  // on the worker thread
    bool known(const QString& method, const QString& match) const;

    std::function<void()> _bringToFront;
    SignInTabLookup _tabs;
    QThread _queue;
    QObject* _worker;  // lives on _queue, receives the queued calls
};

}  // namespace tovik::host
