/*
 * Lets the user choose an image, a PDF or a folder and hands back its path, or nothing.
 * AppImagePicker and AppFilePicker are the static entry points; they apply size limits and turn
 * failures into messages for the caller's callback, while a replaceable PlatformPickers object
 * does the choosing. DesktopPickers does it with Qt file dialogs, which share one coroutine that
 * waits for the dialog and reads its selection. An empty result by itself means no choice was
 * made; failures and oversized files are told apart by the message.
 */
#include "core/permissions/app_pickers.h"

#include "core/permissions/app_permissions.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>

#include <QCoroSignal>

namespace tovik::core {

namespace {

// The one slot shared by image, file and folder picking. It stays empty until a platform is set or
// first needed.
std::shared_ptr<PlatformPickers>& pickerSlot() {
    static std::shared_ptr<PlatformPickers> pickers;
    return pickers;
}

// The callback is optional; calling an empty std::function would throw.
void report(const PickerError& onError, const QString& message) {
    if (onError) onError(message);
}

// These codes mean the user or a policy refused access, which calls for the permission message
// rather than a general failure.
bool isAccessDenied(const QString& code) {
    return code == QLatin1String("camera_access_denied") ||
           code == QLatin1String("camera_access_restricted") ||
           code == QLatin1String("photo_access_denied") || code == QLatin1String("photo_access_restricted");
}

// Runs a non-modal file dialog and answers its selection, none when cancelled.
QCoro::Task<std::optional<QStringList>> runDialog(QFileDialog* dialog) {
    // Tracks the dialog across the wait, since something else may delete it before the coroutine
    // resumes.
    QPointer<QFileDialog> guard(dialog);
    // Deleted once its selection is read, not on close: the coroutine resumes through a queued
    // call, after a delete-on-close dialog has already gone with the chosen file.
    const auto release = qScopeGuard([guard] {
        // The guard runs on each way out of the coroutine, so callers hand the dialog over and
        // must not delete it. deleteLater postpones the deletion to the event loop, after signal
        // handlers still running on the dialog have returned.
        if (guard) guard->deleteLater();
    });
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    if (!guard || result != QDialog::Accepted) co_return std::nullopt;
    const QStringList files = guard->selectedFiles();
    // Turning an empty selection into none lets callers take constFirst() without a check of their
    // own.
    if (files.isEmpty()) co_return std::nullopt;
    co_return std::optional<QStringList>(files);
}

QString picturesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

}  // namespace

// The quality argument is unnamed because it has no effect here: the path of the chosen file is
// returned and the image is not encoded again.
QCoro::Task<std::optional<QString>> DesktopPickers::pickImage(int) {
    auto* dialog =
        new QFileDialog(nullptr, QObject::tr("Choose an image"), picturesFolder(),
                        QObject::tr("Images (*.png *.jpg *.jpeg *.webp *.heic *.heif *.gif *.bmp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    auto running = runDialog(dialog);
    const auto files = co_await running;
    if (!files) co_return std::nullopt;
    co_return std::optional<QString>(files->constFirst());
}

// The suffixes come without a dot: {"pdf"} gives the filter "(*.pdf)", and {"pdf", "txt"} gives
// "(*.pdf *.txt)".
QCoro::Task<std::optional<QStringList>> DesktopPickers::pickFiles(QStringList suffixes) {
    QStringList patterns;
    for (const QString& s : suffixes) patterns << QStringLiteral("*.") + s;
    auto* dialog = new QFileDialog(nullptr, QObject::tr("Choose a file"), QString(),
                                   QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' '))));
    // ExistingFile allows a single file, so the returned list holds one path.
    dialog->setFileMode(QFileDialog::ExistingFile);
    auto running = runDialog(dialog);
    const auto files = co_await running;
    co_return files;
}

QCoro::Task<std::optional<QString>> DesktopPickers::pickDirectory() {
    auto* dialog = new QFileDialog(nullptr, QObject::tr("Choose a folder"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    auto running = runDialog(dialog);
    const auto files = co_await running;
    if (!files || files->constFirst().isEmpty()) co_return std::nullopt;
    co_return std::optional<QString>(files->constFirst());
}

// Passing null drops the current pickers; the next platform() call then creates DesktopPickers
// again.
void AppImagePicker::setPlatform(std::shared_ptr<PlatformPickers> pickers) {
    pickerSlot() = std::move(pickers);
}

std::shared_ptr<PlatformPickers> AppImagePicker::platform() {
    auto& slot = pickerSlot();
    if (!slot) slot = std::make_shared<DesktopPickers>();
    return slot;
}

QCoro::Task<std::optional<QString>> AppImagePicker::pickFromGallery(QWidget* context, PickerError onError,
                                                                    int imageQuality,
                                                                    std::optional<qint64> maxSizeBytes) {
    auto t = pickImage(context, imageQuality, maxSizeBytes, std::move(onError), ImageSource::gallery);
    const auto picked = co_await t;
    co_return picked;
}

QCoro::Task<std::optional<QString>> AppImagePicker::pickFromCamera(QWidget* context, int imageQuality,
                                                                   PickerError onError) {
    auto t = pickImage(context, imageQuality, std::nullopt, std::move(onError), ImageSource::camera);
    const auto picked = co_await t;
    co_return picked;
}

// Adds the permission handling around pickRaw, which does the picking and the size checks. The
// camera is turned down before anything is opened.
QCoro::Task<std::optional<QString>> AppImagePicker::pickImage(QWidget* context, int imageQuality,
                                                              std::optional<qint64> maxSizeBytes,
                                                              PickerError onError, ImageSource source) {
    if (source == ImageSource::camera) {
        report(onError, QStringLiteral("Camera is not supported on desktop devices."));
        co_return std::nullopt;
    }
    QPointer<QWidget> mounted(context);
    try {
        // pickRaw reports a refused access through the callback, which sets this flag. The flag is
        // shared rather than captured by reference, so the callback stays valid wherever it is
        // copied to.
        auto denied = std::make_shared<bool>(false);
        // onError is copied, not moved, as it is needed again further down.
        auto picking = pickRaw(
            onError, source, Options{imageQuality, maxSizeBytes, std::nullopt, [denied] { *denied = true; }});
        const std::optional<QString> picked = co_await picking;
        if (*denied && mounted) {
            // The kind is photos for the library; the desktop answers granted, so the caller's
            // own message follows.
            auto checking = AppPermissions::check(AppPermissionKind::photos);
            const AppPermissionStatus status = co_await checking;
            bool shown = false;
            // Checked again because the widget may have gone during the await just above.
            if (mounted && (status == AppPermissionStatus::permanentlyDenied ||
                            status == AppPermissionStatus::restricted)) {
                auto ensuring = AppPermissions::ensure(mounted.data(), AppPermissionKind::photos);
                // The answer is not needed: nothing was picked in this run, and the user has to
                // start again after changing the settings.
                co_await ensuring;
                shown = true;
            }
            // Skipped when ensure has taken over, so the user does not get the same message twice.
            if (!shown) report(onError, blockedMessage(AppPermissionKind::photos));
        }
        co_return picked;
    } catch (...) {
    }
    // Only an exception leads here, since the try block ends in a co_return.
    report(onError, QStringLiteral("Could not open the photo picker. Please try again."));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppImagePicker::pickRaw(PickerError onError, ImageSource source,
                                                            Options options) {
    // pickImage has already turned the camera away; this covers a call that comes here directly.
    if (source == ImageSource::camera) {
        report(onError, QStringLiteral("Camera is not supported on desktop devices."));
        co_return std::nullopt;
    }
    // Filled by the handlers and reported once at the end. It stays empty when onAccessDenied
    // takes over, which leaves the message to that callback.
    QString message;
    try {
        // A quality outside the range is pulled in, not refused: 150 becomes 100 and -5 becomes 0.
        auto picking = platform()->pickImage(std::clamp(options.imageQuality, 0, 100));
        const std::optional<QString> picked = co_await picking;
        // A cancelled dialog is not an error and gives no message.
        if (!picked) co_return std::nullopt;
        const qint64 length = QFileInfo(*picked).size();
        if (options.minSizeBytes && length < *options.minSizeBytes) {
            report(onError, QStringLiteral("Image is too small. Minimum required size is %1KB.")
                                .arg(*options.minSizeBytes / 1024));
            co_return std::nullopt;
        }
        // A file of exactly the limit passes. The message uses whole megabytes: a limit of 5242880
        // bytes reads as 5MB.
        if (options.maxSizeBytes && length > *options.maxSizeBytes) {
            report(
                onError,
                QStringLiteral("Selected image must be %1MB or less.").arg(*options.maxSizeBytes / 1048576));
            co_return std::nullopt;
        }
        co_return picked;
    } catch (const PlatformPickerError& e) {
        if (isAccessDenied(e.code)) {
            if (options.onAccessDenied)
                options.onAccessDenied();
            else
                message = blockedMessage(AppPermissionKind::photos);
        } else {
            // The error's code stands in when it carries no text, so the message always names some
            // cause.
            message = QStringLiteral("Failed to pick image: ") + (e.message.isEmpty() ? e.code : e.message);
        }
    } catch (const std::exception& e) {
        message = QStringLiteral("Failed to pick image: ") + QString::fromUtf8(e.what());
    }
    if (!message.isEmpty()) report(onError, message);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppFilePicker::pickPdf(qint64 maxSizeBytes, PickerError onError) {
    try {
        auto picking = AppImagePicker::platform()->pickFiles({QStringLiteral("pdf")});
        const std::optional<QStringList> files = co_await picking;
        // A cancelled dialog, an empty path or more than one file all end quietly, without a
        // message.
        if (!files || files->size() != 1 || files->constFirst().isEmpty()) co_return std::nullopt;
        const QString path = files->constFirst();
        // With a limit of 10485760 bytes, a file of that size passes and one byte more is refused
        // with "10MB".
        if (QFileInfo(path).size() > maxSizeBytes) {
            report(onError, QStringLiteral("File size must be less than %1MB.").arg(maxSizeBytes / 1048576));
            co_return std::nullopt;
        }
        co_return std::optional<QString>(path);
    } catch (const std::exception&) {
    }
    // Reached only after an exception; its details are dropped in favour of a general message.
    report(onError, QStringLiteral("Something went wrong, please try again."));
    co_return std::nullopt;
}

// There is no error callback and no try block, so an exception from the platform reaches the
// caller. An empty path counts as no choice.
QCoro::Task<std::optional<QString>> AppFilePicker::pickDirectory() {
    auto picking = AppImagePicker::platform()->pickDirectory();
    const std::optional<QString> dir = co_await picking;
    if (!dir || dir->isEmpty()) co_return std::nullopt;
    co_return dir;
}

}  // namespace tovik::core
