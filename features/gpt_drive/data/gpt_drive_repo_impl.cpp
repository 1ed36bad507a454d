/*
 * Carries out the drive operations against the remote data source and turns each reply into an
 * entity, a bool, a saved path or a GptDriveFailure. The plain calls share one path: signedInUser
 * supplies the id, mapped awaits the request and rewraps its errors, and the reply is then read or
 * judged. Uploads do not use mapped, because it would turn a cancellation into an ordinary
 * failure; uploadFile sorts the errors itself and leaves the sending to uploadSteps. A chunked
 * upload must initiate, send its chunks in order and then complete, all under the uploadId from
 * the first reply.
 */
#include "features/gpt_drive/data/gpt_drive_repo_impl.h"

#include "core/errors/exceptions.h"
#include "core/storage/new_file_writer.h"
#include "features/gpt_drive/data/drive_readers.h"
#include "platform/json/json_getters.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <climits>

#include <QCoroTimer>

#include <cmath>

namespace tovik::gpt_drive {
namespace {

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
    // The prefix goes in front of rewrapped texts only; a GptDriveFailure passes through above
    // without it.
    throw GptDriveFailure(prefix + core::errorText(error));
}

// writableLocation answers an empty string when it cannot determine the folder, hence the second
// choice.
QString defaultTarget() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

// Cancelling is cooperative: the upload calls this around its waits and leaves by this exception,
// which uploadFile passes on unchanged.
void checkCancel(const core::RequestCancel& cancel) {
    if (cancel.isCancelled()) throw core::RequestCancelledException(QStringLiteral("Request was cancelled"));
}

// "chunkSize" / "totalChunks": a number truncated, the default when absent or null; any other
// kind is a type error.
qint64 settingOf(const Json& reply, std::string_view key, qint64 fallback) {
    const Json* v = json::member(reply, key);
    if (!v || v->is_null()) return fallback;
    if (!v->is_number()) throw std::runtime_error(std::string(key) + " is not a number");
    const double d = v->get<double>();
    // The bound lies just under 2^53, where a double still holds whole numbers exactly, so the
    // cast below cannot overflow. 1000.9 becomes 1000; zero and negative values pass here and are
    // refused by uploadSteps.
    if (!std::isfinite(d) || std::fabs(d) > 9e15) throw std::runtime_error(std::string(key) + " is out of range");
    return qint64(std::trunc(d));
}

// The reply's "message" when it has a non-empty one, else `fallback`.
GptDriveFailure failureOf(const Json& reply, const QString& fallback) {
    const std::optional<QString> m = json::findText(reply, "message");
    return GptDriveFailure(m && !m->isEmpty() ? *m : fallback);
}

// Every upload reply must say "success": true (the boolean); a 200 saying anything else is a refusal.
void requireSuccess(const Json& reply, const QString& fallback) {
    const Json* success = json::member(reply, "success");
    if (!(success && success->is_boolean() && success->get<bool>())) throw failureOf(reply, fallback);
}

// A reply that says in so many words that it refused ("success": false).
bool isRefusal(const Json& reply) {
    // Only the boolean false counts: a missing "success" or the string "false" is no refusal.
    const Json* success = json::member(reply, "success");
    return success && success->is_boolean() && !success->get<bool>();
}

// A chunk counts as taken when its reply has a body, unless that body refuses it. (The client
// reads an empty body as an empty object.)
void requireAccepted(const Json& reply, const QString& fallback) {
    // null and {} are turned down, while {"part": 1} passes although it has no "success";
    // requireSuccess would refuse it.
    if (reply.is_null() || (reply.is_object() && reply.empty()) || isRefusal(reply))
        throw failureOf(reply, fallback);
}

}  // namespace

GptDriveRepoImpl::GptDriveRepoImpl(std::shared_ptr<GptDriveRemoteDataSource> source, std::function<QString()> userId,
                                   std::function<QString()> targetFolder)
    : _source(std::move(source)), _userId(std::move(userId)), _target(std::move(targetFolder)) {
    if (!_target) _target = defaultTarget;
}

QString GptDriveRepoImpl::signedInUser() const {
    // Asked anew on each call, so a change of account takes effect with the next request. An id of
    // blanks only counts as signed out.
    const QString id = _userId ? _userId().trimmed() : QString();
    if (id.isEmpty()) throw GptDriveFailure(QStringLiteral("User session not found. Please log in."));
    return id;
}

QCoro::Task<GptDriveDataEntity> GptDriveRepoImpl::getDriveList(std::optional<QString> folderId) {
    // Read before the request is made, so nothing is sent when nobody is signed in; in a coroutine
    // the throw reaches the caller when it awaits the task.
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

// Shared end of the calls that only report success. It never yields false: the answer is true or a
// GptDriveFailure with the reply's message, or `fallback` when that is missing or empty.
QCoro::Task<bool> GptDriveRepoImpl::status(QCoro::Task<Json> call, QString fallback) {
    const Json reply = co_await mapped(std::move(call));
    if (statusSucceeded(reply)) co_return true;
    throw failureOf(reply, fallback);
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

// Two requests: the first asks the API for an address, the second fetches the bytes from it. The
// file is written only after the scheme and the status have passed.
QCoro::Task<QString> GptDriveRepoImpl::downloadFile(QString fileId, QString fallbackName) {
    const QString user = signedInUser();
    const Json reply = co_await mapped(_source->fetchFileDownloadUrl(fileId, user), QStringLiteral("Download failed: "));
    const QString address = json::getText(reply, "download_url").trimmed();
    if (address.isEmpty()) throw failureOf(reply, QStringLiteral("Failed to get download URL"));
    // Only web addresses; the login tokens go only to the API's own origin.
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        throw GptDriveFailure(QStringLiteral("Download failed: unsupported address"));
    const QUrl base = _source->apiBase();
    // Scheme, host and port must all match. port() is given the scheme's default, so under https a
    // missing port equals an explicit 443, while port 8443 makes another origin.
    const bool sameOrigin = url.scheme().toLower() == base.scheme().toLower() && url.host().toLower() == base.host().toLower() &&
                            url.port(scheme == QStringLiteral("https") ? 443 : 80) ==
                                base.port(base.scheme().toLower() == QStringLiteral("https") ? 443 : 80);
    const core::ApiDownload answer = co_await mapped(_source->downloadFileRaw(address, sameOrigin), QStringLiteral("Download failed: "));
    // Without this check the body of an error answer, such as a 404 page, would be saved as the
    // file.
    if (answer.statusCode < 200 || answer.statusCode >= 300)
        throw GptDriveFailure(QStringLiteral("Download failed: status %1").arg(answer.statusCode));
    const QString name = safeDownloadName(json::getText(reply, "file_name"), fallbackName);
    // Through a temporary file that takes its name without replacing anything.
    const std::optional<QString> saved = core::writeNewFile(_target(), name, answer.bytes);
    if (!saved) throw GptDriveFailure(QStringLiteral("Download failed: the file could not be written"));
    co_return *saved;
}

// `cancel` is held by reference across the waits, so the caller must keep it alive until the task
// ends. Cancellation and GptDriveFailure leave unchanged, a ServerException becomes its bare
// message, and the rest go behind "Upload error: ".
QCoro::Task<bool> GptDriveRepoImpl::uploadFile(const core::RequestCancel& cancel, QString file,
                                               std::optional<QString> folderId, Progress onProgress) {
    const QString user = signedInUser();
    checkCancel(cancel);
    if (!QFileInfo(file).isFile()) throw GptDriveFailure(QStringLiteral("Selected file does not exist"));
    // With no folder given the target is the user's root: user 42 uploads to "root_user_42".
    const QString folder = folderId.value_or(QStringLiteral("root_user_") + user);
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing
    // and uploadSteps can report without testing it.
    if (!onProgress) onProgress = [](double, const QString&) {};
    std::exception_ptr error;
    try {
        co_return co_await uploadSteps(cancel, file, folder, onProgress);
    } catch (const core::RequestCancelledException&) {
        throw;
    } catch (const GptDriveFailure&) {
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    try {
        std::rethrow_exception(error);
    } catch (const core::ServerException& s) {
        throw GptDriveFailure(s.message());
    } catch (...) {
        throw GptDriveFailure(QStringLiteral("Upload error: ") + core::errorText(std::current_exception()));
    }
}

QCoro::Task<bool> GptDriveRepoImpl::uploadSteps(const core::RequestCancel& cancel, QString path, QString folder,
                                                Progress onProgress) {
    const qint64 size = QFileInfo(path).size();
    // Exactly 5242880 bytes still go in one request; one byte more takes the chunked path.
    if (size <= kChunkThreshold) {
        checkCancel(cancel);
        onProgress(0.1, QStringLiteral("Uploading file..."));
        QCoro::Task<Json> sending = _source->uploadSmallFile(signedInUser(), folder, path, &cancel);
        requireSuccess(co_await sending, QStringLiteral("Failed to upload file"));
        checkCancel(cancel);
        onProgress(1.0, QStringLiteral("Upload complete!"));
        co_return true;
    }
    checkCancel(cancel);
    onProgress(0.05, QStringLiteral("Initiating upload..."));
    QCoro::Task<Json> initiating = _source->initiateUpload(QFileInfo(path).fileName(), size, signedInUser(), folder, &cancel);
    const Json reply = co_await initiating;
    requireSuccess(reply, QStringLiteral("Failed to initiate upload"));
    const QString uploadId = json::getText(reply, "uploadId");
    // Missing settings fall back to chunks of 5242880 bytes and a count of 1.
    const qint64 chunkSize = settingOf(reply, "chunkSize", kChunkThreshold);
    const qint64 count = settingOf(reply, "totalChunks", 1);
    // The server fixes the number of chunks; only settings that cannot be used are refused.
    if (uploadId.isEmpty() || count <= 0 || chunkSize <= 0)
        throw GptDriveFailure(QStringLiteral("Invalid upload configuration from server"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw GptDriveFailure(QStringLiteral("Selected file does not exist"));
    for (qint64 i = 0; i < count; ++i) {
        checkCancel(cancel);
        // A count larger than the file needs: the chunks past its end would carry nothing.
        if (i > 0 && i > (size - 1) / chunkSize) break;
        // The break above keeps i at or below (size - 1) / chunkSize, so offset stays below size
        // and cannot overflow. For 12000000 bytes in chunks of 5242880 the offsets are 0, 5242880
        // and 10485760, and the last read takes 1514240 bytes; a fourth chunk would end the loop.
        const qint64 offset = chunkSize * i;
        if (!file.seek(offset)) throw GptDriveFailure(QStringLiteral("Upload error: the file could not be read"));
        QByteArray bytes = file.read(std::min(chunkSize, size - offset));
        checkCancel(cancel);
        // The user id is asked again for each request, so signing out midway ends the upload. The
        // index is clamped because it is passed as an int, and the bytes are moved to avoid a
        // second copy of the chunk here.
        QCoro::Task<Json> sending = _source->uploadChunk(uploadId, int(std::min<qint64>(i, INT_MAX)),
                                                         signedInUser(), folder, std::move(bytes), &cancel);
        // A chunk has to be accepted before the next is read, so they are sent in order and the
        // first refusal stops the rest.
        requireAccepted(co_await sending,
                        QStringLiteral("Failed to upload chunk %1 of %2").arg(i + 1).arg(count));
        {
            // Back to the event loop once, so that the sent request and its body are released
            // before the next chunk is read: one chunk in memory at a time.
            QTimer idle;
            idle.setSingleShot(true);
            idle.start(0);
            co_await idle;
        }
        checkCancel(cancel);
        // The percentage is rounded down, so 100% appears only with the last chunk: chunk 2 of 3
        // gives a fraction of about 0.667 and the text "Uploading (66%) - chunk 2/3".
        const double fraction = double(i + 1) / double(count);
        onProgress(fraction, QStringLiteral("Uploading (%1%) - chunk %2/%3")
                                 .arg(qint64(std::floor(double(i + 1) * 100.0 / double(count))))
                                 .arg(i + 1)
                                 .arg(count));
    }
    file.close();
    checkCancel(cancel);
    onProgress(0.98, QStringLiteral("Finalizing upload..."));
    QCoro::Task<Json> completing = _source->completeUpload(uploadId, signedInUser(), folder, &cancel);
    const Json completed = co_await completing;
    // The last step is judged more mildly: an empty reply is accepted here, while initiating needs
    // "success": true and a chunk needs a body.
    if (isRefusal(completed)) throw failureOf(completed, QStringLiteral("Failed to complete upload"));
    checkCancel(cancel);
    onProgress(1.0, QStringLiteral("Upload complete!"));
    co_return true;
}

}  // namespace tovik::gpt_drive
