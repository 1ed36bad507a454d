#pragma once
// The drive's repository: the signed-in user's id on every call, input checks, success read from
// each reply, downloads saved into the downloads folder without overwriting, GptDriveFailure.
#include "features/gpt_drive/data/gpt_drive_remote_data_source.h"
#include "features/gpt_drive/domain/gpt_drive_repo.h"

#include <functional>

namespace tovik::gpt_drive {

class GptDriveRepoImpl final : public GptDriveRepo {
  public:
    // `targetFolder` answers where downloads go (the downloads folder, else documents, when absent).
    GptDriveRepoImpl(std::shared_ptr<GptDriveRemoteDataSource> source, std::function<QString()> userId,
                     std::function<QString()> targetFolder = {});
    QCoro::Task<GptDriveDataEntity> getDriveList(std::optional<QString> folderId = std::nullopt) override;
    QCoro::Task<GptDriveDataEntity> getSharedList(std::optional<QString> folderId = std::nullopt) override;
    QCoro::Task<GptDriveDataEntity> getTrashList(std::optional<QString> folderId = std::nullopt) override;
    QCoro::Task<UsedStorageEntity> getUsedStorage() override;
    QCoro::Task<bool> createFolder(QString name, QString parentId) override;
    QCoro::Task<bool> removeFile(QString fileId) override;
    QCoro::Task<bool> removeFolder(QString folderId) override;
    QCoro::Task<bool> restoreFile(QString fileId) override;
    QCoro::Task<bool> restoreFolder(QString folderId) override;
    QCoro::Task<bool> shareItem(QString email, bool isFile, QString itemId) override;
    QCoro::Task<QString> downloadFile(QString fileId, QString fallbackName) override;
    QCoro::Task<bool> uploadFile(const core::RequestCancel& cancel, QString file, std::optional<QString> folderId,
                                 Progress onProgress) override;
    static constexpr qint64 kChunkThreshold = 5242880;

  private:
    QString signedInUser() const;  // throws when there is none
    QCoro::Task<bool> status(QCoro::Task<Json> call, QString fallback);
    QCoro::Task<bool> uploadSteps(const core::RequestCancel& cancel, QString file, QString folderId, Progress onProgress);

    std::shared_ptr<GptDriveRemoteDataSource> _source;
    std::function<QString()> _userId;
    std::function<QString()> _target;
};

}  // namespace tovik::gpt_drive
