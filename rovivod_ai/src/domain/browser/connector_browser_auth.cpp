/*
 * Runs a connector's sign-in in an agent's browser tabs and answers the callback address.
 * Everything meets in one completer per sign-in: address observers and the page-text poll complete
 * it with a callback, while the panel's closing, the time limit, a newer sign-in and cancelActive
 * fail it, and the first of them wins. A process-wide registry holds the pending completer and an
 * attempt counter for each agent, so sign-ins started from different objects can replace each
 * other. open registers the sign-in, awaits runSignIn, then always cleans up, and closes the panel
 * and tabs if no newer attempt has begun. connectorSignIn wraps this and falls back to an external
 * opener.
 */
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"

#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include "kiv_webview/src/async_wait.h"
#include "platform/async/completer.h"
#include "platform/async/timer_source.h"
#include "platform/channels/method_channel.h"

#include <QSet>

#include <map>

namespace tovik::rovivod_ai {

namespace {

using Completion = Completer<QString>;
using Tab = BrowserSessionManager::Tab;

// Process-wide: one pending sign-in per agent, each agent's attempt counter, the latest sign-in.
struct Registry {
    std::map<QString, std::shared_ptr<Completion>> activeByAgent;
    // Counts up and is never reset here, so a finished sign-in can still tell that a newer one
    // began after its own entry in activeByAgent was gone.
    std::map<QString, int> attemptByAgent;
    std::shared_ptr<Completion> latest;
};
Registry& registry() {
    static Registry r;
    return r;
}

// Does nothing for a null or already completed completer, so each ending path may call it without
// checking who came first.
void failCanceled(const std::shared_ptr<Completion>& c) {
    if (c && !c->isCompleted()) c->completeError(std::make_exception_ptr(ConnectorBrowserAuthCanceled()));
}

// An address such as "about:blank" does not count, so a tab's blank first page is not taken for a
// document the sign-in has moved to.
bool isHttpDocument(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

QString documentPath(const QUrl& url) {
    QString path = url.path();
    // Takes off one slash: "/done/" becomes "/done", "/done//" becomes "/done/", and the root "/"
    // stays as it is.
    if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

QString hostOf(const QString& address) {
    return QUrl(address.trimmed()).host().toLower();
}

// One sign-in's own state, shared by its observers, listener, timers and poll ticks.
struct SignIn {
    QString agent;
    int attempt = 0;
    QString linkHost;
    QStringList identityProviders;
    std::shared_ptr<Completion> done = std::make_shared<Completion>();
    std::shared_ptr<BrowserSessionManager> manager;
    bool panelSeenOpen = false;
    bool observing = false;
    bool leftStartDocument = false;
    bool polling = false;
    std::optional<QString> startDocumentUrl;
    QSet<QString> existingTabs;
    Tab signInTab;
    std::map<QString, std::pair<std::weak_ptr<BrowserAutomationSession>, int>> observers;  // by tab id
    int managerListener = 0;
    std::unique_ptr<TimerHandle> poll;
    std::unique_ptr<TimerHandle> limit;

    bool pending() const { return !done->isCompleted(); }
    // Addresses other than a callback are ignored, so observers can pass on whatever a tab
    // reports. A second callback after completion is ignored too.
    void succeed(const QString& address) {
        if (pending() && isMergeCallback(QUrl(address.trimmed()))) done->complete(address.trimmed());
    }
    // Addresses reported before runSignIn sets observing are dropped, as they belong to what the
    // tab showed earlier. Without a start document, the first web address already counts as having
    // left it.
    void onAddress(const QString& address) {
        if (!observing) return;
        if (isHttpDocument(address) && (!startDocumentUrl || !sameDocument(address, *startDocumentUrl)))
            leftStartDocument = true;
        succeed(address);
    }
};

void observe(const std::shared_ptr<SignIn>& s, const Tab& tab) {
    // One observer per tab id. onManager offers the same tabs again on each change, and without
    // this test an address would be handled several times.
    if (!tab || s->observers.count(tab->tabId())) return;
    // Weak, because the sign-in holds its tab: a strong reference in the tab's observer could keep
    // the two alive through each other.
    std::weak_ptr<SignIn> weak = s;
    const int id = tab->addUrlObserver([weak](const QString& address) {
        if (auto self = weak.lock()) self->onAddress(address);
    });
    s->observers[tab->tabId()] = {tab, id};
}

// The agent's tabs, without making a session for an agent that has none (any more).
QList<Tab> agentTabs(const std::shared_ptr<SignIn>& s) {
    if (s->manager->sessionStateForAgent(s->agent).tabs.isEmpty()) return {};
    return s->manager->tabsForAgent(s->agent);
}

void onManager(const std::shared_ptr<SignIn>& s) {
    if (!s->pending()) return;
    // Tabs opened during the sign-in, such as a popup, are observed too, since the callback may be
    // reported by any of them.
    for (const Tab& tab : agentTabs(s)) observe(s, tab);
    if (s->manager->sessionStateForAgent(s->agent).panelOpen) {
        // A closed panel means a cancel only after it was seen open; changes reported while the
        // panel is still on its way must not end the sign-in.
        s->panelSeenOpen = true;
    } else if (s->panelSeenOpen) {
        failCanceled(s->done);  // the user closed the panel
    }
}

// Takes the shared pointer by value, so the sign-in outlives the suspended read even if open has
// finished meanwhile.
QCoro::Task<void> pollTick(std::shared_ptr<SignIn> s) {
    try {
        const QList<Tab> tabs = agentTabs(s);
        for (const Tab& tab : tabs) {
            if (!s->pending()) break;
            if (tab->isDisposed() || tab->isLoading()) continue;
            const QString host = hostOf(tab->url());
            // Only the link service's own pages may end a sign-in by their words.
            if (host.isEmpty() || host != s->linkHost || isIdentityProviderHost(host, s->identityProviders))
                continue;
            const QString text = co_await tab->readVisibleText();
            // The sign-in may have ended while the text was being read, so it is tested again
            // before the text is used.
            if (!s->pending()) break;
            const auto callback = mergeAuthCallbackFromPageText(text);
            if (!callback || callback->isEmpty()) continue;
            s->succeed(*callback);
            break;
        }
    } catch (...) {
        // A page that cannot be read now is tried again on the next tick.
    }
    // Reached after a caught error as well; left true, it would make the timer skip every later
    // tick.
    s->polling = false;
}

void cleanUp(const std::shared_ptr<SignIn>& s) {
    // Timers go first, then observers and the listener, so that nothing calls into a finished
    // sign-in.
    s->poll.reset();
    s->limit.reset();
    for (auto& [tabId, entry] : s->observers)
        if (auto tab = entry.first.lock()) tab->removeUrlObserver(entry.second);
    s->observers.clear();
    if (s->managerListener) s->manager->removeListener(std::exchange(s->managerListener, 0));
    Registry& r = registry();
    // The registry is cleared only where it still holds this sign-in's completer; a newer sign-in
    // may have put its own there.
    if (r.latest == s->done) r.latest.reset();
    if (auto it = r.activeByAgent.find(s->agent); it != r.activeByAgent.end() && it->second == s->done)
        r.activeByAgent.erase(it);
}

bool newerAttempt(const std::shared_ptr<SignIn>& s) {
    // If this sign-in has attempt 1 and a second one started for the same agent, the counter reads
    // 2 and the answer is true.
    return registry().attemptByAgent[s->agent] != s->attempt;
}

// Steps from the panel's opening to the callback; throws when the sign-in cannot go on.
QCoro::Task<QString> runSignIn(std::shared_ptr<SignIn> s, QString url, std::shared_ptr<TimerSource> timers,
                               std::chrono::milliseconds pollEvery, std::chrono::milliseconds limit) {
    auto& manager = s->manager;
    // Noted before anything is opened, so that open can later tell the sign-in's tabs from those
    // the agent already had.
    for (const Tab& tab : manager->tabsForAgent(s->agent)) s->existingTabs.insert(tab->tabId());
    std::weak_ptr<SignIn> weak = s;
    s->managerListener = manager->addListener([weak] {
        if (auto self = weak.lock()) onManager(self);
    });

    const Tab active = manager->activeAutomationForAgent(s->agent);
    const bool liveBefore = active && active->hasLiveController();
    // With a live page in place no address is passed here, and the sign-in gets a tab of its own
    // below. Otherwise the panel's tab loads the address directly.
    const QString initial = liveBefore ? QString() : url;
    Tab panelTab = co_await manager->openConnectorPanelForAgent(s->agent, initial);
    // Tested after the awaits, since a cancel can arrive while this coroutine is suspended.
    if (!s->pending()) throw ConnectorBrowserAuthCanceled();

    bool reuse = false;
    if (liveBefore) {
        try {
            s->signInTab = co_await manager->createTab(s->agent, url);
        } catch (const BrowserStateError&) {
            reuse = true;  // the tab limit: the sign-in goes on in the active tab
        }
        if (reuse) s->signInTab = manager->activeAutomationForAgent(s->agent);
        if (!s->pending()) throw ConnectorBrowserAuthCanceled();
    } else {
        s->signInTab = panelTab;
    }
    if (!s->signInTab || !s->signInTab->hasLiveController()) throw ConnectorBrowserAuthUnavailable();
    s->panelSeenOpen = s->panelSeenOpen || manager->sessionStateForAgent(s->agent).panelOpen;

    if (reuse) {
        // A reused tab still shows an earlier page. Its address is kept so that the poll does not
        // read closing words left there by a previous sign-in.
        s->startDocumentUrl = co_await s->signInTab->readDocumentUrl();
        if (!s->pending()) throw ConnectorBrowserAuthCanceled();
    } else {
        // A fresh tab has no earlier page to leave, so the poll may read it from the first tick.
        s->leftStartDocument = true;
    }
    observe(s, s->signInTab);

    if (isMergeCallback(QUrl(url))) {
        s->observing = true;
        s->succeed(url);
    } else if (reuse) {
        // Set before the load, as addresses reported while it runs would otherwise be dropped. A
        // failed load does not end the sign-in: the callback may have been reported already, and
        // the limit bounds the wait.
        s->observing = true;
        try {
            co_await s->signInTab->loadDocument(url);
        } catch (...) {
        }
    } else {
        s->observing = true;
    }

    if (s->pending()) {
        s->polling = false;
        s->poll = timers->periodic(pollEvery, [weak] {
            auto self = weak.lock();
            // One read at a time: with a 500 ms interval, a read of 1200 ms makes the two ticks
            // that fall into it return at once.
            if (!self || !self->pending() || self->polling || !self->leftStartDocument) return;
            self->polling = true;
            kiv_webview::runDetached(pollTick(self), "connector sign-in poll");
        });
        // The clock starts after the panel and tab are ready, so the time taken to open them is
        // not part of the limit.
        s->limit = timers->singleShot(limit, [weak] {
            if (auto self = weak.lock()) failCanceled(self->done);
        });
    }
    QString callback = co_await s->done->future();  // named before the return
    co_return callback;
}

}  // namespace

// Parent domains cover their subdomains through isIdentityProviderHost, so "okta.com" also stands
// for any host below it.
QStringList ConnectorSignInSettings::defaultIdentityProviders() {
    return {QStringLiteral("accounts.google.com"), QStringLiteral("google.com"),
            QStringLiteral("login.microsoftonline.com"), QStringLiteral("microsoftonline.com"),
            QStringLiteral("login.live.com"), QStringLiteral("live.com"), QStringLiteral("okta.com")};
}

ConnectorSignInSettings ConnectorSignInSettings::fromEnvironment() {
    ConnectorSignInSettings s;
    s.linkServiceHost = qEnvironmentVariable("TOVIK_CONNECTOR_LINK_HOST").trimmed().toLower();
    const QString providers = qEnvironmentVariable("TOVIK_IDENTITY_PROVIDER_HOSTS");
    // A given list replaces the defaults instead of adding to them. " A.com,,b.com" gives "a.com"
    // and "b.com"; an unset or blank variable keeps the defaults.
    if (!providers.trimmed().isEmpty()) {
        s.identityProviders.clear();
        for (const QString& p : providers.split(u',', Qt::SkipEmptyParts))
            if (const QString host = p.trimmed().toLower(); !host.isEmpty()) s.identityProviders << host;
    }
    return s;
}

ConnectorBrowserAuth::ConnectorBrowserAuth(std::shared_ptr<BrowserSessionManager> manager,
                                           ConnectorSignInSettings settings, std::shared_ptr<TimerSource> timers)
    : _manager(std::move(manager)), _settings(std::move(settings)),
      _timers(timers ? std::move(timers) : systemTimerSource()) {}

QCoro::Task<QString> ConnectorBrowserAuth::open(QString url) {
    // Copies: the sign-in may outlive this object.
    auto manager = _manager;
    const ConnectorSignInSettings settings = _settings;
    auto timers = _timers;
    url = url.trimmed();
    // Thrown before the registry is touched, so an unusable call leaves a pending sign-in of the
    // agent alone.
    if (url.isEmpty() || !manager || manager->isDisposed()) throw ConnectorBrowserAuthUnavailable();

    auto s = std::make_shared<SignIn>();
    s->manager = manager;
    s->agent = BrowserSessionManager::agentKey(manager->resolveTargetAgentId(QString(), QString()));
    s->linkHost = settings.linkServiceHost.isEmpty() ? hostOf(url) : settings.linkServiceHost.toLower();
    s->identityProviders = settings.identityProviders;

    Registry& r = registry();
    if (auto it = r.activeByAgent.find(s->agent); it != r.activeByAgent.end()) failCanceled(it->second);
    r.activeByAgent[s->agent] = s->done;
    r.latest = s->done;
    s->attempt = ++r.attemptByAgent[s->agent];

    QString answer;
    std::exception_ptr failure;
    try {
        answer = co_await runSignIn(s, url, timers, settings.poll, settings.limit);
    } catch (...) {
        // Kept instead of handled here, so that failure and success share one clean-up before the
        // error goes on to the caller.
        failure = std::current_exception();
    }
    failCanceled(s->done);  // a sign-in that failed on its way is no longer pending
    // The listener is gone before the panel is closed below, so that closing is not seen as the
    // user's cancel.
    cleanUp(s);
    if (failure) std::rethrow_exception(failure);

    // Success: the panel and the tabs of this sign-in go, unless a newer one began.
    if (!newerAttempt(s)) {
        manager->closeBrowserPanelForAgent(s->agent);
        // The sign-in's own tab is closed even if it was a reused one; other tabs go only if they
        // were not there at the start.
        QList<Tab> closing{s->signInTab};
        for (const Tab& tab : agentTabs(s))
            if (tab != s->signInTab && !s->existingTabs.contains(tab->tabId())) closing << tab;
        for (const Tab& tab : closing) {
            // Asked again before each close, since a newer sign-in can begin while the previous
            // close is awaited.
            if (newerAttempt(s)) break;
            try {
                co_await manager->closeTabSession(tab);
            } catch (...) {
            }
        }
    }
    co_return answer;
}

void ConnectorBrowserAuth::cancelActive(const QString& agentId) {
    Registry& r = registry();
    if (const QString id = agentId.trimmed(); !id.isEmpty()) {
        const QString key = BrowserSessionManager::agentKey(id);
        const auto it = r.activeByAgent.find(key);
        if (it == r.activeByAgent.end()) return;
        // Copied before the erase, which destroys the map's own pointer.
        const auto completion = it->second;
        r.activeByAgent.erase(it);
        failCanceled(completion);
        if (r.latest == completion) r.latest.reset();
        return;
    }
    failCanceled(r.latest);
    // The map is emptied before the loop, so code resumed by a failure can change the registry
    // without disturbing the iteration.
    const auto all = std::exchange(r.activeByAgent, {});
    for (const auto& [agent, completion] : all) failCanceled(completion);
}

QCoro::Task<QString> connectorSignIn(std::shared_ptr<BrowserSessionManager> manager, QString url,
                                     std::function<QCoro::Task<QString>(QString)> external) {
    bool useExternal = !manager;
    if (manager) {
        ConnectorBrowserAuth auth(manager);
        try {
            QString callback = co_await auth.open(url);
            co_return callback;
        } catch (const ConnectorBrowserAuthCanceled&) {
            // A cancel is final and does not lead to the external opener, unlike an unavailable
            // browser.
            throw PlatformException(QStringLiteral("CANCELED"), QStringLiteral("User canceled"));
        } catch (const ConnectorBrowserAuthUnavailable&) {
            useExternal = true;
        }
    }
    if (!useExternal || !external) throw ConnectorBrowserAuthUnavailable();
    co_return co_await external(url);
}

bool isMergeCallback(const QUrl& address) {
    // Host, path and status play no part, so an address with "status=error" is a callback as well
    // and ends the sign-in with an answer, not an exception.
    return address.scheme().toLower() == u"myapp";
}

std::optional<QString> mergeAuthCallbackFromPageText(const QString& text) {
    // Case-sensitive, and tested first: a page with both "All done!" and "CSRF" counts as success.
    if (text.contains(u"All done!")) return QStringLiteral("myapp://merge?status=success");
    if (text.contains(u"Authentication error") || text.contains(u"CSRF"))
        return QStringLiteral("myapp://merge?status=error");
    return std::nullopt;
}

bool isIdentityProviderHost(const QString& host, const QStringList& providers) {
    const QString h = host.trimmed().toLower();
    if (h.isEmpty()) return false;
    for (const QString& p : providers) {
        const QString domain = p.trimmed().toLower();
        // The added dot keeps whole labels: "login.okta.com" lies under "okta.com", "notokta.com"
        // does not.
        if (!domain.isEmpty() && (h == domain || h.endsWith(u'.' + domain))) return true;
    }
    return false;
}

bool sameDocument(const QString& a, const QString& b) {
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x == y) return true;
    const QUrl u(x, QUrl::StrictMode);
    const QUrl v(y, QUrl::StrictMode);
    if (!u.isValid() || !v.isValid()) return false;
    // The fragment is left out, so a jump within a page is no new document. Ports are compared as
    // written: an address with ":443" differs from one without a port.
    return u.scheme().toLower() == v.scheme().toLower() && u.host().toLower() == v.host().toLower() &&
           u.port() == v.port() && documentPath(u) == documentPath(v) && u.query() == v.query();
}

}  // namespace tovik::rovivod_ai
