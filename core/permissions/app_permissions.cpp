/*
 * Answers whether a feature may use a camera, microphone, photos, documents or storage, and leads
 * the user to the settings when the answer is blocked. AppPermissions is the static front: it
 * fetches the registered service from the locator on each call and adds the dialog logic.
 * PermissionHandlerService is an implementation that first tries a rule needing no prompt and
 * turns to a platform plugin when the rule has no answer. The dialog and the settings page come in
 * through two process-wide hooks, which must be set before ensure can offer them.
 */
#include "core/permissions/app_permissions.h"

#include "platform/locator/service_locator.h"

#include <stdexcept>

namespace tovik::core {

// The table is indexed by the enum's value, so its order must follow the declaration of
// AppPermissionKind; a new kind needs a new entry here.
QString toString(AppPermissionKind kind) {
    static const char* names[] = {"camera", "microphone", "photos", "documents", "storage"};
    return QStringLiteral("AppPermissionKind.") + QLatin1String(names[int(kind)]);
}

// Indexed by the enum's value as well: keep the names in the order of AppPermissionStatus.
QString toString(AppPermissionStatus status) {
    static const char* names[] = {"granted",           "limited",    "denied",
                                  "permanentlyDenied", "restricted", "unavailable"};
    return QStringLiteral("AppPermissionStatus.") + QLatin1String(names[int(status)]);
}

QString blockedMessage(AppPermissionKind kind) {
    switch (kind) {
        case AppPermissionKind::camera:
            return QStringLiteral("Camera permission is off. Enable it in Settings to take photos.");
        case AppPermissionKind::microphone:
            return QStringLiteral("Microphone permission is off. Enable it in Settings to use voice.");
        case AppPermissionKind::photos:
            return QStringLiteral("Photo permission is off. Enable it in Settings to choose images.");
        case AppPermissionKind::documents:
            return QStringLiteral("Document access is off. Enable it in Settings to choose documents.");
        case AppPermissionKind::storage:
            return QStringLiteral("Storage permission is off. Enable it in Settings to open files.");
    }
    // Reached only by a value outside the enum; the switch has no default, which lets the compiler
    // warn about a kind that was added but not handled.
    return {};
}

PermissionHandlerService::PermissionHandlerService(WithoutPrompt withoutPrompt,
                                                   std::shared_ptr<PlatformPermissionPlugin> plugin)
    : _withoutPrompt(std::move(withoutPrompt)), _plugin(std::move(plugin)) {}

PermissionHandlerService::WithoutPrompt PermissionHandlerService::desktopWithoutPrompt() {
    // Documents, photos and storage need no runtime permission here; camera and microphone are
    // not asked for through this layer on the desktop.
    return
        [](AppPermissionKind) -> std::optional<AppPermissionStatus> { return AppPermissionStatus::granted; };
}

// The shared path of check and request; `prompt` only selects which plugin call is made. With the
// default rule the first step already answers granted, so the plugin is not consulted.
QCoro::Task<AppPermissionStatus> PermissionHandlerService::resolve(AppPermissionKind kind, bool prompt) {
    if (_withoutPrompt) {
        if (auto answer = _withoutPrompt(kind)) co_return *answer;
    }
    // Reached when the rule leaves documents unanswered. As this is a coroutine, the exception
    // surfaces where the caller awaits the task.
    if (kind == AppPermissionKind::documents)
        throw std::logic_error("Documents use the system file picker and have no runtime permission.");
    // Without a plugin there is nobody to ask. Unavailable differs from denied: request does not
    // follow it with a prompt.
    if (!_plugin) co_return AppPermissionStatus::unavailable;
    PlatformPermissionPlugin::Answer answer;
    try {
        auto asking = prompt ? _plugin->request(kind) : _plugin->status(kind);
        answer = co_await asking;
    } catch (const PlatformPermissionError&) {
        co_return AppPermissionStatus::unavailable;
    }
    switch (answer) {
        case PlatformPermissionPlugin::Answer::granted:
        // A provisional grant has no status of its own and counts as granted.
        case PlatformPermissionPlugin::Answer::provisional:
            co_return AppPermissionStatus::granted;
        case PlatformPermissionPlugin::Answer::limited:
            co_return AppPermissionStatus::limited;
        case PlatformPermissionPlugin::Answer::permanentlyDenied:
            co_return AppPermissionStatus::permanentlyDenied;
        case PlatformPermissionPlugin::Answer::restricted:
            co_return AppPermissionStatus::restricted;
        case PlatformPermissionPlugin::Answer::denied:
            break;
    }
    co_return AppPermissionStatus::denied;
}

QCoro::Task<AppPermissionStatus> PermissionHandlerService::check(AppPermissionKind kind) {
    auto t = resolve(kind, false);
    const AppPermissionStatus s = co_await t;
    co_return s;
}

QCoro::Task<AppPermissionStatus> PermissionHandlerService::request(AppPermissionKind kind) {
    auto silent = resolve(kind, false);
    const AppPermissionStatus first = co_await silent;
    // Denied is the one answer a prompt may still change. Granted and limited need none, and the
    // blocked or unavailable ones are returned for the caller to handle.
    if (first != AppPermissionStatus::denied) co_return first;
    auto asking = resolve(kind, true);
    const AppPermissionStatus second = co_await asking;
    co_return second;
}

namespace {
// The hooks are function-local statics, built on first use, so a registration that runs during
// static initialization still finds them constructed.
AppPermissions::Confirm& confirmHook() {
    static AppPermissions::Confirm hook;
    return hook;
}
std::function<void()>& settingsHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void AppPermissions::setConfirmationDialog(Confirm confirm) {
    confirmHook() = std::move(confirm);
}
void AppPermissions::setOpenSettings(std::function<void()> open) {
    settingsHook() = std::move(open);
}

QCoro::Task<AppPermissionStatus> AppPermissions::check(AppPermissionKind kind) {
    auto service = locator().get<AppPermissionService>();
    auto t = service->check(kind);
    const AppPermissionStatus s = co_await t;
    co_return s;
}

QCoro::Task<AppPermissionStatus> AppPermissions::request(AppPermissionKind kind) {
    auto service = locator().get<AppPermissionService>();
    auto t = service->request(kind);
    const AppPermissionStatus s = co_await t;
    co_return s;
}

// True for granted and limited. Denied and unavailable give false without a dialog; permanently
// denied and restricted offer the settings first and then give false too.
QCoro::Task<bool> AppPermissions::ensure(QWidget* context, AppPermissionKind kind) {
    // The widget may be destroyed while the request is pending; the QPointer then turns null.
    QPointer<QWidget> mounted(context);
    AppPermissionStatus status = AppPermissionStatus::unavailable;
    try {
        auto asking = request(kind);
        status = co_await asking;
    } catch (...) {
        co_return false;  // ensure never raises
    }
    const bool allowed = status == AppPermissionStatus::granted || status == AppPermissionStatus::limited;
    if (allowed) co_return true;
    // A null context from the caller is accepted and the dialog gets no parent. A context that was
    // given but has since been destroyed ends the flow, as its screen is gone.
    if (context && !mounted) co_return false;
    if (status == AppPermissionStatus::permanentlyDenied || status == AppPermissionStatus::restricted) {
        // A copy, so the running dialog does not depend on the hook staying unchanged until the
        // user answers.
        const Confirm confirm = confirmHook();
        if (!confirm) co_return false;
        auto asking = confirm(mounted.data(), QStringLiteral("Permission required"), blockedMessage(kind),
                              QStringLiteral("Go to Settings"));
        const bool yes = co_await asking;
        if (yes) {
            // The result stays false even after the settings open: the user has yet to change
            // anything there, so the feature has to ask again later.
            if (auto open = settingsHook()) open();
        }
    }
    co_return false;
}

}  // namespace tovik::core
