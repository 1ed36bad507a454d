#pragma once
// The machinery of the self-update: the manifest fetched over https without login tokens, its
// remote settings handed to the general state, the newer-release decision, the signed tarball
// streamed into a private folder with its length, SHA-256 and minisign signature checked (a
// verified download is reused), and the install through this program's update mode.
#include "features/app_update/data/update_fetch.h"
#include "features/app_update/domain/desktop_update_info.h"
#include "features/app_update/domain/desktop_update_service.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::core {
class GeneralCubit;
}

namespace tovik::app_update {

struct DesktopUpdateServiceOptions {
    QString manifestUrl;   // none: the build's TOVIK_UPDATE_MANIFEST_URL, else the agent service's endpoint
    QByteArray publicKey;  // the minisign key of releases; none: the build's
    QString downloadDir;   // none: tovik_desktop_updates in the user's cache folder
    std::optional<QString> runningVersion, runningBuild;  // none: the application's
    qint64 hardCapBytes = qint64(8) << 30;
    QList<QSslCertificate> caCertificates;        // trusted beside the system's (tests)
    std::shared_ptr<core::GeneralCubit> general;  // none: the registered one, if any
    // How the update mode is started; none: this program, detached, then the application ends.
    std::function<bool(const QString& program, const QStringList& arguments)> startUpdater;
    // How the application ends once the update mode runs, after "Applying Update" has been on
    // screen for `installingShownMs`; none: it quits (with a startUpdater of a test's: it goes on).
    std::function<void()> endApplication;
    int installingShownMs = 1500;
    QString installDir;        // none: the running program's folder
    UpdateFetchOptions fetch;  // how a large release is fetched (blocks over several connections)
};

class DesktopUpdateService final : public IDesktopUpdateService {
  public:
    explicit DesktopUpdateService(DesktopUpdateServiceOptions options = {});
    ~DesktopUpdateService() override;

    // "{platform}" becomes the system's name; an address ending in "/" gets "<name>/release.json".
    static QString manifestUrlFor(QString url);
    // "update_<version>_<build>.tar.gz": the version keeps letters, digits and ". - _ +", at most 64.
    QString imagePathFor(const DesktopUpdateInfo& info) const;
    const QString& downloadDir() const { return _options.downloadDir; }

    // The newer, installable release, or none (also on any failure, which is logged).
    QCoro::Task<std::optional<DesktopUpdateInfo>> checkForUpdate() override;
    // A verified download of this release already on disk; a copy that fails its checks is removed.
    QCoro::Task<std::optional<QString>> getExistingDownloadedUpdate(DesktopUpdateInfo info) override;
    // The verified tarball; throws with the reason, leaving nothing of this release behind.
    QCoro::Task<QString> downloadUpdateInBackground(DesktopUpdateInfo info, Progress onProgress) override;
    // Checks the file once more and starts the update mode; throws when this copy cannot update.
    QCoro::Task<void> installAndRestart(QString file) override;
    std::optional<QString> installRefusal() const override;

    // A file's checks against the release: SHA-256, length and the signature with its comment.
    std::optional<QString> verifyDownloaded(const QString& file, const DesktopUpdateInfo& info) const;

  private:
    std::optional<QString> verifyAgainstRelease(const QString& sha256, const QByteArray& blake2b,
                                                const QByteArray& signature,
                                                const DesktopUpdateInfo& info) const;
    void applyDesktopConfig(const DesktopUpdateInfo& info);
    std::optional<QString> ensurePrivateFolder() const;
    void removeRelease(const DesktopUpdateInfo& info) const;

    struct Net;
    DesktopUpdateServiceOptions _options;
    std::unique_ptr<Net> _net;
    std::shared_ptr<QSslConfiguration> _sslConfig;
};

// The build's release key (empty when the build defines none: no update then verifies); a
// development build without one reads TOVIK_UPDATE_PUBLIC_KEY.
QByteArray builtInUpdatePublicKey();
// A development build's extra trusted certificates (TOVIK_UPDATE_CA_FILE); none in other builds.
QList<QSslCertificate> developmentUpdateCertificates();
// The SHA-256 of a file read as a stream, lower-case hexadecimal; none when it cannot be read.
std::optional<QString> sha256OfFile(const QString& path);

}  // namespace tovik::app_update
