// One Qt WebEngine profile per agent, so agents never share cookies or storage: its folder is
// named by a hash of the agent id and kept private (0700), its settings locked down for pages an
// agent drives, and its cookie store mirrored so "visitAllCookies" answers at once.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace tovik::kiv_webview {

// Makes the application's callback scheme ("myapp") known to Chromium, before the application
// object, so that every navigation to it (links and redirects alike) reaches the page's check,
// which refuses it and tells the URL observers. Call only where agent browsers run: a page of
// another kind that navigates to the scheme then lands on a blocked blank page instead of staying.
void registerCallbackScheme();

class BrowserProfiles : public QObject {
  public:
    // `root` holds one folder per agent; empty means the application's data folder.
    explicit BrowserProfiles(QString root = {}, QObject* parent = nullptr);
    ~BrowserProfiles() override;

    QWebEngineProfile* profileFor(const QString& agentId);
    // Every profile ended, once no page uses it; a later profileFor makes its agent's again.
    void closeAll();
    // Domain -> (name -> value) of one agent's profile, or of all when `agentId` is null.
    QMap<QString, QVariant> cookies(const QString& agentId) const;
    // Every cookie whole (name, value, domain, path, secure, httpOnly, expires in ms or null), so a
    // request made outside the page can carry exactly what the page's own would.
    QVariantList cookieRecords(const QString& agentId) const;
    void deleteCookie(const QString& agentId, const QString& domain, const QString& name);
    static QString folderName(const QString& agentId);
    // Takes the downloads the profiles' pages start, with the profile that saw each; without it
    // every one is cancelled.
    std::function<void(QWebEngineDownloadRequest*, QWebEngineProfile*)> onDownload;

  private:
    struct Entry;
    QString _root;
    std::map<QString, std::unique_ptr<Entry>> _profiles;
};

}  // namespace tovik::kiv_webview
