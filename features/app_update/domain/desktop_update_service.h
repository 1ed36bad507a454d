#pragma once
// What the update's state holder asks of the self-update machinery; data/ fills it in.
#include "features/app_update/domain/desktop_update_info.h"

#include <QString>

#include <QCoroTask>
#include <functional>
#include <optional>

namespace tovik::app_update {

// The failure of an install from a copy that is not a packaged tree (a build tree) or whose folder
// is not writable; the dialog shows it as it stands, since retrying cannot help.
inline QString cannotUpdateItselfText() {
    return QStringLiteral(
        "This copy cannot update itself: it was not installed from a package, or its folder is not "
        "writable.");
}

// What the update's state holder asks of the machinery (tests give their own).
class IDesktopUpdateService {
  public:
    virtual ~IDesktopUpdateService() = default;
    using Progress = std::function<void(double fraction, qint64 received, qint64 total)>;
    virtual QCoro::Task<std::optional<DesktopUpdateInfo>> checkForUpdate() = 0;
    virtual QCoro::Task<std::optional<QString>> getExistingDownloadedUpdate(DesktopUpdateInfo info) = 0;
    virtual QCoro::Task<QString> downloadUpdateInBackground(DesktopUpdateInfo info, Progress onProgress) = 0;
    virtual QCoro::Task<void> installAndRestart(QString file) = 0;
    // Why this copy could not install an update (cannotUpdateItselfText), asked when the person asks
    // for the update, before anything is downloaded; none when it can.
    virtual std::optional<QString> installRefusal() const { return std::nullopt; }
};

}  // namespace tovik::app_update
