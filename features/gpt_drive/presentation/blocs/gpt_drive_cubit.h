#pragma once
// The drive screen's state holder: tabs and the stack of opened folders, listings and the storage
// meter, one upload batch at a time, and the item actions with their messages. A listing that
// answers after the user moved elsewhere is dropped (each navigation takes a new generation).
#include "features/gpt_drive/domain/gpt_drive_repo.h"
#include "features/gpt_drive/presentation/blocs/gpt_drive_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"
#include "platform/bloc/listing_overlay.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tovik::gpt_drive {

class GptDriveCubit final : public Cubit<GptDriveState> {
  public:
    static constexpr qint64 kMaxFileBytes = 104857600;

    struct Seams {
        // The platform's file picker for any number of files; none when dismissed.
        std::function<QCoro::Task<std::optional<QStringList>>()> pickFiles;
        std::function<qint64()> nowMilliseconds;  // the system clock when absent
    };
    explicit GptDriveCubit(std::shared_ptr<GptDriveRepo> repo, Seams seams = {});
    ~GptDriveCubit() override;

    void loadInitial(int tabIndex);
    QCoro::Task<void> selectTab(GptDriveTab tab, bool force = false);
    QCoro::Task<void> openFolder(DriveFolderEntity folder);
    QCoro::Task<void> navigateBackFolder();
    QCoro::Task<void> navigateToFolderIndex(int index);
    QCoro::Task<void> refreshCurrent();
    QCoro::Task<void> loadUsedStorage();
    QCoro::Task<void> pickAndUploadFiles();
    QCoro::Task<void> uploadFiles(QStringList files);
    void cancelUpload();
    QCoro::Task<bool> createFolder(QString name);
    QCoro::Task<bool> removeFile(DriveFileEntity file);
    QCoro::Task<bool> restoreFile(DriveFileEntity file);
    QCoro::Task<bool> removeFolder(DriveFolderEntity folder);
    QCoro::Task<bool> restoreFolder(DriveFolderEntity folder);
    QCoro::Task<bool> shareItem(QString email, bool isFile, QString itemId);
    QCoro::Task<void> downloadFile(DriveFileEntity file);
    void clearMessages();
    QCoro::Task<void> close() override;

  private:
    enum class Family { drive, shared, trash };
    QCoro::Task<void> fetchTop(Family family);
    QCoro::Task<void> fetchFolderContents(QString folderId);
    // Shows the innermost folder of `s`'s stack as loading and fetches its contents.
    QCoro::Task<void> enterInnermostFolder(GptDriveState s);
    // One family's listing (at its top, or inside a folder): its answer or the failure.
    struct Listed;
    QCoro::Task<Listed> fetchListing(Family family, std::optional<QString> folderId = std::nullopt);
    static GptDriveDataEntity& listOf(GptDriveState& s, Family family);
    // Brings a top listing up to date in the background.
    QCoro::Task<void> syncList(Family family);
    QCoro::Task<void> uploadFileList(QStringList files);
    // One removal or restoration of a file or folder: the service's call, the item dropped from
    // the list shown, the other list brought up to date, then `done` as the success message.
    enum class ItemKind { file, folder };
    enum class ItemAction { remove, restore };
    QCoro::Task<bool> runItemAction(std::optional<QString> id, ItemKind kind, ItemAction action, QString done);
    QCoro::Task<void> syncTrashAfterOwnDriveDelete();
    QCoro::Task<void> syncDriveAfterRestore();
    // One call on the service as the action in flight: busy meanwhile, a failure shown; its
    // answer, or none when it failed or the holder closed.
    template <class T>
    QCoro::Task<std::optional<T>> runAction(std::function<QCoro::Task<T>(GptDriveRepo&)> call);
    void failWith(std::exception_ptr error, const QString& prefix = {});
    bool isOwnDrive() const;
    static QString messageOf(std::exception_ptr error);

    std::shared_ptr<GptDriveRepo> _repo;
    Seams _seams;
    std::shared_ptr<core::RequestCancel> _batch;
    quint64 _folderGeneration = 0;
    quint64 _topGeneration = 0;
    // The items removed or restored while a listing was on its way, with the family whose list
    // they left: a listing answered before the change must not bring them back there.
    ListingOverlay<QString, Family> _goneDuringListing;
    LifetimeGuard _lifetime;  // ends with close(): work in flight then emits nothing
};

}  // namespace tovik::gpt_drive
