#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoroTask>

namespace tovik::core {

enum class ImageSource { gallery, camera };

// A picker failure as the platform reports it: a code and, where it has one, a message.
struct PlatformPickerError : std::runtime_error {
    PlatformPickerError(QString c, QString m)
        : std::runtime_error(c.toStdString()), code(std::move(c)), message(std::move(m)) {}
    QString code, message;
};

// The platform's pickers. Each answers none when the user cancels.
class PlatformPickers {
  public:
    virtual ~PlatformPickers() = default;
    virtual QCoro::Task<std::optional<QString>> pickImage(int imageQuality) = 0;
    // Paths of the picked files with one of the suffixes.
    virtual QCoro::Task<std::optional<QStringList>> pickFiles(QStringList suffixes) = 0;
    virtual QCoro::Task<std::optional<QString>> pickDirectory() = 0;
};

// QFileDialog, through the desktop portal where one runs.
class DesktopPickers final : public PlatformPickers {
  public:
    QCoro::Task<std::optional<QString>> pickImage(int imageQuality) override;
    QCoro::Task<std::optional<QStringList>> pickFiles(QStringList suffixes) override;
    QCoro::Task<std::optional<QString>> pickDirectory() override;
};

using PickerError = std::function<void(const QString& message)>;

// Picked images with their size checks; every problem goes to the caller's error callback.
class AppImagePicker {
  public:
    struct Options {
        int imageQuality = 85;
        std::optional<qint64> maxSizeBytes;
        std::optional<qint64> minSizeBytes;
        std::function<void()> onAccessDenied;
    };
    static QCoro::Task<std::optional<QString>> pickFromGallery(
        QWidget* context, PickerError onError, int imageQuality = 85,
        std::optional<qint64> maxSizeBytes = std::nullopt);
    static QCoro::Task<std::optional<QString>> pickFromCamera(QWidget* context, int imageQuality,
                                                              PickerError onError);
    static QCoro::Task<std::optional<QString>> pickImage(QWidget* context, int imageQuality,
                                                         std::optional<qint64> maxSizeBytes,
                                                         PickerError onError, ImageSource source);
    static QCoro::Task<std::optional<QString>> pickRaw(PickerError onError, ImageSource source,
                                                       Options options);

    // The process's picker; the desktop one unless a test set another.
    static void setPlatform(std::shared_ptr<PlatformPickers> pickers);
    static std::shared_ptr<PlatformPickers> platform();
};

class AppFilePicker {
  public:
    static QCoro::Task<std::optional<QString>> pickPdf(qint64 maxSizeBytes, PickerError onError);
    static QCoro::Task<std::optional<QString>> pickDirectory();
};

}  // namespace tovik::core
