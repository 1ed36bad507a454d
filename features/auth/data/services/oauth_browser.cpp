/*
 * Opens an authorisation page and suspends the caller until a redirect, a time-out or a
 * cancellation settles the wait. Both public launch functions share launchAndWait and differ in
 * the step that arms the source of the redirect. Each wait sits in a process-wide list while it
 * runs, which is how cancelBrowserWaits reaches it. A tab watcher runs alongside when the address
 * yields something to match.
 */
#include "features/auth/data/services/oauth_browser.h"

#include "core/errors/exceptions.h"
#include "core/network/deferred.h"
#include "features/auth/data/services/loopback_redirect.h"
#include "features/auth/data/services/oauth_browser_tab.h"
#include "features/auth/domain/auth_messages.h"
#include "platform/channels/app_links.h"
#include "platform/channels/method_channel.h"

#include <QDesktopServices>
#include <QTimer>

#include <list>

namespace tovik::auth {
namespace {

// A std::list, because each launch keeps an iterator to its entry while other launches add and
// remove theirs.
std::list<core::Deferred<QUrl>>& waits() {
    static std::list<core::Deferred<QUrl>> list;
    return list;
}

}  // namespace

// Handed out by reference, so a change applies to launches that start afterwards; a running one
// works on its own copy.
BrowserLaunchSettings& BrowserLaunchSettings::current() {
    static BrowserLaunchSettings settings{[](const QUrl& url) { return QDesktopServices::openUrl(url); },
                                          std::chrono::milliseconds(300'000), nullptr};
    return settings;
}

// Rejects the waits without removing them: each launch erases its own entry when it resumes. False
// means nothing was waiting.
bool cancelBrowserWaits() {
    if (waits().empty()) return false;
    for (const auto& wait : waits())
        wait.reject(
            std::make_exception_ptr(core::RequestCancelledFailure(QStringLiteral("Request was cancelled"))));
    return true;
}

bool isWaitingForBrowser() {
    return !waits().empty();
}

namespace {

// Opens `uri` and waits for what `arm` resolves (it returns the step that disarms it).
QCoro::Task<QUrl> launchAndWait(QUrl uri, std::function<std::function<void()>(core::Deferred<QUrl>)> arm) {
    const BrowserLaunchSettings settings = BrowserLaunchSettings::current();
    BinaryMessenger* messenger = settings.messenger ? settings.messenger : defaultMessenger();
    std::shared_ptr<OAuthBrowserTab> tab = OAuthBrowserTab::start(uri, messenger);

    core::Deferred<QUrl> done;
    waits().push_back(done);
    const auto entry = std::prev(waits().end());
    // Armed before the browser opens, so a quick redirect is not missed.
    const std::function<void()> disarm = arm(done);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [done] {
        done.reject(std::make_exception_ptr(core::ServerFailure(kGenericAuthError)));
    });

    // The failure is kept rather than thrown on at once, so the timer, the redirect source and the
    // list entry are cleared the same way on both outcomes.
    std::exception_ptr failure;
    QUrl callback;
    try {
        if (!settings.openUrl || !settings.openUrl(uri))
            throw core::ServerFailure(QStringLiteral("Error while authenticating"));
        // Started after the browser was opened, so the launch itself does not use up the time.
        timeout.start(settings.timeout);
        callback = co_await done;
    } catch (...) {
        failure = std::current_exception();
    }
    timeout.stop();
    disarm();
    waits().erase(entry);
    if (failure) {
        // After a failure the tab is merely no longer watched; after a redirect the host is asked
        // to close it, which can delay the result by about 2 s.
        if (tab) tab->stop();
        std::rethrow_exception(failure);
    }
    if (tab) co_await tab->close();
    co_return callback;
}

}  // namespace

QCoro::Task<QUrl> launchAndWaitForScheme(QUrl uri, QString scheme) {
    return launchAndWait(std::move(uri), [scheme](core::Deferred<QUrl> done) -> std::function<void()> {
        auto links = std::make_shared<StreamSubscription>(
            AppLinks::instance().uriLinkStream().listen([done, scheme](const QUrl& link) {
                // Links of other schemes are ignored and the wait goes on. QUrl reports schemes in
                // lower case, so `scheme` must be given that way.
                if (link.scheme() == scheme) done.resolve(link);
            }));
        // The disarm step owns the subscription, which keeps it alive for the length of the wait.
        return [links] { links->cancel(); };
    });
}

QCoro::Task<QUrl> launchAndWaitForLoopback(QUrl uri, LoopbackRedirect& redirect) {
    // Known before the watcher's first "remember", which would otherwise stop it.
    if (const auto match = oauthBrowserTabMatch(uri)) redirect.registerTab(*match);
    // `redirect` is held by reference, so the caller must keep it alive until the task has
    // finished.
    return launchAndWait(std::move(uri), [&redirect](core::Deferred<QUrl> done) -> std::function<void()> {
        redirect.onRedirect = [done](const QUrl& link) { done.resolve(link); };
        return [&redirect] { redirect.onRedirect = nullptr; };
    });
}

}  // namespace tovik::auth
