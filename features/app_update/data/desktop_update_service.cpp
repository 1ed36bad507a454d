/*
 * Finds, downloads, verifies and starts the installation of a desktop release. A check reads the
 * manifest over https, applies the configuration it carries and offers a release only if it is
 * newer and names a digest and a usable length. A download reuses a verified archive or fetches
 * the signature and then the archive into a private folder, and gives the archive its final name
 * only after the digest, signature and signed fields agree with the manifest. Installation starts
 * a second process in update mode and then ends this one. The check logs its failures and returns
 * nothing, while download and installation throw core::Failure.
 */
#include "features/app_update/data/desktop_update_service.h"

#include "core/config/general_cubit.h"
#include "core/config/local_notifications_config.h"
#include "core/errors/exceptions.h"
#include "core/network/api_url.h"
#include "features/app_update/data/minisign.h"
#include "features/app_update/data/update_digests.h"
#include "features/app_update/data/update_fetch.h"
#include "platform/json/json.h"
#include "platform/locator/service_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>

#include <QCoroSignal>

#include <sys/stat.h>
#include <unistd.h>

namespace tovik::app_update {
namespace {

// Both caps count bytes: 1 << 20 is 1,048,576. The manifest is measured while it arrives, the
// signature when it is read from the reply or from disk.
constexpr qint64 kManifestCap = 1 << 20;
constexpr qint64 kSignatureCap = 4096;

// Throws, so code after a call may rely on the condition it tested. downloadUpdateInBackground
// catches this type to remove its files before it fails again with the same text.
[[noreturn]] void fail(const QString& why) {
    throw core::Failure(why);
}

QString logPrefix() {
    return QStringLiteral("[DesktopOfflineUpdateService] ");
}

// The signed comment's fields: "platform=linux version=2.1.0 build=40 sha256=… length=…".
QHash<QString, QString> commentFields(const QByteArray& comment) {
    // Splits at spaces, then at the first '=' of each part, so a value may itself contain '='.
    // Parts without a name, such as "=40" or a bare word, are skipped, and a repeated name keeps
    // its last value. For "version=2.1.0 build=40" the result holds "2.1.0" and "40" under those
    // names.
    QHash<QString, QString> out;
    for (const QByteArray& part : comment.split(' ')) {
        const qsizetype eq = part.indexOf('=');
        if (eq > 0) out.insert(QString::fromUtf8(part.left(eq)), QString::fromUtf8(part.mid(eq + 1)));
    }
    return out;
}

}  // namespace

// Defined here, so the destructor must be defaulted in this source file too: the unique_ptr that
// holds it needs the complete type to delete it.
struct DesktopUpdateService::Net {
    QNetworkAccessManager manager;
};

// A key compiled in wins. The environment is consulted only in a build that has no such key and
// defines TOVIK_UPDATE_DEV_TRUST.
QByteArray builtInUpdatePublicKey() {
#ifdef TOVIK_UPDATE_PUBLIC_KEY
    return QByteArrayLiteral(TOVIK_UPDATE_PUBLIC_KEY);
#elif defined(TOVIK_UPDATE_DEV_TRUST)
    return qgetenv("TOVIK_UPDATE_PUBLIC_KEY");
#else
    return {};
#endif
}

// Extra certificate authorities for builds with TOVIK_UPDATE_DEV_TRUST. Elsewhere the list is
// empty, and unless the options bring certificates, requests keep Qt's default TLS configuration.
QList<QSslCertificate> developmentUpdateCertificates() {
#ifdef TOVIK_UPDATE_DEV_TRUST
    const QString file = qEnvironmentVariable("TOVIK_UPDATE_CA_FILE");
    if (!file.isEmpty()) return QSslCertificate::fromPath(file);
#endif
    return {};
}

// digestFile makes both digests in one pass; only the SHA-256 is handed on. Nothing comes back
// when the file could not be digested.
std::optional<QString> sha256OfFile(const QString& path) {
    const auto digests = digestFile(path);
    if (!digests) return std::nullopt;
    return digests->first;
}

DesktopUpdateService::DesktopUpdateService(DesktopUpdateServiceOptions options)
    : _options(std::move(options)), _net(std::make_unique<Net>()) {
    // Each option left empty gets its default here, once, so the other methods can use the
    // manifest address, key and folder without asking again. For the address the order is option,
    // environment, then the built-in API address. The running version and build are left unset,
    // because checkForUpdate looks them up at the time of the check.
    if (_options.manifestUrl.trimmed().isEmpty()) {
        const QString built = qEnvironmentVariable("TOVIK_UPDATE_MANIFEST_URL").trimmed();
        _options.manifestUrl = built.isEmpty() ? core::ApiUrl::agentAppUpdate() : built;
    }
    if (_options.publicKey.isEmpty()) _options.publicKey = builtInUpdatePublicKey();
    if (_options.downloadDir.isEmpty())
        _options.downloadDir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                               QStringLiteral("/tovik/tovik_desktop_updates");
    if (_options.caCertificates.isEmpty()) _options.caCertificates = developmentUpdateCertificates();
    if (!_options.caCertificates.isEmpty()) {
        // The extra certificates are added to the default ones, not put in their place. _sslConfig
        // stays null without extras, which is why each request tests it before use.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(_options.caCertificates);
        _sslConfig = std::make_shared<QSslConfiguration>(ssl);
    }
    // Lets a redirect go from https to https but not down to http, so the scheme test made on the
    // first address still holds after redirects. It covers the manifest and signature requests
    // made through this manager; the archive goes through fetchUpdateInto.
    _net->manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

DesktopUpdateService::~DesktopUpdateService() = default;

// Tries three forms in order: a "{platform}" placeholder is replaced wherever it stands, an
// address ending in '/' gets the platform folder and release.json appended, and anything else is
// used as it is. An address with both a placeholder and a final slash therefore only has the
// placeholder filled in.
QString DesktopUpdateService::manifestUrlFor(QString url) {
    url = url.trimmed();
    if (url.contains(QStringLiteral("{platform}")))
        return url.replace(QStringLiteral("{platform}"), QString::fromLatin1(kUpdatePlatform));
    if (url.endsWith(u'/'))
        return url + QString::fromLatin1(kUpdatePlatform) + QStringLiteral("/release.json");
    return url;
}

// Derives the archive's name from the manifest's version and build, so a later run finds the same
// file again. Characters outside the kept set become '_', which stops a slash in the version from
// naming another folder, and the version is cut to 64 characters. Version "2.1.0/rc 1" with build
// 40 gives "update_2.1.0_rc_1_40.tar.gz"; a missing build counts as 0.
QString DesktopUpdateService::imagePathFor(const DesktopUpdateInfo& info) const {
    QString version;
    for (const QChar c : info.version) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u'.' || c == u'-' || c == u'_' || c == u'+';
        version += keep ? c : u'_';
    }
    version = version.left(64);
    return _options.downloadDir + QStringLiteral("/update_") + version + u'_' +
           QString::number(info.buildNumber.value_or(0)) + QStringLiteral(".tar.gz");
}

// Uses the cubit from the options, else the registered one, and does nothing without either. The
// two sections have separate try blocks, so visibility that cannot be parsed does not keep the
// notification settings from being applied, and neither failure stops the update check.
void DesktopUpdateService::applyDesktopConfig(const DesktopUpdateInfo& info) {
    auto general = _options.general;
    if (!general && locator().isRegistered<core::GeneralCubit>())
        general = locator().get<core::GeneralCubit>();
    if (!general) return;
    if (info.visibility) {
        try {
            general->setGptVisibility(core::GptVisibilityConfig::fromJson(*info.visibility));
            qDebug().noquote() << logPrefix() + QStringLiteral("Applied desktop visibility config from API.");
        } catch (const std::exception& e) {
            qDebug().noquote() << logPrefix() + QStringLiteral("Failed to parse desktop visibility: ")
                               << e.what();
        }
    }
    if (info.localNotifications) {
        try {
            const auto config = core::LocalNotificationsConfig::fromJson(*info.localNotifications);
            if (config.enabled) general->setEnableLocalNotifications(*config.enabled);
            // Zero or a negative frequency is ignored and the present setting stays.
            if (config.frequencyInDays && *config.frequencyInDays > 0)
                general->setLocalNotificationsFrequencyInDays(*config.frequencyInDays);
            QList<std::pair<QString, QString>> candidates;
            for (const auto& n : config.notificationsList) {
                const QString t = n.title.value_or(QString()).trimmed();
                const QString b = n.body.value_or(QString()).trimmed();
                // Only entries with both a title and a body after trimming can be picked, so a
                // reminder never gets one half blank.
                if (!t.isEmpty() && !b.isEmpty()) candidates.append({t, b});
            }
            if (!candidates.isEmpty()) {
                // bounded(n) yields 0 to n - 1, so three candidates give index 0, 1 or 2. The
                // emptiness test above is needed, as there would be no valid index for an empty
                // list.
                const auto& pick = candidates[int(QRandomGenerator::global()->bounded(candidates.size()))];
                general->setInactivityReminderTitle(pick.first);
                general->setInactivityReminderBody(pick.second);
            }
            qDebug().noquote() << logPrefix() +
                                      QStringLiteral("Applied desktop local notifications config from API.");
        } catch (const std::exception& e) {
            qDebug().noquote() << logPrefix() + QStringLiteral("Failed to parse desktop notifications: ")
                               << e.what();
        }
    }
}

// An empty result covers both "nothing to offer" and a failed check; the log tells them apart.
// Standard exceptions from the request and the parsing end in the catch below, so the caller need
// not handle them.
QCoro::Task<std::optional<DesktopUpdateInfo>> DesktopUpdateService::checkForUpdate() {
    const QString url = manifestUrlFor(_options.manifestUrl);
    QString version = _options.runningVersion.value_or(QString());
    QString build = _options.runningBuild.value_or(QString());
    // Values given in the options win one by one. A missing version comes from the cubit's state,
    // then from the Qt application; a missing build has only the cubit as its source and is
    // otherwise empty.
    if (!_options.runningVersion || !_options.runningBuild) {
        std::shared_ptr<core::GeneralCubit> general = _options.general;
        if (!general && locator().isRegistered<core::GeneralCubit>())
            general = locator().get<core::GeneralCubit>();
        if (!_options.runningVersion)
            version = general && !general->state().appVersion.isEmpty()
                          ? general->state().appVersion
                          : QCoreApplication::applicationVersion();
        if (!_options.runningBuild) build = general ? general->state().buildVersion : QString();
    }
    qDebug().noquote() << logPrefix() +
                              QStringLiteral("Checking update for %1. Current version: %2 (build: %3) at %4")
                                  .arg(QString::fromLatin1(kUpdatePlatform), version, build, url);
    try {
        const QUrl address(url);
        // The manifest is public: https only, and no login token ever goes with it.
        if (address.scheme() != u"https")
            fail(QStringLiteral("The update manifest is not served over https."));
        QNetworkRequest request(address);
        request.setRawHeader("Cache-Control", "no-cache");
        if (_sslConfig) request.setSslConfiguration(*_sslConfig);
        QNetworkReply* reply = _net->manager.get(request);
        // Released with deleteLater because this coroutine can be resumed from the reply's own
        // finished signal, where deleting the sender directly would pull it from under the running
        // emission.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
            reply, [](QNetworkReply* r) { r->deleteLater(); });
        QByteArray body;
        bool tooLong = false;
        // The captured references stay valid during the wait because the locals live in the
        // coroutine's frame. abort() comes last in the slot, since it makes the reply finish and
        // may resume the coroutine.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &body, &tooLong] {
            body += reply->readAll();
            if (body.size() > kManifestCap) {
                tooLong = true;
                reply->abort();
            }
        });
        // A reply that has already finished will not emit the signal again, so waiting for it then
        // would never end.
        if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
        body += reply->readAll();
        // Tested before the reply's error: an aborted reply also reports an error, which would
        // hide the real reason.
        if (tooLong) fail(QStringLiteral("The update manifest is too long."));
        if (reply->error() != QNetworkReply::NoError) fail(reply->errorString());
        if (body.trimmed().isEmpty()) co_return std::nullopt;
        // The depth-capped reader: a manifest nested past it cannot exhaust the stack.
        QString why;
        const std::optional<Json> parsed = json::parse(body, &why);
        if (!parsed) fail(why);
        const Json& doc = *parsed;
        if (!doc.is_object()) co_return std::nullopt;
        DesktopUpdateInfo info = DesktopUpdateInfo::fromJson(doc, address);
        // Applied before the release itself is judged, so a manifest without an artifact, or with
        // one that is not newer, still delivers its visibility and notification settings.
        applyDesktopConfig(info);
        if (info.artifactUrl.isEmpty()) {
            qDebug().noquote() << logPrefix() + QStringLiteral("No artifact URL found for linux.");
            co_return std::nullopt;
        }
        if (!info.sha256 || info.sha256->isEmpty()) co_return std::nullopt;
        // A release without a usable length could never be downloaded: it is not offered.
        if (!info.length || *info.length <= 0 || *info.length > _options.hardCapBytes) {
            qDebug().noquote() << logPrefix() +
                                      QStringLiteral("The release names no usable length; not offered.");
            co_return std::nullopt;
        }
        const bool newer = isNewerRelease(info, version, build);
        qDebug().noquote() << logPrefix() +
                                  QStringLiteral("Result: target=%1 (build: %2), isNewer=%3, isForce=%4")
                                      .arg(info.version,
                                           info.buildNumber ? QString::number(*info.buildNumber)
                                                            : QStringLiteral("null"),
                                           newer ? QStringLiteral("true") : QStringLiteral("false"),
                                           info.isForce ? QStringLiteral("true") : QStringLiteral("false"));
        if (!newer) co_return std::nullopt;
        co_return info;
    } catch (const std::exception& e) {
        qDebug().noquote() << logPrefix() + QStringLiteral("Check error: ") << e.what();
    }
    co_return std::nullopt;
}

// Returns the reason for refusal, or nothing when the folder may be used. Parents are made with
// mkpath, but the last folder with mkdir, so that it starts with mode 0700. An existing one is
// accepted only after lstat, which does not follow links: it must be a real directory, owned by
// this user, with no rights for group or others. Mode 0755 leaves 055 under the mask 077 and is
// refused; 0700 leaves 0.
std::optional<QString> DesktopUpdateService::ensurePrivateFolder() const {
    const QByteArray path = QFile::encodeName(_options.downloadDir);
    QDir().mkpath(QFileInfo(_options.downloadDir).absolutePath());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("The update folder cannot be made.");
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077))
        return QStringLiteral("The update folder is not private to this user.");
    return std::nullopt;
}

// Clears the archive and its three companions; names that do not exist are passed over. A new
// download depends on this, because it opens its files with NewOnly, which fails if one is left
// over.
void DesktopUpdateService::removeRelease(const DesktopUpdateInfo& info) const {
    const QString image = imagePathFor(info);
    for (const QString& p : {image, image + QStringLiteral(".part"), image + QStringLiteral(".minisig"),
                             image + QStringLiteral(".complete")})
        QFile::remove(p);
}

std::optional<QString> DesktopUpdateService::verifyDownloaded(const QString& file,
                                                              const DesktopUpdateInfo& info) const {
    if (!info.sha256 || !info.length) return QStringLiteral("The release names no SHA-256 or length.");
    const QFileInfo fi(file);
    // The length is compared first because it costs no reading. It is compared again with the
    // number of bytes digested, so a file that changed size in between is refused.
    if (!fi.isFile() || fi.size() != *info.length)
        return QStringLiteral("The update's length does not match.");
    // One pass over the file for both digests.
    qint64 size = 0;
    const auto digests = digestFile(file, &size);
    if (!digests || size != *info.length) return QStringLiteral("The update cannot be read.");
    QFile sigFile(file + QStringLiteral(".minisig"));
    if (!sigFile.open(QIODevice::ReadOnly)) return QStringLiteral("The update's signature is missing.");
    return verifyAgainstRelease(digests->first, digests->second, sigFile.read(kSignatureCap), info);
}

// Shared by a fresh download and a file found on disk. Returns the reason for refusal, or nothing
// when all agrees. The SHA-256 links the bytes to the manifest, the signature links their BLAKE2b
// digest to the release key, and the signed comment links both to this version, build and length.
std::optional<QString> DesktopUpdateService::verifyAgainstRelease(const QString& sha,
                                                                  const QByteArray& blake2b,
                                                                  const QByteArray& signature,
                                                                  const DesktopUpdateInfo& info) const {
    if (!info.sha256 || !info.length) return QStringLiteral("The release names no SHA-256 or length.");
    if (sha != info.sha256->trimmed().toLower())
        return QStringLiteral(
            "Security check failed: Downloaded artifact SHA-256 does not match expected checksum.");
    const auto key = MinisignPublicKey::parse(_options.publicKey);
    if (!key) return QStringLiteral("No release key to check the update with.");
    QByteArray comment;
    if (auto why = verifyMinisignPrehashed(blake2b, signature, *key, &comment)) return why;
    // The comment is read only after the signature check has passed. A field that is absent reads
    // as an empty string, so a comment without "build" does not match even a release whose build
    // counts as 0. Without this comparison, a validly signed archive of another version could
    // stand in for the one offered.
    const auto fields = commentFields(comment);
    const bool same = fields.value("platform") == QString::fromLatin1(kUpdatePlatform) &&
                      fields.value("version") == info.version &&
                      fields.value("build") == QString::number(info.buildNumber.value_or(0)) &&
                      fields.value("sha256").toLower() == sha &&
                      fields.value("length") == QString::number(*info.length);
    if (!same) return QStringLiteral("The signed release is not the one the manifest names.");
    return std::nullopt;
}

// Judges a file from an earlier run by the full verification, not by its ".complete" marker. One
// that fails is removed with its companions, so the next download starts afresh. The folder is
// checked before anything in it is read or removed.
QCoro::Task<std::optional<QString>> DesktopUpdateService::getExistingDownloadedUpdate(
    DesktopUpdateInfo info) {
    const QString image = imagePathFor(info);
    const QFileInfo fi(image);
    if (!fi.exists() || fi.size() == 0 || !info.sha256) co_return std::nullopt;
    if (ensurePrivateFolder()) co_return std::nullopt;
    if (auto why = verifyDownloaded(image, info)) {
        qDebug().noquote() << logPrefix() + QStringLiteral("getExistingDownloadedUpdate error: ") + *why;
        removeRelease(info);
        co_return std::nullopt;
    }
    co_return image;
}

// Returns the path of a verified archive or throws core::Failure. onProgress may be empty; when a
// file is reused it is called once, with 1.0 and the full size.
QCoro::Task<QString> DesktopUpdateService::downloadUpdateInBackground(DesktopUpdateInfo info,
                                                                      Progress onProgress) {
    if (auto why = ensurePrivateFolder()) fail(*why);
    const QString image = imagePathFor(info);
    {
        QCoro::Task<std::optional<QString>> looking = getExistingDownloadedUpdate(info);
        if (const auto existing = co_await looking) {
            qDebug().noquote() << logPrefix() + QStringLiteral("Reusing existing verified file: ") +
                                      *existing;
            const qint64 size = QFileInfo(*existing).size();
            if (onProgress) onProgress(1.0, size, size);
            co_return *existing;
        }
    }
    removeRelease(info);
    const QUrl address(info.artifactUrl);
    if (address.scheme() != u"https") fail(QStringLiteral("The update is not served over https."));
    // Repeats the limits of the check, since the caller passes the release in. A positive length
    // also keeps the progress fraction below from dividing by zero.
    if (!info.sha256 || !info.length || *info.length <= 0 || *info.length > _options.hardCapBytes)
        fail(QStringLiteral("The release names no usable SHA-256 or length."));
    const qint64 expected = *info.length;
    qDebug().noquote() << logPrefix() + QStringLiteral("Starting background download: ") + info.artifactUrl +
                              QStringLiteral(" -> ") + image;

    // Holds the reason until the try block is left, when the local file objects are closed; only
    // then are the files removed and the failure thrown on.
    std::optional<QString> failure;
    try {
        // The signature first: small, and without it nothing is worth fetching.
        QByteArray signature;
        {
            QNetworkRequest request(QUrl(info.artifactUrl + QStringLiteral(".minisig")));
            if (_sslConfig) request.setSslConfiguration(*_sslConfig);
            QNetworkReply* reply = _net->manager.get(request);
            std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
                reply, [](QNetworkReply* r) { r->deleteLater(); });
            if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
            if (reply->error() != QNetworkReply::NoError)
                fail(QStringLiteral("The update's signature could not be fetched."));
            // One byte more than the cap is asked for, so that too long can be told from exactly
            // full: a reply of 5000 bytes yields 4097 and is refused, one of 4096 passes.
            signature = reply->read(kSignatureCap + 1);
            if (signature.size() > kSignatureCap) fail(QStringLiteral("The update's signature is too long."));
            // Kept beside the archive because verifyDownloaded needs it when a later run finds the
            // file. The inner block closes it before the archive is fetched.
            QFile sigFile(image + QStringLiteral(".minisig"));
            if (!sigFile.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
                sigFile.write(signature) != signature.size())
                fail(QStringLiteral("The update's signature could not be saved."));
        }
        QFile part(image + QStringLiteral(".part"));
        // Unbuffered, as the fetch is given the raw file handle and QFile must hold no bytes of
        // its own.
        if (!part.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
            fail(QStringLiteral("The update could not be saved."));
        // Both digests are made over the file's bytes as they land: it is not read again before
        // it is kept.
        const std::function<void(qint64)> report = [&onProgress, expected](qint64 received) {
            // With 200 bytes expected and 50 received, the fraction is 0.25.
            if (onProgress) onProgress(double(received) / double(expected), received, expected);
        };
        QCoro::Task<std::pair<QString, QByteArray>> fetching =
            fetchUpdateInto(address, _sslConfig, part.handle(), expected, _options.fetch, report);
        const std::pair<QString, QByteArray> digests = co_await fetching;
        part.close();
        // Checked while the file still has its ".part" name, so the final name appears only for an
        // archive that has passed. The rename does not replace an existing file; removeRelease has
        // cleared the name beforehand.
        if (auto why = verifyAgainstRelease(digests.first, digests.second, signature, info)) fail(*why);
        if (!QFile::rename(part.fileName(), image)) fail(QStringLiteral("The update could not be saved."));
        QFile marker(image + QStringLiteral(".complete"));
        // If the marker cannot be opened the download still succeeds, since reuse does not depend
        // on it.
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) marker.write("complete");
    } catch (const core::Failure& f) {
        failure = f.message();
    }
    if (failure) {
        removeRelease(info);
        fail(*failure);
    }
    qDebug().noquote() << logPrefix() + QStringLiteral("Background download verified: ") + image;
    co_return image;
}

// Returns the text to show, or nothing when installation may go on. The parent must be writable as
// well as the folder itself, because exchanging a whole directory changes entries in its parent.
std::optional<QString> DesktopUpdateService::installRefusal() const {
    const QString installDir =
        _options.installDir.isEmpty() ? QCoreApplication::applicationDirPath() : _options.installDir;
    // Only a packaged copy (its marker beside the program) in a folder this user may replace.
    const QFileInfo marker(installDir + QStringLiteral("/.tovik-install"));
    const QString parent = QFileInfo(installDir).absolutePath();
    if (!marker.isFile() || ::access(QFile::encodeName(installDir).constData(), W_OK) != 0 ||
        ::access(QFile::encodeName(parent).constData(), W_OK) != 0)
        return cannotUpdateItselfText();
    return std::nullopt;
}

QCoro::Task<void> DesktopUpdateService::installAndRestart(QString file) {
    const QString installDir =
        _options.installDir.isEmpty() ? QCoreApplication::applicationDirPath() : _options.installDir;
    if (auto why = installRefusal()) fail(*why);
    const QString name = QFileInfo(file).fileName();
    // The slash added to the folder matters: without it, a sibling folder whose name merely begins
    // with the same text would pass.
    if (!QFileInfo(file).isFile() || !file.startsWith(_options.downloadDir + u'/'))
        fail(QStringLiteral("The update is not in the update folder."));
    // The order is fixed by the update mode: archive, process id, install folder. The id names the
    // process whose end it waits for before replacing the tree.
    QStringList arguments{QStringLiteral("--update-mode"), file,
                          QString::number(QCoreApplication::applicationPid()), installDir};
    const QString program = installDir + QStringLiteral("/tovik");
    const bool started = _options.startUpdater ? _options.startUpdater(program, arguments)
                                               : QProcess::startDetached(program, arguments);
    if (!started) fail(QStringLiteral("The update could not be started."));
    qDebug().noquote() << logPrefix() + QStringLiteral("Executing the update mode on linux: ") + name;
    // Not at once: the person reads that the update is being applied and that the application
    // comes back by itself (the update mode waits for this process to end either way).
    std::function<void()> end = _options.endApplication;
    // When startUpdater takes the place of the real launch, the application is not ended unless
    // endApplication is given too.
    if (!end && !_options.startUpdater) end = [] { QCoreApplication::exit(0); };
    // The coroutine returns at once and the ending follows after installingShownMs. The network
    // manager is the timer's context, so destroying this service first cancels the ending.
    if (end) QTimer::singleShot(_options.installingShownMs, &_net->manager, std::move(end));
    co_return;
}

}  // namespace tovik::app_update
