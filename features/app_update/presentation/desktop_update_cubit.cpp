/*
 * Turns the update service's calls into states the dialog can draw: checking, prompt, download
 * with progress, install, error, dismissal. checkForUpdate finds a release and leaves a prompt;
 * startDownload hands that release to download, which ends in restartAndInstall or, if the user
 * put it away meanwhile, in a ready prompt. The coroutines share the one cubit state: they copy
 * it, change some fields and emit it, so what another method wrote during a wait is kept. After a
 * wait they test the lifetime token and isClosed() before touching the cubit.
 */
#include "features/app_update/presentation/desktop_update_cubit.h"

#include "core/errors/exceptions.h"
#include "features/app_update/domain/desktop_update_service.h"
#include "platform/async/error_text.h"

#include <QDebug>

namespace tovik::app_update {
namespace {

// Zero and negative counts both read "0.00 MB"; 1572864 bytes read "1.50 MB".
QString megabytes(qint64 bytes) {
    if (bytes <= 0) return QStringLiteral("0.00 MB");
    return QString::number(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

}  // namespace

// The names are picked by the enum's numeric value, so the array must keep the order and length of
// DesktopUpdateStatus; a status added to the enum alone would shift the names or read past the
// end.
QString desktopUpdateStatusText(DesktopUpdateStatus s) {
    static const char* names[] = {"initial",
                                  "checking",
                                  "updateAvailablePrompt",
                                  "downloadingInBackground",
                                  "updateReadyPrompt",
                                  "installing",
                                  "error",
                                  "dismissed"};
    return QStringLiteral("DesktopUpdateStatus.") + QString::fromLatin1(names[int(s)]);
}

// The percent is cut, not rounded, so 0.999 reads 99% and 100% appears only at a full fraction.
// The transfer's own total wins; with totalBytes 0 and a manifest length of 3145728 the total
// reads "3.00 MB".
QString desktopUpdateProgressText(const DesktopOfflineUpdateState& s) {
    const int percent = int(std::clamp(s.downloadProgress * 100.0, 0.0, 100.0));
    QString total = QStringLiteral("...");
    if (s.totalBytes >= 1)
        total = megabytes(s.totalBytes);
    else if (s.updateInfo && s.updateInfo->length && *s.updateInfo->length >= 1)
        total = megabytes(*s.updateInfo->length);
    return QStringLiteral("%1% (%2 / %3)").arg(percent).arg(megabytes(s.receivedBytes), total);
}

DesktopOfflineUpdateCubit::DesktopOfflineUpdateCubit(std::shared_ptr<IDesktopUpdateService> service)
    : Cubit(DesktopOfflineUpdateState{}), _service(std::move(service)) {}

// Ends the lifetime before the members go, so a coroutine or progress call that wakes later sees
// its token dead and leaves without reading this object.
DesktopOfflineUpdateCubit::~DesktopOfflineUpdateCubit() {
    _lifetime.end();
}

QCoro::Task<void> DesktopOfflineUpdateCubit::checkForUpdate() {
    using S = DesktopUpdateStatus;
    qDebug().noquote() << QStringLiteral("[DesktopOfflineUpdateCubit] checkForUpdate requested. Status: ") +
                              desktopUpdateStatusText(state().status);
    // A check that ran now would overwrite the status the running operation relies on.
    if (state().status == S::checking || state().status == S::downloadingInBackground ||
        state().status == S::installing) {
        qDebug().noquote() << QStringLiteral("[DesktopOfflineUpdateCubit] Skipped: already in progress.");
        co_return;
    }
    const auto alive = _lifetime.token();
    // Copied from the present state, so a release found earlier stays known while the new check
    // runs.
    DesktopOfflineUpdateState checking = state();
    checking.status = S::checking;
    emitState(checking);
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<DesktopUpdateInfo>> asking = _service->checkForUpdate();
        const std::optional<DesktopUpdateInfo> release = co_await asking;
        if (!alive.alive() || isClosed()) co_return;
        // No release: a default state also clears an older release, file and error, and nothing is
        // shown.
        if (!release) {
            emitState(DesktopOfflineUpdateState{});
            co_return;
        }
        QCoro::Task<std::optional<QString>> looking = _service->getExistingDownloadedUpdate(*release);
        const std::optional<QString> file = co_await looking;
        if (!alive.alive() || isClosed()) co_return;
        // Starts from a fresh state so that progress, errors and the file of an earlier round do
        // not cling to this release.
        DesktopOfflineUpdateState next;
        next.updateInfo = release;
        if (file) {
            qDebug().noquote() << QStringLiteral(
                                      "[DesktopOfflineUpdateCubit] Update installer already present: ") +
                                      *file + QStringLiteral(". Prompting to restart directly.");
            next.status = S::updateReadyPrompt;
            next.downloadedFile = file;
        } else {
            next.status = S::updateAvailablePrompt;
        }
        emitState(next);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only after a throw. The token is tested first, since isClosed() already reads this
    // object.
    if (!alive.alive() || isClosed()) co_return;
    const QString text = describeError(failure);
    qDebug().noquote() << QStringLiteral("[DesktopOfflineUpdateCubit] Check error: ") + text;
    // Keeps the release known before the check, if there was one. The dialog shows an error only
    // with a release or an earlier install, so a first check that fails stays silent.
    DesktopOfflineUpdateState err = state();
    err.status = S::error;
    err.errorMessage = text;
    emitState(err);
}

// Needs a release from an earlier check and does nothing without one. It serves both the first
// request and a retry after an error.
void DesktopOfflineUpdateCubit::startDownload() {
    if (!state().updateInfo || isClosed()) return;
    // A second press before the dialog has changed (a double click on Retry) starts no second
    // transfer into the same files.
    if (state().status == DesktopUpdateStatus::downloadingInBackground ||
        state().status == DesktopUpdateStatus::installing)
        return;
    DesktopOfflineUpdateState s = state();
    // A copy that cannot replace itself (a build tree) still hears of the release at the check, and
    // is told why it cannot take it when it asks for it, before a download it could not use.
    if (const auto refused = _service->installRefusal()) {
        qDebug().noquote() << QStringLiteral("[DesktopOfflineUpdateCubit] Not downloaded: ") + *refused;
        s.status = DesktopUpdateStatus::error;
        s.errorMessage = *refused;
        emitState(s);
        return;
    }
    s.status = DesktopUpdateStatus::downloadingInBackground;
    s.downloadProgress = 0.0;
    s.receivedBytes = 0;
    // Cleared so that a dismissal during an earlier attempt does not hold back the install after
    // this one.
    s.dismissedDuringDownload = false;
    emitState(s);
    // The task is not awaited: it starts at once and runs on by itself, and download turns its own
    // failures into an error state. The downloading status is emitted before it, so a second press
    // meets the check above.
    download(*s.updateInfo);
}

// Takes the release by value because startDownload returns at the first wait and its local state,
// where the release came from, is gone by then.
QCoro::Task<void> DesktopOfflineUpdateCubit::download(DesktopUpdateInfo info) {
    const auto alive = _lifetime.token();
    std::exception_ptr failure;
    QString file;
    try {
        QCoro::Task<QString> downloading = _service->downloadUpdateInBackground(
            info, [this, alive](double fraction, qint64 received, qint64 total) {
                if (!alive.alive() || isClosed()) return;
                // Only the numbers change. If the user has put the dialog away, the status stays
                // dismissed and progress does not bring it back.
                DesktopOfflineUpdateState s = state();
                s.downloadProgress = fraction;
                s.receivedBytes = received;
                s.totalBytes = total;
                emitState(s);
            });
        file = co_await downloading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive() || isClosed()) co_return;
    if (failure) {
        const QString text = describeError(failure);
        qDebug().noquote() << QStringLiteral("[DesktopOfflineUpdateCubit] Download error: ") + text;
        DesktopOfflineUpdateState err = state();
        err.status = DesktopUpdateStatus::error;
        err.errorMessage = text;
        emitState(err);
        co_return;
    }
    DesktopOfflineUpdateState done = state();
    done.downloadedFile = file;
    // Put away while it ran, an optional update asks before it restarts over the user's work.
    if (state().dismissedDuringDownload && !info.isForce) {
        done.status = DesktopUpdateStatus::updateReadyPrompt;
        emitState(done);
        co_return;
    }
    // A forced update, or one still on screen, goes straight on to the install without asking
    // again.
    done.status = DesktopUpdateStatus::installing;
    emitState(done);
    co_await restartAndInstall();
}

// Needs both a downloaded file and its release, otherwise it returns without a state. Called by
// download and by the ready prompt's restart button.
QCoro::Task<void> DesktopOfflineUpdateCubit::restartAndInstall() {
    if (!state().downloadedFile || !state().updateInfo || isClosed()) co_return;
    const auto alive = _lifetime.token();
    DesktopOfflineUpdateState s = state();
    s.status = DesktopUpdateStatus::installing;
    emitState(s);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> installing = _service->installAndRestart(*s.downloadedFile);
        co_await installing;
    } catch (...) {
        failure = std::current_exception();
    }
    // After an install call that did not throw, no further state is emitted here and the status is
    // left as it is.
    if (!failure || !alive.alive() || isClosed()) co_return;
    const QString text = describeError(failure);
    qDebug().noquote() << QStringLiteral("[DesktopOfflineUpdateCubit] Install error: ") + text;
    // The release stays in the state, so the dialog can offer Retry, which goes through
    // startDownload and not straight back here.
    DesktopOfflineUpdateState err = state();
    err.status = DesktopUpdateStatus::error;
    err.errorMessage = text;
    emitState(err);
}

// Also serves Cancel and the close button after an error. It does not test isForced(): the dialog
// uses it to close a refused install even for a forced release.
void DesktopOfflineUpdateCubit::dismissOptionalPrompt() {
    if (isClosed()) return;
    DesktopOfflineUpdateState s = state();
    // Must read the status before the next line replaces it. The transfer is not stopped; the flag
    // makes download end in a ready prompt.
    if (s.status == DesktopUpdateStatus::downloadingInBackground) s.dismissedDuringDownload = true;
    s.status = DesktopUpdateStatus::dismissed;
    emitState(s);
}

void DesktopOfflineUpdateCubit::reportEarlierInstall(const QString& why) {
    qWarning().noquote() << QStringLiteral(
                                "[DesktopOfflineUpdateCubit] The last update was not installed: ") +
                                why;
    if (isClosed()) return;
    // A ready prompt offers the very image the update mode just refused: restarting to it again
    // would only come back here, so the refusal is told instead. A release still to download is
    // another chance and keeps its prompt.
    const auto status = state().status;
    if (status != DesktopUpdateStatus::initial && status != DesktopUpdateStatus::dismissed &&
        status != DesktopUpdateStatus::error && status != DesktopUpdateStatus::updateReadyPrompt)
        return;
    // A fresh state carries no release, so isForced() is false and the message can be closed.
    DesktopOfflineUpdateState s;
    s.status = DesktopUpdateStatus::error;
    s.errorMessage = why;
    s.earlierInstall = true;
    emitState(s);
}

// The "Later" of the ready prompt; a forced update ignores it and keeps its prompt.
void DesktopOfflineUpdateCubit::dismissUpdateReadyPrompt() {
    if (state().isForced() || isClosed()) return;
    DesktopOfflineUpdateState s = state();
    s.status = DesktopUpdateStatus::dismissed;
    emitState(s);
}

}  // namespace tovik::app_update
