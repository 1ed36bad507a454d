#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

namespace tovik::core {

enum class AppPermissionKind { camera, microphone, photos, documents, storage };
enum class AppPermissionStatus { granted, limited, denied, permanentlyDenied, restricted, unavailable };

QString toString(AppPermissionKind kind);      // "AppPermissionKind.camera"
QString toString(AppPermissionStatus status);  // "AppPermissionStatus.granted"
// The message shown when the permission is blocked.
QString blockedMessage(AppPermissionKind kind);

class AppPermissionService {
  public:
    virtual ~AppPermissionService() = default;
    virtual QCoro::Task<AppPermissionStatus> check(AppPermissionKind kind) = 0;
    virtual QCoro::Task<AppPermissionStatus> request(AppPermissionKind kind) = 0;
};

// A runtime permission of the operating system (none on the Linux desktop).
class PlatformPermissionPlugin {
  public:
    enum class Answer { granted, provisional, limited, denied, permanentlyDenied, restricted };
    virtual ~PlatformPermissionPlugin() = default;
    // Raises PlatformPermissionError when the platform fails or has no implementation.
    virtual QCoro::Task<Answer> status(AppPermissionKind kind) = 0;
    virtual QCoro::Task<Answer> request(AppPermissionKind kind) = 0;
};

struct PlatformPermissionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PermissionHandlerService final : public AppPermissionService {
  public:
    // What a kind answers without asking the platform: granted for every kind on this desktop.
    using WithoutPrompt = std::function<std::optional<AppPermissionStatus>(AppPermissionKind)>;
    explicit PermissionHandlerService(WithoutPrompt withoutPrompt = desktopWithoutPrompt(),
                                      std::shared_ptr<PlatformPermissionPlugin> plugin = {});

    QCoro::Task<AppPermissionStatus> check(AppPermissionKind kind) override;
    // Asks the platform with a prompt only when the silent look answered denied.
    QCoro::Task<AppPermissionStatus> request(AppPermissionKind kind) override;

    static WithoutPrompt desktopWithoutPrompt();

  private:
    QCoro::Task<AppPermissionStatus> resolve(AppPermissionKind kind, bool prompt);
    WithoutPrompt _withoutPrompt;
    std::shared_ptr<PlatformPermissionPlugin> _plugin;
};

// The features' one way to ask for a permission, over the locator's AppPermissionService.
class AppPermissions {
  public:
    static QCoro::Task<AppPermissionStatus> check(AppPermissionKind kind);
    static QCoro::Task<AppPermissionStatus> request(AppPermissionKind kind);
    // Whether the feature may go on; a blocked permission offers the system settings first.
    static QCoro::Task<bool> ensure(QWidget* context, AppPermissionKind kind);

    // The confirmation dialog (title, message, confirm label; not dismissible by tapping
    // outside) and the opening of the application's settings page. The design system's
    // registration sets them; without a dialog a blocked permission only answers false.
    using Confirm =
        std::function<QCoro::Task<bool>(QWidget* context, QString title, QString message, QString confirm)>;
    static void setConfirmationDialog(Confirm confirm);
    static void setOpenSettings(std::function<void()> open);
};

}  // namespace tovik::core
