#pragma once
// The self-update as the user follows it: one check per run, the prompt, the download with its
// progress, the install, failures and dismissal. A forced update cannot be put away.
#include "features/app_update/domain/desktop_update_info.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <memory>
#include <optional>

namespace tovik::app_update {

class IDesktopUpdateService;

enum class DesktopUpdateStatus {
    initial,
    checking,
    updateAvailablePrompt,
    downloadingInBackground,
    updateReadyPrompt,
    installing,
    error,
    dismissed
};
QString desktopUpdateStatusText(DesktopUpdateStatus status);  // "DesktopUpdateStatus.checking"

struct DesktopOfflineUpdateState {
    DesktopUpdateStatus status = DesktopUpdateStatus::initial;
    std::optional<DesktopUpdateInfo> updateInfo;
    double downloadProgress = 0.0;
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0;
    std::optional<QString> downloadedFile;
    std::optional<QString> errorMessage;
    bool dismissedDuringDownload = false;
    // The error is what the last update mode left: the update was not installed, this copy is the
    // one that was there.
    bool earlierInstall = false;
    bool isForced() const { return updateInfo && updateInfo->isForce; }
    bool operator==(const DesktopOfflineUpdateState& o) const {
        return status == o.status && (updateInfo.has_value() == o.updateInfo.has_value()) &&
               downloadProgress == o.downloadProgress && receivedBytes == o.receivedBytes &&
               totalBytes == o.totalBytes && downloadedFile == o.downloadedFile &&
               errorMessage == o.errorMessage && dismissedDuringDownload == o.dismissedDuringDownload &&
               earlierInstall == o.earlierInstall;
    }
};

class DesktopOfflineUpdateCubit : public Cubit<DesktopOfflineUpdateState> {
  public:
    explicit DesktopOfflineUpdateCubit(std::shared_ptr<IDesktopUpdateService> service);
    ~DesktopOfflineUpdateCubit() override;

    QCoro::Task<void> checkForUpdate();
    void startDownload();
    QCoro::Task<void> restartAndInstall();
    void dismissOptionalPrompt();
    void dismissUpdateReadyPrompt();
    // Shows why the last update was not installed (what the update mode left), unless a prompt for
    // a release to download is showing (a ready prompt would offer the refused image again).
    void reportEarlierInstall(const QString& why);

  private:
    QCoro::Task<void> download(DesktopUpdateInfo info);
    std::shared_ptr<IDesktopUpdateService> _service;
    LifetimeGuard _lifetime;
};

// "50% (5.00 MB / 10.00 MB)": the fraction cut to a whole percent, sizes in MiB with two decimals,
// the total "..." when neither the transfer nor the release knows it.
QString desktopUpdateProgressText(const DesktopOfflineUpdateState& state);

}  // namespace tovik::app_update
