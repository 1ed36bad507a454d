/*
 * Declares the drive's server calls as an interface, and an implementation that shares an API
 * client and a download client with its creator. Code written against the interface can be given
 * scripted replies instead of a network. The posting calls resolve to JSON objects, and making
 * entities of them or judging success is the caller's work. A file goes up either in one request
 * or as an initiation, its chunks and a completion, the last two naming the upload by its id.
 */
#pragma once
// The drive's endpoints ("tovikbox/..." on the main API) over core's API client, and raw GETs of
// download addresses over the download client.
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "platform/json/json.h"

#include <QCoroTask>

namespace tovik::gpt_drive {

// Strings and bytes are taken by value, so a running task doesn't depend on the caller's
// variables. The cancel handles are the exception: they are plain pointers and must outlive the
// request.
class GptDriveRemoteDataSource {
  public:
    virtual ~GptDriveRemoteDataSource() = default;
    // Without a folder the implementation lists the user's top folder, whose id it builds from the
    // user's.
    virtual QCoro::Task<Json> fetchDrive(QString userId, std::optional<QString> folderId) = 0;
    // Without a folder the implementation sends an empty folder id, as there is no root to name
    // here.
    virtual QCoro::Task<Json> fetchShared(QString userId, std::optional<QString> folderId) = 0;
    virtual QCoro::Task<Json> fetchTrash(QString userId, std::optional<QString> folderId) = 0;
    virtual QCoro::Task<Json> fetchUsedStorage(QString userId) = 0;
    // The parent is required, even for a folder at the top level.
    virtual QCoro::Task<Json> createFolder(QString name, QString parentId, QString userId) = 0;
    virtual QCoro::Task<Json> removeFile(QString fileId, QString userId) = 0;
    virtual QCoro::Task<Json> removeFolder(QString folderId, QString userId) = 0;
    virtual QCoro::Task<Json> restoreFile(QString fileId, QString userId) = 0;
    virtual QCoro::Task<Json> restoreFolder(QString folderId, QString userId) = 0;
    // The email names the person who receives the item; isFile has to match the id, because it
    // decides the item type sent along.
    virtual QCoro::Task<Json> shareItem(QString userId, QString email, QString itemId, bool isFile) = 0;
    virtual QCoro::Task<Json> fetchFileDownloadUrl(QString fileId, QString userId) = 0;
    // Login tokens go only to the API's own origin.
    virtual QCoro::Task<core::ApiDownload> downloadFileRaw(QString url, bool sameOrigin) = 0;
    // Lets a caller compare a download address with the API's origin before choosing sameOrigin
    // for downloadFileRaw.
    virtual QUrl apiBase() const = 0;
    // Uploads (each request carries the upload's cancel handle).
    virtual QCoro::Task<Json> initiateUpload(QString fileName, qint64 size, QString userId, QString folderId,
                                             const core::RequestCancel* cancel) = 0;
    // The chunk and completion replies as objects (an empty one when the reply had no body), for the
    // caller to check like the initiation's.
    virtual QCoro::Task<Json> uploadChunk(QString uploadId, int index, QString userId, QString folderId, QByteArray bytes,
                                          const core::RequestCancel* cancel) = 0;
    // To be called once the chunks are in, with the same upload id and folder they were sent with.
    virtual QCoro::Task<Json> completeUpload(QString uploadId, QString userId, QString folderId,
                                             const core::RequestCancel* cancel) = 0;
    // The whole file in a single request, with no upload id and nothing to complete afterwards.
    virtual QCoro::Task<Json> uploadSmallFile(QString userId, QString folderId, QString path,
                                              const core::RequestCancel* cancel) = 0;
};

class GptDriveRemoteDataSourceImpl final : public GptDriveRemoteDataSource {
  public:
    // Neither client may be null: the calls use them without a check. They are shared, so they
    // live at least as long as this object.
    GptDriveRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client, std::shared_ptr<core::IDownloadClient> downloads,
                                 QUrl apiBase);
    QCoro::Task<Json> fetchDrive(QString userId, std::optional<QString> folderId) override;
    QCoro::Task<Json> fetchShared(QString userId, std::optional<QString> folderId) override;
    QCoro::Task<Json> fetchTrash(QString userId, std::optional<QString> folderId) override;
    QCoro::Task<Json> fetchUsedStorage(QString userId) override;
    QCoro::Task<Json> createFolder(QString name, QString parentId, QString userId) override;
    QCoro::Task<Json> removeFile(QString fileId, QString userId) override;
    QCoro::Task<Json> removeFolder(QString folderId, QString userId) override;
    QCoro::Task<Json> restoreFile(QString fileId, QString userId) override;
    QCoro::Task<Json> restoreFolder(QString folderId, QString userId) override;
    QCoro::Task<Json> shareItem(QString userId, QString email, QString itemId, bool isFile) override;
    QCoro::Task<Json> fetchFileDownloadUrl(QString fileId, QString userId) override;
    QCoro::Task<core::ApiDownload> downloadFileRaw(QString url, bool sameOrigin) override;
    QUrl apiBase() const override { return _base; }
    QCoro::Task<Json> initiateUpload(QString fileName, qint64 size, QString userId, QString folderId,
                                     const core::RequestCancel* cancel) override;
    QCoro::Task<Json> uploadChunk(QString uploadId, int index, QString userId, QString folderId, QByteArray bytes,
                                  const core::RequestCancel* cancel) override;
    QCoro::Task<Json> completeUpload(QString uploadId, QString userId, QString folderId,
                                     const core::RequestCancel* cancel) override;
    QCoro::Task<Json> uploadSmallFile(QString userId, QString folderId, QString path,
                                      const core::RequestCancel* cancel) override;

  private:
    // Takes text values only and no cancel handle, so the listing, folder, trash and storage calls
    // built on it can't be cancelled through one.
    QCoro::Task<Json> postForm(QString path, std::vector<std::pair<QString, QString>> fields);
    // The handle defaults to null for sharing, which has none; the upload calls pass theirs.
    QCoro::Task<Json> postJson(QString path, Json body, const core::RequestCancel* cancel = nullptr);
    // No default for the handle, as both callers are uploads and have one to pass.
    QCoro::Task<Json> postMultipart(QString path, core::FormFields fields, const core::RequestCancel* cancel);
    // The service's answer to one post, as its reply object.
    QCoro::Task<Json> send(QString path, core::PostOptions options);

    std::shared_ptr<core::IApiClient> _client;
    std::shared_ptr<core::IDownloadClient> _downloads;
    // Set once in the constructor and only read by apiBase().
    QUrl _base;
};

}  // namespace tovik::gpt_drive
