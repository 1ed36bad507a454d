#include "kiv_webview/native/browser_profiles.h"

#include "kiv_webview/src/bridge/page_bridge_scripts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace tovik::kiv_webview {

void registerCallbackScheme() {
    if (QWebEngineUrlScheme::schemeByName("myapp").name() == "myapp") return;
    QWebEngineUrlScheme callback("myapp");
    callback.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(callback);
}

namespace {
// Answers every load of the application's callback scheme with a refusal: installing it makes
// Chromium treat the scheme as its own, so that navigations to it meet the page's check instead
// of being handed to the system.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};
}  // namespace

struct BrowserProfiles::Entry {
    // domain -> (name, path) -> cookie: paths keep two cookies of one name apart. Declared first so
    // it outlives the profile, whose cookie store still reports while it goes.
    std::map<QString, std::map<std::pair<QString, QString>, QNetworkCookie>> cookies;
    std::unique_ptr<QWebEngineProfile> profile;
};

BrowserProfiles::BrowserProfiles(QString root, QObject* parent) : QObject(parent), _root(std::move(root)) {
    if (_root.isEmpty())
        _root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                QStringLiteral("/rovivod_ai_browser/profiles");
}

BrowserProfiles::~BrowserProfiles() {
    closeAll();
}

void BrowserProfiles::closeAll() {
    // The mirrors go with the profiles: nothing the stores report after this reaches them.
    for (const auto& [name, entry] : _profiles)
        if (entry->profile) QObject::disconnect(entry->profile->cookieStore(), nullptr, this, nullptr);
    _profiles.clear();
}

QString BrowserProfiles::folderName(const QString& agentId) {
    const QString agent = agentId.trimmed().isEmpty() ? QStringLiteral("default") : agentId.trimmed();
    return QString::fromLatin1(
        QCryptographicHash::hash(agent.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

namespace {
void makePrivateFolder(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void lockDown(QWebEngineSettings* s) {
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

// Where Qt puts a named profile's folder (<data>/QtWebEngine/<name>).
QString qtProfilesFolder() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.") + QCoreApplication::applicationName();
    return data + QStringLiteral("/QtWebEngine");
}

// Qt writes a named profile's preferences into its own folder while it makes the profile, before a
// storage path can be set, and they would stay there when the agent's folder goes. A name that is
// the (absolute) storage folder relative to Qt's puts them, and everything else, in the agent's.
QString storageNameFor(const QString& storage) {
    return QDir(qtProfilesFolder()).relativeFilePath(storage);
}

// The preferences that profiles named "agent-<folder>" left in Qt's folder.
void dropEarlierPreferences(const QString& name) {
    QDir earlier(qtProfilesFolder() + QStringLiteral("/agent-") + name);
    if (!earlier.exists()) return;
    const QStringList left = earlier.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (left == QStringList{QStringLiteral("user_prefs.json")}) earlier.removeRecursively();
}
}  // namespace

QWebEngineProfile* BrowserProfiles::profileFor(const QString& agentId) {
    const QString name = folderName(agentId);
    if (auto it = _profiles.find(name); it != _profiles.end()) return it->second->profile.get();
    const QString folder = _root + QLatin1Char('/') + name;
    makePrivateFolder(_root);
    makePrivateFolder(folder);
    const QString storage = QFileInfo(folder + QStringLiteral("/storage")).absoluteFilePath();
    makePrivateFolder(storage);
    dropEarlierPreferences(name);
    auto entry = std::make_unique<Entry>();
    entry->profile = std::make_unique<QWebEngineProfile>(storageNameFor(storage));
    QWebEngineProfile* profile = entry->profile.get();
    if (QDir::cleanPath(profile->persistentStoragePath()) != storage)
        profile->setPersistentStoragePath(storage);
    profile->setCachePath(folder + QStringLiteral("/cache"));
    profile->setDownloadPath(folder + QStringLiteral("/downloads"));
    lockDown(profile->settings());
    // Nothing a page downloads is written where the page says: the host stages it privately.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [this, profile](QWebEngineDownloadRequest* item) {
                         if (onDownload)
                             onDownload(item, profile);
                         else
                             item->cancel();
                     });

    QWebEngineScript tracker;
    tracker.setName(QStringLiteral("rovivod-net-tracker"));
    tracker.setSourceCode(pageNetTrackerScript());
    tracker.setWorldId(QWebEngineScript::MainWorld);
    tracker.setInjectionPoint(QWebEngineScript::DocumentCreation);
    tracker.setRunsOnSubFrames(false);
    profile->scripts()->insert(tracker);
    // The bridge is in every document from its start, in the application's own world, so that the
    // tracker's first reports already find it; the copies the tab sends later find it installed.
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("rovivod-bridge"));
    bridge.setSourceCode(pageBridgeScript());
    bridge.setWorldId(QWebEngineScript::ApplicationWorld);
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setRunsOnSubFrames(false);
    profile->scripts()->insert(bridge);

    Entry* raw = entry.get();
    auto* store = profile->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, this, [raw](const QNetworkCookie& c) {
        raw->cookies[c.domain()][{QString::fromUtf8(c.name()), c.path()}] = c;
    });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, this, [raw](const QNetworkCookie& c) {
        auto it = raw->cookies.find(c.domain());
        if (it == raw->cookies.end()) return;
        it->second.erase({QString::fromUtf8(c.name()), c.path()});
        if (it->second.empty()) raw->cookies.erase(it);
    });
    store->loadAllCookies();
    if (QWebEngineUrlScheme::schemeByName("myapp").name() == "myapp")
        profile->installUrlSchemeHandler("myapp", new RefusingSchemeHandler(profile));
    _profiles.emplace(name, std::move(entry));
    return profile;
}

QMap<QString, QVariant> BrowserProfiles::cookies(const QString& agentId) const {
    QMap<QString, QVariant> out;
    for (const auto& [name, entry] : _profiles) {
        if (!agentId.isNull() && name != folderName(agentId)) continue;
        for (const auto& [domain, jar] : entry->cookies) {
            QVariantMap values = out.value(domain).toMap();
            for (const auto& [key, cookie] : jar) values.insert(key.first, QString::fromUtf8(cookie.value()));
            out.insert(domain, values);
        }
    }
    return out;
}

QVariantList BrowserProfiles::cookieRecords(const QString& agentId) const {
    QVariantList out;
    for (const auto& [name, entry] : _profiles) {
        if (!agentId.isNull() && name != folderName(agentId)) continue;
        for (const auto& [domain, jar] : entry->cookies)
            for (const auto& [key, c] : jar)
                out.append(QVariantMap{
                    {"name", key.first},
                    {"value", QString::fromUtf8(c.value())},
                    {"domain", c.domain()},
                    {"path", c.path()},
                    {"secure", c.isSecure()},
                    {"httpOnly", c.isHttpOnly()},
                    {"expires",
                     c.isSessionCookie() ? QVariant() : QVariant(c.expirationDate().toMSecsSinceEpoch())}});
    }
    return out;
}

void BrowserProfiles::deleteCookie(const QString& agentId, const QString& domain, const QString& name) {
    for (const auto& [folder, entry] : _profiles) {
        if (!agentId.isNull() && folder != folderName(agentId)) continue;
        const auto it = entry->cookies.find(domain);
        if (it == entry->cookies.end()) continue;
        QList<QNetworkCookie> doomed;
        for (const auto& [key, cookie] : it->second)
            if (key.first == name) doomed.append(cookie);
        for (const QNetworkCookie& cookie : doomed) entry->profile->cookieStore()->deleteCookie(cookie);
    }
}

}  // namespace tovik::kiv_webview
