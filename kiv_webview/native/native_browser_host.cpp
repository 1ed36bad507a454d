#include "kiv_webview/native/native_browser_host.h"

#include "kiv_webview/native/agent_web_page.h"
#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/browser_messenger.h"
#include "kiv_webview/src/channel_values.h"
#include "kiv_webview/src/limits.h"
#include "kiv_webview/src/navigation_policy.h"
#include "kiv_webview/src/webview_manager.h"

#include "platform/json/json.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QAuthenticator>
#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tovik::kiv_webview {

namespace {
// Popups one browser may have open at once; a page that opens windows in a loop gets no more.
constexpr int kPopupsPerOpener = 8;
// How long a sign-in challenge holds its request open on this side at most.
constexpr int kAuthWaitMs = 120000;

QString jsString(const QString& text) {
    return tovik::json::toQString(tovik::json::dump(tovik::Json(tovik::json::toStdString(text))));
}

// Two spellings of one address ("http://a.test#x" is "http://a.test/#x").
bool sameAddress(QUrl a, QUrl b) {
    for (QUrl* u : {&a, &b})
        if (u->path().isEmpty() && !u->host().isEmpty()) u->setPath(QStringLiteral("/"));
    return a.adjusted(QUrl::NormalizePathSegments) == b.adjusted(QUrl::NormalizePathSegments);
}

// One colour all over, sampled on a grid: what a view shows before its first painted frame.
bool isUniform(const QImage& image) {
    if (image.isNull()) return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += std::max(1, image.height() / 40))
        for (int x = 0; x < image.width(); x += std::max(1, image.width() / 40))
            if (image.pixel(x, y) != first) return false;
    return true;
}
}  // namespace

struct NativeBrowserHost::Browser {
    qint64 id = 0;
    qint64 texture = 0;
    qint64 opener = -1;
    QString agent;
    std::unique_ptr<QWebEngineView> view;
    AgentWebPage* page = nullptr;  // owned by the view
    bool keyboardSuspended = false;
    // The loads the application asked for so far. Every load event carries the count as it was
    // when the event happened, so that the application tells the events of its latest request
    // from those of an earlier document however late it hears them (a request made while the
    // page still loads may get no start of its own: Qt reports one load for both).
    qint64 loadRequests = 0;
    // Whether the latest request may end without a load: a move within the document (a #fragment
    // of the page shown, a history step between entries of one document) changes the address and
    // starts no load. An address change heard while no load has started since the request and none
    // is under way (a load under way ends it as before) is marked as that request's, for a load
    // request only at the address it asked for, for a history step at any. The engine may also
    // report a coming load's address before its start: the application asks the page which it was.
    bool mayStayInDocument = false;
    QUrl requestedUrl;
    bool loading = false;
};

struct NativeBrowserHost::AuthWait {
    QEventLoop loop;
    bool answered = false;
    bool accepted = false;
    QString user;
    QString password;
    qint64 browserId = 0;
};

NativeBrowserHost::NativeBrowserHost(BinaryMessenger* hostSide, QString profilesRoot, QObject* parent)
    : QObject(parent),
      _channel(QString::fromLatin1(kChannelName), hostSide),
      _profiles(std::move(profilesRoot)) {
    _channel.setMethodCallHandler([this](MethodCall call) { return handle(std::move(call)); });
    _profiles.onDownload = [this](QWebEngineDownloadRequest* item, QWebEngineProfile* profile) {
        stageDownload(item, profile);
    };
    sweepEarlierStaging();
    // The host lives as long as the process; its pages, profiles and staging folder go when the
    // application ends.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { closeAll(); });
}

namespace {

const QString kStagingPrefix = QStringLiteral("tovik-downloads-");

}  // namespace

void NativeBrowserHost::sweepEarlierStaging() {
    // Only folders of our own name and owner whose process is gone.
    const QDir temp(QDir::tempPath());
    for (const QFileInfo& fi :
         temp.entryInfoList({kStagingPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isSymLink() || fi.ownerId() != ::getuid()) continue;
        const QString rest = fi.fileName().mid(kStagingPrefix.size());
        bool ok = false;
        const qint64 pid = rest.section(u'-', 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;
        QDir(fi.absoluteFilePath()).removeRecursively();
    }
}

void NativeBrowserHost::dropStaged(std::optional<qint64> browserId) {
    for (auto it = _staged.begin(); it != _staged.end();) {
        if (!browserId || it->second.browserId == *browserId) {
            const QPointer<QWebEngineDownloadRequest> item = it->second.item;
            const QString path = it->first;
            it = _staged.erase(it);
            if (item && !item->isFinished()) item->cancel();
            QFile::remove(path);
        } else {
            ++it;
        }
    }
    if (browserId) {
        _finishedDownloads.erase(*browserId);
        _downloadsAllowedUntil.erase(*browserId);
        return;
    }
    _finishedDownloads.clear();
    _staging.reset();
}

void NativeBrowserHost::stageDownload(QWebEngineDownloadRequest* item, const QWebEngineProfile* profile) {
    // The request's page is not asked: Qt WebEngine 6.4 crashes in page() when Chromium has no web
    // contents for the download (its page closed, or even a live page's own burst of downloads). A
    // download belongs to the one browser of its profile whose driver's click waits for one; a
    // page that starts downloads by itself (on load, from a timer) stages nothing, and with two
    // such clicks at once its owner cannot be told, so it is refused too.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Browser* owner = nullptr;
    int waiting = 0;
    for (const auto& [id, b] : _browsers) {
        if (!b->page || b->page->profile() != profile) continue;
        if (const auto open = _downloadsAllowedUntil.find(id);
            open != _downloadsAllowedUntil.end() && now <= open->second) {
            owner = b.get();
            ++waiting;
        }
    }
    if (waiting != 1) {
        if (_refusedDownloadsLogged.insert(profile->storageName()).second)
            qInfo().noquote() << "[NativeBrowserHost] Page downloads nobody asked for are refused on"
                              << item->url().host();
        item->cancel();
        return;
    }
    const qint64 browserId = owner->id;
    // Bounded per browser and in all, by count and by bytes: past a bound nothing is staged.
    int waitingHere = 0;
    qint64 bytesHere = 0, bytesAll = 0;
    for (const auto& [path, staged] : _staged) {
        bytesAll += staged.bytes;
        if (staged.browserId == browserId) {
            ++waitingHere;
            bytesHere += staged.bytes;
        }
    }
    if (waitingHere >= limits::kDownloadsWaitingPerBrowser ||
        int(_staged.size()) >= limits::kDownloadsWaitingTotal ||
        bytesHere >= limits::kDownloadStagedBytesPerBrowser ||
        bytesAll >= limits::kDownloadStagedBytesTotal) {
        item->cancel();
        return;
    }
    if (!_staging) {
        _staging = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + kStagingPrefix +
                                                   QString::number(QCoreApplication::applicationPid()) +
                                                   QStringLiteral("-XXXXXX"));
        QFile::setPermissions(_staging->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (!_staging->isValid()) {
        item->cancel();
        return;
    }
    const QString name = QStringLiteral("dl-%1").arg(_nextDownload++);
    item->setDownloadDirectory(_staging->path());
    item->setDownloadFileName(name);
    ++_pendingDownloads[browserId];
    const QString stagedPath = _staging->path() + u'/' + name;
    _staged[stagedPath] = Staged{browserId, 0, item};
    auto tooLarge = std::make_shared<bool>(false);
    connect(
        item, &QWebEngineDownloadRequest::receivedBytesChanged, this,
        [this, item, tooLarge, stagedPath, browserId] {
            const auto it = _staged.find(stagedPath);
            if (it != _staged.end()) it->second.bytes = item->receivedBytes();
            qint64 here = 0, all = 0;
            for (const auto& [path, staged] : _staged) {
                all += staged.bytes;
                if (staged.browserId == browserId) here += staged.bytes;
            }
            if ((item->receivedBytes() > limits::kDownloadMaxBytes ||
                 here > limits::kDownloadStagedBytesPerBrowser || all > limits::kDownloadStagedBytesTotal) &&
                !*tooLarge) {
                *tooLarge = true;
                item->cancel();
            }
        });
    connect(item, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, item, browserId, tooLarge] {
        if (!item->isFinished()) return;
        _pendingDownloads[browserId] = std::max(0, _pendingDownloads[browserId] - 1);
        const QString path = item->downloadDirectory() + u'/' + item->downloadFileName();
        QVariantMap record{{"fileName", item->suggestedFileName()},
                           {"mimeType", item->mimeType()},
                           {"url", item->url().toString()}};
        if (item->state() == QWebEngineDownloadRequest::DownloadCompleted && _staged.count(path)) {
            record.insert("path", path);
        } else {
            _staged.erase(path);
            QFile::remove(path);
            record.insert("error", *tooLarge
                                       ? QStringLiteral("Downloaded file is too large to save.")
                                       : QStringLiteral("Download failed: ") + item->interruptReasonString());
        }
        _finishedDownloads[browserId].append(record);
    });
    item->accept();
}

NativeBrowserHost::~NativeBrowserHost() {
    _lifetime.end();
    _channel.setMethodCallHandler(nullptr);
    closeAll();
}

void NativeBrowserHost::closeAll() {
    for (auto& [id, wait] : _authWaitsById) wait->loop.quit();
    // Pages go before the profiles they use.
    _browsers.clear();
    dropStaged(std::nullopt);
    _profiles.closeAll();
}

NativeBrowserHost* NativeBrowserHost::install() {
    static NativeBrowserHost* host = nullptr;
    if (!host) host = new NativeBrowserHost(browserMessenger().hostSide());
    return host;
}

QWebEngineView* NativeBrowserHost::viewForTexture(qint64 textureId) const {
    for (const auto& [id, b] : _browsers)
        if (b->texture == textureId) return b->view.get();
    return nullptr;
}

QWebEngineView* NativeBrowserHost::viewForBrowser(qint64 browserId) const {
    const auto it = _browsers.find(browserId);
    return it == _browsers.end() ? nullptr : it->second->view.get();
}

AgentWebPage* NativeBrowserHost::pageForBrowser(qint64 browserId) const {
    const auto it = _browsers.find(browserId);
    return it == _browsers.end() ? nullptr : it->second->page;
}

NativeBrowserHost::Browser* NativeBrowserHost::browser(const QVariant& id) const {
    const auto value = channelInt(id);
    return value ? liveBrowser(*value) : nullptr;
}

NativeBrowserHost::Browser* NativeBrowserHost::liveBrowser(qint64 id) const {
    const auto it = _browsers.find(id);
    return it == _browsers.end() ? nullptr : it->second.get();
}

void NativeBrowserHost::send(const QString& method, QVariantMap args) {
    runDetached(
        [](MethodChannel channel, QString m, QVariantMap a) -> QCoro::Task<void> {
            co_await channel.invokeMethod(m, a);
        }(_channel, method, std::move(args)),
        "native event");
}

NativeBrowserHost::Browser* NativeBrowserHost::createBrowser(const QString& agentId, qint64 openerId) {
    auto b = std::make_unique<Browser>();
    b->id = _nextBrowser++;
    b->texture = 1000 + b->id;
    b->opener = openerId;
    b->agent = agentId;
    b->view = std::make_unique<QWebEngineView>();
    Browser* raw = b.get();
    const qint64 id = raw->id;
    AgentWebPage::Hooks hooks;
    hooks.onAppCallback = [this, id](const QUrl& url) {
        // Observers hear the callback address; the page itself never loads it.
        send(QStringLiteral("urlChanged"), {{"browserId", id}, {"url", url.toString()}});
    };
    // The page outlives its browser until the view's deferred delete: what its hooks and signals
    // reach is looked up by id, and a closed browser's hears nothing more.
    hooks.onCreateWindow = [this, id]() -> QWebEnginePage* {
        Browser* opener = liveBrowser(id);
        if (!opener) return nullptr;
        int open = 0;
        for (const auto& [other, b] : _browsers)
            if (b->opener == opener->id) ++open;
        if (open >= kPopupsPerOpener) return nullptr;
        Browser* popup = createBrowser(opener->agent, opener->id);
        // The page's opening of the window is the popup's first load; its events count from it, as
        // a created browser's count from its creation (0 would read as a side that does not count).
        ++popup->loadRequests;
        send(QStringLiteral("popupCreated"), {{"openerId", opener->id},
                                              {"browserId", popup->id},
                                              {"textureId", popup->texture},
                                              {"url", QString()}});
        return popup->page;
    };
    hooks.onDialog = [this, id](const QString&, const QString& message) {
        if (Browser* b = liveBrowser(id)) recordDialog(b, message);
    };
    hooks.onConsole = [this, id](int level, const QString& message, int line, const QString& source) {
        send(QStringLiteral("onConsoleMessage"),
             {{"browserId", id}, {"level", level}, {"message", message}, {"source", source}, {"line", line}});
    };
    auto* page = new AgentWebPage(_profiles.profileFor(agentId), std::move(hooks), raw->view.get());
    raw->page = page;
    raw->view->setPage(page);
    raw->view->resize(1280, 800);

    connect(page, &QWebEnginePage::loadingChanged, this, [this, id](const QWebEngineLoadingInfo& info) {
        Browser* b = liveBrowser(id);
        if (!b) return;
        const QString url = info.url().toString();
        const qint64 load = b->loadRequests;
        b->loading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                b->mayStayInDocument = false;
                send(QStringLiteral("onLoadStart"), {{"browserId", id}, {"urlId", url}, {"loadRequest", load}});
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                send(QStringLiteral("onLoadEnd"),
                     {{"browserId", id}, {"urlId", url}, {"loadRequest", load}, {"httpStatus", 200}});
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                    // The server answered; its page shows, with its status.
                    send(QStringLiteral("onLoadEnd"),
                         {{"browserId", id}, {"urlId", url}, {"loadRequest", load}, {"httpStatus", info.errorCode()}});
                } else {
                    send(QStringLiteral("onLoadError"), {{"browserId", id},
                                                         {"loadRequest", load},
                                                         {"errorCode", info.errorCode()},
                                                         {"errorText", info.errorString()},
                                                         {"failedUrl", url}});
                }
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                send(QStringLiteral("onLoadEnd"),
                     {{"browserId", id}, {"urlId", url}, {"loadRequest", load}, {"httpStatus", 0}});
                break;
        }
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this, id](const QUrl& url) {
        QVariantMap args{{"browserId", id}, {"url", url.toString()}};
        Browser* b = liveBrowser(id);
        if (b && b->mayStayInDocument && !b->loading &&
            (b->requestedUrl.isEmpty() || sameAddress(b->requestedUrl, url))) {
            b->mayStayInDocument = false;
            args.insert(QStringLiteral("loadRequest"), b->loadRequests);
            args.insert(QStringLiteral("withinDocument"), true);
        }
        send(QStringLiteral("urlChanged"), args);
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this, id](const QString& title) {
        send(QStringLiteral("titleChanged"), {{"browserId", id}, {"title", title.left(4096)}});
    });
    connect(page, &QWebEnginePage::authenticationRequired, this,
            [this, id](const QUrl& url, QAuthenticator* auth) {
                if (Browser* b = liveBrowser(id)) authenticate(b, url, auth, false, {});
            });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this, id](const QUrl& url, QAuthenticator* auth, const QString& proxyHost) {
                if (Browser* b = liveBrowser(id)) authenticate(b, url, auth, true, proxyHost);
            });
    connect(page, &QWebEnginePage::windowCloseRequested, this,
            [this, id] { QTimer::singleShot(0, this, [this, id] { closeBrowser(id, true); }); });
    _browsers.emplace(raw->id, std::move(b));
    return raw;
}

void NativeBrowserHost::closeBrowser(qint64 id, bool tellApplication) {
    auto it = _browsers.find(id);
    if (it == _browsers.end()) return;
    for (auto& [challenge, wait] : _authWaitsById)
        if (wait->browserId == id) wait->loop.quit();
    std::unique_ptr<Browser> gone = std::move(it->second);
    _browsers.erase(it);
    gone->view.release()->deleteLater();
    // What the tab staged and nobody took goes with it.
    dropStaged(id);
    if (tellApplication) send(QStringLiteral("browserClosed"), {{"browserId", id}});
}

void NativeBrowserHost::recordDialog(Browser* b, const QString& message) {
    // What the page said goes to the bridge in the application's world; nothing shows.
    b->page->runJavaScript(
        QStringLiteral("if (window.__rovivodAiNet) window.__rovivodAiNet.lastDialogMessage = ") +
            jsString(message) + QLatin1Char(';'),
        QWebEngineScript::ApplicationWorld);
}

void NativeBrowserHost::authenticate(Browser* b, const QUrl& url, QAuthenticator* auth, bool proxy,
                                     const QString& proxyHost) {
    // Each wait is a nested event loop; the application refuses floods, and this bound keeps the
    // nesting shallow even if it did not.
    if (_authWaits >= limits::kAuthPendingTotal) {
        *auth = QAuthenticator();
        return;
    }
    const qint64 challenge = _nextChallenge++;
    const qint64 browserId = b->id;
    AuthWait wait;
    wait.browserId = browserId;
    _authWaitsById[challenge] = &wait;
    ++_authWaits;
    const QString host = proxy ? proxyHost : url.host();
    const int defaultPort = url.scheme() == QLatin1String("http") ? 80 : 443;
    QString origin = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() > 0) origin += QLatin1Char(':') + QString::number(url.port());
    send(QStringLiteral("onHttpAuth"), {{"challengeId", challenge},
                                        {"browserId", browserId},
                                        {"isProxy", proxy},
                                        {"host", host},
                                        {"port", url.port(defaultPort)},
                                        {"realm", auth->realm()},
                                        {"scheme", QString()},
                                        {"origin", origin}});
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &wait.loop, &QEventLoop::quit);
    limit.start(kAuthWaitMs);
    const auto alive = _lifetime.token();
    wait.loop.exec();
    if (!alive) {
        *auth = QAuthenticator();
        return;
    }
    --_authWaits;
    _authWaitsById.erase(challenge);
    if (wait.answered && wait.accepted && _browsers.count(browserId)) {
        auth->setUser(wait.user);
        auth->setPassword(wait.password);
    } else {
        *auth = QAuthenticator();
    }
}

QCoro::Task<QVariant> NativeBrowserHost::handle(MethodCall call) {
    const QString& m = call.method;
    const QVariantList args = call.arguments.toList();
    const QVariant first = args.isEmpty() ? call.arguments : args.value(0);

    if (m == QLatin1String("init")) co_return QVariant();
    if (m == QLatin1String("hasNativeKeySupport")) co_return QVariant(true);
    if (m == QLatin1String("create")) {
        const bool pair = call.arguments.typeId() == QMetaType::QVariantList;
        const QString url = pair ? args.value(0).toString() : call.arguments.toString();
        const QString agent = pair ? args.value(1).toString() : QString();
        Browser* b = createBrowser(agent, -1);
        ++b->loadRequests;
        // A start address outside the allowlist opens a blank page instead.
        b->page->load(navigationVerdict(url) == NavigationVerdict::allow
                          ? QUrl(url)
                          : QUrl(QStringLiteral("about:blank")));
        co_return QVariantList{b->id, b->texture};
    }
    if (m == QLatin1String("httpAuthResponse")) {
        const auto id = channelInt(args.value(0));
        if (id)
            if (auto it = _authWaitsById.find(*id); it != _authWaitsById.end()) {
                AuthWait* wait = it->second;
                wait->answered = true;
                wait->accepted = args.value(1).toBool();
                wait->user = args.value(2).toString();
                wait->password = args.value(3).toString();
                wait->loop.quit();
            }
        co_return QVariant();
    }
    // Cookies are a live browser's own profile's: without one there is no profile, never all of them.
    if (m == QLatin1String("visitAllCookies")) {
        const Browser* b = browser(call.arguments);
        co_return b ? QVariant(_profiles.cookies(b->agent)) : QVariant(QVariantMap());
    }
    if (m == QLatin1String("visitCookieRecords")) {
        const Browser* b = browser(call.arguments);
        co_return b ? QVariant(_profiles.cookieRecords(b->agent)) : QVariant(QVariantList());
    }
    if (m == QLatin1String("deleteCookie")) {
        const Browser* b = args.size() > 2 ? browser(args.value(2)) : nullptr;
        if (b) _profiles.deleteCookie(b->agent, args.value(0).toString(), args.value(1).toString());
        co_return QVariant();
    }
    if (m == QLatin1String("setBrowserKeyboardSuspended")) co_return QVariant();
    // [browser, ms]: the driver's click may start a download for the next ms; 0 closes the window
    // and drops whatever the page started in it that was not taken.
    if (m == QLatin1String("allowDownloads")) {
        const Browser* b = browser(first);
        if (!b) co_return QVariant(false);
        const qint64 ms = std::clamp<qint64>(args.value(1).toLongLong(), 0, 60000);
        if (ms > 0) {
            _downloadsAllowedUntil[b->id] = QDateTime::currentMSecsSinceEpoch() + ms;
        } else {
            dropStaged(b->id);
        }
        co_return QVariant(true);
    }
    if (m == QLatin1String("takeDownloads")) {
        const Browser* b = browser(call.arguments);
        if (!b) co_return QVariantMap{{"items", QVariantList()}, {"pending", 0}};
        QVariantList items = std::exchange(_finishedDownloads[b->id], QVariantList());
        // Taken: the driver stores or drops each file now; it no longer counts against the bounds.
        for (const QVariant& item : items) _staged.erase(item.toMap().value("path").toString());
        co_return QVariantMap{{"items", items}, {"pending", _pendingDownloads[b->id]}};
    }

    Browser* b = browser(first);
    if (!b) co_return QVariant();
    const qint64 id = b->id;
    if (m == QLatin1String("loadUrl")) {
        const QString url = args.value(1).toString();
        if (navigationVerdict(url) != NavigationVerdict::allow) co_return QVariant(0);
        const qint64 request = ++b->loadRequests;
        b->mayStayInDocument = true;
        b->requestedUrl = QUrl(url);
        b->page->load(QUrl(url));
        co_return QVariantMap{{"loadRequest", request}};
    }
    // Counted like a load request and answered with the number its events carry.
    if (m == QLatin1String("goBack") || m == QLatin1String("goForward") || m == QLatin1String("reload")) {
        const qint64 request = ++b->loadRequests;
        QWebEngineHistory* history = b->page->history();
        b->mayStayInDocument = m == QLatin1String("goBack")      ? history->canGoBack()
                               : m == QLatin1String("goForward") ? history->canGoForward()
                                                                 : false;
        b->requestedUrl = QUrl();
        b->page->triggerAction(m == QLatin1String("goBack")      ? QWebEnginePage::Back
                               : m == QLatin1String("goForward") ? QWebEnginePage::Forward
                                                                 : QWebEnginePage::Reload);
        co_return QVariantMap{{"loadRequest", request}};
    }
    if (m == QLatin1String("executeJavaScript") || m == QLatin1String("evaluateJavascript")) {
        const bool wantsValue = m == QLatin1String("evaluateJavascript");
        auto answer = std::make_shared<Completer<QVariant>>();
        QPointer<QWebEnginePage> page = b->page;
        const auto done =
            connect(page, &QObject::destroyed, this, [answer] { answer->complete(QVariant()); });
        page->runJavaScript(args.value(1).toString(), QWebEngineScript::ApplicationWorld,
                            [answer](const QVariant& v) { answer->complete(v); });
        QVariant value = co_await answer->future();
        disconnect(done);
        if (!wantsValue) co_return QVariant();
        if (value.typeId() == QMetaType::QString && value.toString().size() > limits::kScriptAnswerChars)
            throw PlatformException(QStringLiteral("too_large"),
                                    QStringLiteral("The page's answer is too large."));
        try {
            co_return toChannelValue(value);
        } catch (const std::invalid_argument&) {
            co_return QVariant();
        }
    }
    if (m == QLatin1String("setSize")) {
        const int w = clampInt(1, qint64(args.value(2).toDouble()), 8192);
        const int h = clampInt(1, qint64(args.value(3).toDouble()), 8192);
        b->view->resize(w, h);
    }
    if (m == QLatin1String("setViewOrigin") && b->view->parentWidget()) {
        b->view->move(args.value(1).toInt(), args.value(2).toInt());
    }
    // A view with no pane around it stays hidden: showing it would open a window of its own.
    if (m == QLatin1String("setHidden") && b->view->parentWidget())
        b->view->setVisible(!args.value(1).toBool());
    if (m == QLatin1String("invalidate")) b->view->update();
    if (m == QLatin1String("setClientFocus")) {
        const bool focused = args.value(1).toBool();
        b->page->setUserControl(focused);
        if (focused) b->view->setFocus();
    }
    if (m == QLatin1String("closePopups")) {
        QList<qint64> popups;
        for (const auto& [other, browser] : _browsers)
            if (browser->opener == id) popups.append(other);
        for (qint64 p : popups) closeBrowser(p, true);
    }
    if (m == QLatin1String("close")) closeBrowser(id, false);
    if (m == QLatin1String("captureScreenshot")) {
        QPointer<QWebEngineView> view = b->view.get();
        // A view no pane shows has never been painted: it is shown off screen from its first
        // capture on (a pane that takes it shows it on screen again), and Chromium paints a view
        // that just became visible only on one of its next frames.
        const bool offscreen = !view->parentWidget() && !view->isVisible();
        if (offscreen) {
            view->setAttribute(Qt::WA_DontShowOnScreen, true);
            view->show();
            co_await sleepFor(systemTimerSource(), std::chrono::milliseconds(200));
            if (!view) co_return QVariant();
        }
        QPixmap shot = view->grab();
        for (int i = 0; offscreen && i < 40 && view && isUniform(shot.toImage()); ++i) {
            co_await sleepFor(systemTimerSource(), std::chrono::milliseconds(50));
            if (view) shot = view->grab();
        }
        if (shot.isNull()) co_return QVariant();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        shot.save(&buffer, "PNG");
        co_return QVariant(QString::fromLatin1(png.toBase64()));
    }
    if (m == QLatin1String("printToPdf")) {
        auto answer = std::make_shared<Completer<QByteArray>>();
        QPointer<QWebEnginePage> page = b->page;
        const auto gone =
            connect(page, &QObject::destroyed, this, [answer] { answer->complete(QByteArray()); });
        page->printToPdf([answer](const QByteArray& pdf) { answer->complete(pdf); },
                         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        const QByteArray pdf = co_await answer->future();
        disconnect(gone);
        if (pdf.isEmpty()) co_return QVariant();
        co_return QVariant(QString::fromLatin1(pdf.toBase64()));
    }
    if (m == QLatin1String("setFileUploadPaths")) {
        QStringList paths;
        for (const auto& p : args.value(1).toList()) paths.append(p.toString());
        b->page->armUploadPaths(paths);
        co_return QVariant(true);
    }
    // setJavaScriptChannels: no page reaches the application, so no channel object is installed.
    // Input, IME, focus of nodes and drops are the view's own.
    co_return QVariant();
}

}  // namespace tovik::kiv_webview
