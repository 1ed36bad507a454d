// The native side of the "kiv_webview" channel inside this process: one QWebEnginePage and view
// per browser id over the agent's own profile, answering the application's calls and reporting
// page events back. The views are found by texture id (the pane embeds them); input, IME and
// drops are the views' own, so the input calls of the channel are accepted and ignored.
#pragma once

#include "kiv_webview/native/browser_profiles.h"

#include "platform/async/lifetime_guard.h"
#include "platform/channels/method_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <set>

class QTemporaryDir;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWebEngineView;
class QAuthenticator;

namespace tovik::kiv_webview {

class AgentWebPage;

class NativeBrowserHost : public QObject {
  public:
    // Answers the channel on `hostSide` until destroyed. `profilesRoot` as for BrowserProfiles.
    explicit NativeBrowserHost(BinaryMessenger* hostSide, QString profilesRoot = {},
                               QObject* parent = nullptr);
    ~NativeBrowserHost() override;

    // The process's native side on browserMessenger(); later calls return the same one.
    static NativeBrowserHost* install();

    QWebEngineView* viewForTexture(qint64 textureId) const;
    QWebEngineView* viewForBrowser(qint64 browserId) const;
    AgentWebPage* pageForBrowser(qint64 browserId) const;
    int browserCount() const { return int(_browsers.size()); }
    // Sign-in challenges whose nested wait is running now.
    int waitingChallenges() const { return _authWaits; }
    // Removes the download staging folders of earlier runs that ended without removing theirs
    // (only ours: our name, our user, a process that is gone). Runs when a host is made.
    static void sweepEarlierStaging();

  private:
    struct Browser;
    struct AuthWait;
    QCoro::Task<QVariant> handle(MethodCall call);
    Browser* browser(const QVariant& id) const;
    Browser* liveBrowser(qint64 id) const;
    Browser* createBrowser(const QString& agentId, qint64 openerId);
    void closeBrowser(qint64 id, bool tellApplication);
    void send(const QString& method, QVariantMap args);
    void authenticate(Browser* b, const QUrl& url, QAuthenticator* auth, bool proxy,
                      const QString& proxyHost);
    void recordDialog(Browser* b, const QString& message);
    void stageDownload(QWebEngineDownloadRequest* item, const QWebEngineProfile* profile);
    // Removes what a browser staged and nobody took (its tab closed, its download window closed,
    // or the application ends); downloads still running are cancelled.
    void dropStaged(std::optional<qint64> browserId);
    // Every browser closed, then the profiles they used: as the application ends, before Qt
    // WebEngine's own end, which finds any page still open and then leaves Chromium's processes.
    void closeAll();

    MethodChannel _channel;
    BrowserProfiles _profiles;
    std::map<qint64, std::unique_ptr<Browser>> _browsers;
    std::map<qint64, AuthWait*> _authWaitsById;
    qint64 _nextBrowser = 1;
    qint64 _nextChallenge = 1;
    int _authWaits = 0;
    // Downloads pages started: staged in a private folder, finished ones kept per browser until
    // the driver takes them.
    std::unique_ptr<QTemporaryDir> _staging;
    std::map<qint64, QVariantList> _finishedDownloads;
    std::map<qint64, int> _pendingDownloads;
    struct Staged {
        qint64 browserId = 0;
        qint64 bytes = 0;
        QPointer<QWebEngineDownloadRequest> item;
    };
    std::map<QString, Staged> _staged;  // by path: running and finished files not yet taken
    qint64 _nextDownload = 1;
    // A page starts a download only while the driver's own click waits for one: until then,
    // by browser (steady clock, ms).
    std::map<qint64, qint64> _downloadsAllowedUntil;
    std::set<QString> _refusedDownloadsLogged;  // by profile
    LifetimeGuard _lifetime;
};

}  // namespace tovik::kiv_webview
