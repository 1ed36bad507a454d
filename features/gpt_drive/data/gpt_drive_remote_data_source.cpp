/*
 * Sends the drive's requests as POSTs to their "tovikbox/" paths and gives each reply back as a
 * JSON object. The endpoint methods build their fields and pass them to one of three posters, for
 * form, JSON or multipart bodies, and all three end in send(), which awaits the client. Whether
 * the server reported success is left for the caller to read from the object. File contents come
 * down another way, through the download client, and are returned raw. Large files go up by
 * initiating, sending chunks and completing.
 */
#include "features/gpt_drive/data/gpt_drive_remote_data_source.h"

#include "features/gpt_drive/data/drive_readers.h"

namespace tovik::gpt_drive {
namespace {

// The id of a user's top folder is made up here and not fetched: user "7" has "root_user_7".
QString rootOf(const QString& userId) { return QStringLiteral("root_user_") + userId; }

}  // namespace

// The base address is only kept for apiBase(); the posts hand the client bare paths.
GptDriveRemoteDataSourceImpl::GptDriveRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client,
                                                           std::shared_ptr<core::IDownloadClient> downloads, QUrl apiBase)
    : _client(std::move(client)), _downloads(std::move(downloads)), _base(std::move(apiBase)) {}

QCoro::Task<Json> GptDriveRemoteDataSourceImpl::postForm(QString path, std::vector<std::pair<QString, QString>> fields) {
    core::FormFields f;
    // Each value is wrapped as JSON text, so an id like "007" stays as it is and doesn't become a
    // number.
    for (auto& [k, v] : fields) f.emplace_back(k, core::FormValue(Json(v.toStdString())));
    core::PostOptions o;
    o.body = std::move(f);
    o.bodyType = core::ApiBodyType::formUrlEncoded;
    return send(std::move(path), std::move(o));
}

// The body type is left at the options' default; the other two posters name theirs.
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::postJson(QString path, Json body,
                                                         const core::RequestCancel* cancel) {
    core::PostOptions o;
    o.body = std::move(body);
    // Passed on as a bare pointer and not owned here, so whoever supplies the handle must keep it
    // alive until the task has finished.
    o.cancel = cancel;
    return send(std::move(path), std::move(o));
}

QCoro::Task<Json> GptDriveRemoteDataSourceImpl::postMultipart(QString path, core::FormFields fields,
                                                              const core::RequestCancel* cancel) {
    core::PostOptions o;
    o.body = std::move(fields);
    o.bodyType = core::ApiBodyType::multipart;
    o.cancel = cancel;
    return send(std::move(path), std::move(o));
}

// The one coroutine behind all the posts. The posters aren't coroutines themselves: they move
// their values into this one's parameters, which live in its frame until the reply is in, so
// nothing refers to their locals after they return.
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::send(QString path, core::PostOptions options) {
    QCoro::Task<Json> posting = _client->post(path, std::move(options));
    const Json reply = co_await posting;
    // Null, a list or a text becomes {}, so callers can look up members without checking the kind
    // first. An exception from the client isn't caught and reaches whoever awaits the task.
    co_return replyObject(reply);
}

QCoro::Task<Json> GptDriveRemoteDataSourceImpl::fetchDrive(QString userId, std::optional<QString> folderId) {
    // Only nullopt leads to the user's root; a folder id that is present but empty is sent as it
    // is.
    return postForm(QStringLiteral("tovikbox/drive/list"),
                    {{"user_id", userId}, {"folder_id", folderId.value_or(rootOf(userId))}});
}
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::fetchShared(QString userId, std::optional<QString> folderId) {
    // Unlike the drive and the trash, the shared view has no root id: without a folder the field
    // is still sent, but empty.
    return postForm(QStringLiteral("tovikbox/share/list"), {{"user_id", userId}, {"folder_id", folderId.value_or(QString())}});
}
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::fetchTrash(QString userId, std::optional<QString> folderId) {
    return postForm(QStringLiteral("tovikbox/trash/list"),
                    {{"user_id", userId}, {"folder_id", folderId.value_or(rootOf(userId))}});
}
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::fetchUsedStorage(QString userId) {
    return postForm(QStringLiteral("tovikbox/used-storage"), {{"user_id", userId}});
}
// No default for the parent: to create a folder at the top level the caller has to pass the root's
// id itself.
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::createFolder(QString name, QString parentId, QString userId) {
    return postForm(QStringLiteral("tovikbox/create-folder"),
                    {{"folder_name", name}, {"parent_id", parentId}, {"user_id", userId}});
}
// Files and folders have their own endpoints with differently named id fields, both here and when
// restoring, so an id must go to the method of its kind.
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::removeFile(QString fileId, QString userId) {
    return postForm(QStringLiteral("tovikbox/remove-file"), {{"file_id", fileId}, {"user_id", userId}});
}
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::removeFolder(QString folderId, QString userId) {
    return postForm(QStringLiteral("tovikbox/remove-folder"), {{"folder_id", folderId}, {"user_id", userId}});
}
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::restoreFile(QString fileId, QString userId) {
    return postForm(QStringLiteral("tovikbox/trash/restore-file"), {{"file_id", fileId}, {"user_id", userId}});
}
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::restoreFolder(QString folderId, QString userId) {
    return postForm(QStringLiteral("tovikbox/trash/restore-folder"), {{"folder_id", folderId}, {"user_id", userId}});
}
// Brings only the server's reply about the download; the bytes are a second request, through
// downloadFileRaw.
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::fetchFileDownloadUrl(QString fileId, QString userId) {
    return postForm(QStringLiteral("tovikbox/file/download"), {{"file_id", fileId}, {"user_id", userId}});
}

// Sent as JSON, with the user under "owner_id" where the other calls say "user_id". The item's id
// doesn't tell its kind, so "item_type" does, and the permission is fixed to viewing.
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::shareItem(QString userId, QString email, QString itemId, bool isFile) {
    Json body = Json::object();
    body["owner_id"] = userId.toStdString();
    body["target_user"] = email.toStdString();
    body["item_id"] = itemId.toStdString();
    body["item_type"] = isFile ? "file" : "folder";
    body["permission"] = "view";
    return postJson(QStringLiteral("tovikbox/shareFile"), std::move(body));
}

// The result isn't put through replyObject, since it is a file and not a reply. The sameOrigin
// flag goes to the client just as the caller set it.
QCoro::Task<core::ApiDownload> GptDriveRemoteDataSourceImpl::downloadFileRaw(QString url, bool sameOrigin) {
    QCoro::Task<core::ApiDownload> fetching = _downloads->getRaw(std::move(url), sameOrigin);
    co_return co_await fetching;
}

QCoro::Task<Json> GptDriveRemoteDataSourceImpl::initiateUpload(QString fileName, qint64 size, QString userId,
                                                              QString folderId, const core::RequestCancel* cancel) {
    Json body = Json::object();
    body["fileName"] = fileName.toStdString();
    // The size goes as a number, while the other members are text. The mix of "fileName" and
    // "user_id" spellings is part of the request and has to be kept.
    body["fileSize"] = size;
    body["user_id"] = userId.toStdString();
    body["folder_id"] = folderId.toStdString();
    return postJson(QStringLiteral("tovikbox/upload/initiate"), std::move(body), cancel);
}

// A chunk goes as a multipart form, so its index is written as text: index 3 sends chunkIndex "3"
// and names the part "chunk_3". The caller cuts the file and numbers the pieces.
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::uploadChunk(QString uploadId, int index, QString userId, QString folderId,
                                                           QByteArray bytes, const core::RequestCancel* cancel) {
    core::FormFields f;
    f.emplace_back(QStringLiteral("uploadId"), Json(uploadId.toStdString()));
    f.emplace_back(QStringLiteral("chunkIndex"), Json(QString::number(index).toStdString()));
    f.emplace_back(QStringLiteral("user_id"), Json(userId.toStdString()));
    f.emplace_back(QStringLiteral("folder_id"), Json(folderId.toStdString()));
    // The bytes are moved, so this method makes no second copy of the chunk.
    f.emplace_back(QStringLiteral("chunk"), core::FileBytes{std::move(bytes), QStringLiteral("chunk_%1").arg(index), {}});
    return postMultipart(QStringLiteral("tovikbox/upload/chunk"), std::move(f), cancel);
}

// Carries no list of chunks, only the upload's id, and goes as JSON like the initiation.
QCoro::Task<Json> GptDriveRemoteDataSourceImpl::completeUpload(QString uploadId, QString userId, QString folderId,
                                                              const core::RequestCancel* cancel) {
    Json body = Json::object();
    body["uploadId"] = uploadId.toStdString();
    body["user_id"] = userId.toStdString();
    body["folder_id"] = folderId.toStdString();
    return postJson(QStringLiteral("tovikbox/upload/complete"), std::move(body), cancel);
}

QCoro::Task<Json> GptDriveRemoteDataSourceImpl::uploadSmallFile(QString userId, QString folderId, QString path,
                                                               const core::RequestCancel* cancel) {
    core::FormFields f;
    f.emplace_back(QStringLiteral("user_id"), Json(userId.toStdString()));
    f.emplace_back(QStringLiteral("folder_id"), Json(folderId.toStdString()));
    // Hands over the path and not the contents, so this method reads nothing from the disk. Which
    // files count as small is the caller's decision.
    f.emplace_back(QStringLiteral("file"), core::LocalFile{path});
    return postMultipart(QStringLiteral("tovikbox/upload"), std::move(f), cancel);
}

}  // namespace tovik::gpt_drive
