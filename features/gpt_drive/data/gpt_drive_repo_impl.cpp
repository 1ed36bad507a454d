#include "features/gpt_drive/data/gpt_drive_repo_impl.h"

#include "core/errors/exceptions.h"
#include "features/gpt_drive/data/drive_readers.h"
#include "platform/json/json_getters.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tovik::gpt_drive {
namespace {

QString textOfError(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const core::ApiException& a) {
        return a.toString();
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Runs `call`, turning anything but a GptDriveFailure into one with the error's text.
template <class T>
QCoro::Task<T> mapped(QCoro::Task<T> call, QString prefix = {}) {
    std::exception_ptr error;
    try {
        co_return co_await std::move(call);
    } catch (const GptDriveFailure&) {
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    throw GptDriveFailure(prefix + textOfError(error));
}

QString defaultTarget() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

// A new file in `folder` named `name`, or "name (2)", ...: never over an existing file or link.
std::optional<QString> writeNew(const QString& folder, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    const QString stem = name.section(QLatin1Char('.'), 0, 0);
    const QString suffix = name.contains(QLatin1Char('.')) ? QLatin1Char('.') + name.section(QLatin1Char('.'), 1) : QString();
    for (int i = 1; i < 1000; ++i) {
        const QString candidate = QDir(folder).filePath(i == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(i).arg(suffix));
        QFile file(candidate);
        // NewOnly fails on any existing entry, a dangling link included (O_EXCL).
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) continue;
            return std::nullopt;
        }
        if (file.write(bytes) != bytes.size()) {
            file.remove();
            return std::nullopt;
        }
        return candidate;
    }
    return std::nullopt;
}

}  // namespace

GptDriveRepoImpl::GptDriveRepoImpl(std::shared_ptr<GptDriveRemoteDataSource> source, std::function<QString()> userId,
                                   std::function<QString()> targetFolder)
    : _source(std::move(source)), _userId(std::move(userId)), _target(std::move(targetFolder)) {
    if (!_target) _target = defaultTarget;
}

QString GptDriveRepoImpl::signedInUser() const {
    const QString id = _userId ? _userId().trimmed() : QString();
    if (id.isEmpty()) throw GptDriveFailure(QStringLiteral("User session not found. Please log in."));
    return id;
}

QCoro::Task<GptDriveDataEntity> GptDriveRepoImpl::getDriveList(std::optional<QString> folderId) {
    const QString user = signedInUser();
    const Json reply = co_await mapped(_source->fetchDrive(user, folderId));
    co_return listingFromJson(reply);
}

QCoro::Task<GptDriveDataEntity> GptDriveRepoImpl::getSharedList(std::optional<QString> folderId) {
    const QString user = signedInUser();
    const Json reply = co_await mapped(_source->fetchShared(user, folderId));
    co_return listingFromJson(reply);
}

QCoro::Task<GptDriveDataEntity> GptDriveRepoImpl::getTrashList(std::optional<QString> folderId) {
    const QString user = signedInUser();
    const Json reply = co_await mapped(_source->fetchTrash(user, folderId));
    co_return listingFromJson(reply);
}

QCoro::Task<UsedStorageEntity> GptDriveRepoImpl::getUsedStorage() {
    const QString user = signedInUser();
    const Json reply = co_await mapped(_source->fetchUsedStorage(user));
    co_return storageFromJson(reply);
}

QCoro::Task<bool> GptDriveRepoImpl::status(QCoro::Task<Json> call, QString fallback) {
    const Json reply = co_await mapped(std::move(call));
    if (statusSucceeded(reply)) co_return true;
    const std::optional<QString> message = json::findText(reply, "message");
    throw GptDriveFailure(message && !message->isEmpty() ? *message : fallback);
}

QCoro::Task<bool> GptDriveRepoImpl::createFolder(QString name, QString parentId) {
    const QString user = signedInUser();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw GptDriveFailure(QStringLiteral("Folder name cannot be empty"));
    co_return co_await status(_source->createFolder(trimmed, parentId, user), QStringLiteral("Failed to create folder"));
}

QCoro::Task<bool> GptDriveRepoImpl::removeFile(QString fileId) {
    const QString user = signedInUser();
    co_return co_await status(_source->removeFile(fileId, user), QStringLiteral("Failed to remove file"));
}

QCoro::Task<bool> GptDriveRepoImpl::removeFolder(QString folderId) {
    const QString user = signedInUser();
    co_return co_await status(_source->removeFolder(folderId, user), QStringLiteral("Failed to remove folder"));
}

QCoro::Task<bool> GptDriveRepoImpl::restoreFile(QString fileId) {
    const QString user = signedInUser();
    co_return co_await status(_source->restoreFile(fileId, user), QStringLiteral("Failed to restore file"));
}

QCoro::Task<bool> GptDriveRepoImpl::restoreFolder(QString folderId) {
    const QString user = signedInUser();
    co_return co_await status(_source->restoreFolder(folderId, user), QStringLiteral("Failed to restore folder"));
}

QCoro::Task<bool> GptDriveRepoImpl::shareItem(QString email, bool isFile, QString itemId) {
    const QString user = signedInUser();
    const QString address = email.trimmed();
    if (address.isEmpty()) throw GptDriveFailure(QStringLiteral("Please enter an email address"));
    const Json reply = co_await mapped(_source->shareItem(user, address, itemId, isFile));
    if (statusSucceeded(reply, true)) co_return true;
    const Json& messages = json::getObject(reply, "messages");
    if (const std::optional<QString> e = json::findText(messages, "error"); e && !e->isEmpty()) throw GptDriveFailure(*e);
    if (const std::optional<QString> m = json::findText(reply, "message"); m && !m->isEmpty()) throw GptDriveFailure(*m);
    throw GptDriveFailure(QStringLiteral("Failed to share ") + (isFile ? QStringLiteral("file") : QStringLiteral("folder")));
}

QCoro::Task<QString> GptDriveRepoImpl::downloadFile(QString fileId, QString fallbackName) {
    const QString user = signedInUser();
    const Json reply = co_await mapped(_source->fetchFileDownloadUrl(fileId, user), QStringLiteral("Download failed: "));
    const QString address = json::getText(reply, "download_url").trimmed();
    if (address.isEmpty()) {
        const std::optional<QString> m = json::findText(reply, "message");
        throw GptDriveFailure(m && !m->isEmpty() ? *m : QStringLiteral("Failed to get download URL"));
    }
    // Only web addresses; the login tokens go only to the API's own origin.
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        throw GptDriveFailure(QStringLiteral("Download failed: unsupported address"));
    const QUrl base = _source->apiBase();
    const bool sameOrigin = url.scheme().toLower() == base.scheme().toLower() && url.host().toLower() == base.host().toLower() &&
                            url.port(scheme == QStringLiteral("https") ? 443 : 80) ==
                                base.port(base.scheme().toLower() == QStringLiteral("https") ? 443 : 80);
    const core::ApiDownload answer = co_await mapped(_source->downloadFileRaw(address, sameOrigin), QStringLiteral("Download failed: "));
    if (answer.statusCode < 200 || answer.statusCode >= 300)
        throw GptDriveFailure(QStringLiteral("Download failed: status %1").arg(answer.statusCode));
    const QString name = safeDownloadName(json::getText(reply, "file_name"), fallbackName);
    const std::optional<QString> saved = writeNew(_target(), name, answer.bytes);
    if (!saved) throw GptDriveFailure(QStringLiteral("Download failed: the file could not be written"));
    co_return *saved;
}

}  // namespace tovik::gpt_drive
