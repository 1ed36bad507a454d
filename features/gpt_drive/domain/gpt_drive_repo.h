#pragma once
// What the drive's state holder asks of the data layer; every call returns or throws GptDriveFailure.
#include "features/gpt_drive/domain/drive_entities.h"

#include "core/network/api_types.h"

#include <QCoroTask>

#include <functional>

namespace tovik::gpt_drive {

class GptDriveRepo {
  public:
    virtual ~GptDriveRepo() = default;
    virtual QCoro::Task<GptDriveDataEntity> getDriveList(std::optional<QString> folderId = std::nullopt) = 0;
    virtual QCoro::Task<GptDriveDataEntity> getSharedList(std::optional<QString> folderId = std::nullopt) = 0;
    virtual QCoro::Task<GptDriveDataEntity> getTrashList(std::optional<QString> folderId = std::nullopt) = 0;
    virtual QCoro::Task<UsedStorageEntity> getUsedStorage() = 0;
    virtual QCoro::Task<bool> createFolder(QString name, QString parentId) = 0;
    virtual QCoro::Task<bool> removeFile(QString fileId) = 0;
    virtual QCoro::Task<bool> removeFolder(QString folderId) = 0;
    virtual QCoro::Task<bool> restoreFile(QString fileId) = 0;
    virtual QCoro::Task<bool> restoreFolder(QString folderId) = 0;
    virtual QCoro::Task<bool> shareItem(QString email, bool isFile, QString itemId) = 0;
    // The path of the saved file.
    virtual QCoro::Task<QString> downloadFile(QString fileId, QString fallbackName) = 0;
    // Up to 5 MiB in one request, else in the server's chunks; progress as (fraction, text).
    // Throws GptDriveFailure, or core::RequestCancelledException once `cancel` is cancelled.
    using Progress = std::function<void(double, const QString&)>;
    virtual QCoro::Task<bool> uploadFile(const core::RequestCancel& cancel, QString file, std::optional<QString> folderId,
                                         Progress onProgress) = 0;
};

}  // namespace tovik::gpt_drive
