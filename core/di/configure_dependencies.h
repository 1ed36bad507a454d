#pragma once
// The core's long-lived services in the process-wide locator, then the features' own.
//
// How the shell calls it (its step "register the services" of the critical path, after the
// storage start and after the stored user was loaded):
//
//     core::configureDependencies(core::ApiUrl::baseUrl(),
//                                 {registerCoinDependencies, registerCoinsDependencies, ...},
//                                 [] () -> QCoro::Task<void> { ... await onLogout, go to "/login" ... });
//
// Registered (lazy singletons unless said): HttpEngine (the one engine, with AuthInterceptor),
// IApiClient, IDownloadClient, FileDownloadService, IThemePreferences, ThemeCubit, GeneralCubit,
// InternetConnectionService (its init() is started, not awaited, when it is first resolved),
// AppPermissionService, ShareLinkService, SpeechInput, and PromptSpeechCubit as a factory.
// Runs once per process: a second call fails in the locator ("registered twice").

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tovik::core {

using FeatureRegistrar = std::function<void()>;
using UnauthorizedHandler = std::function<QCoro::Task<void>()>;

void configureDependencies(const QString& baseUrl, const std::vector<FeatureRegistrar>& registrars,
                           UnauthorizedHandler onUnauthorized);

// The value AppStore has in memory for a secure key ("auth_token", "refreshToken"), or none
// when AppStore is not registered or the value is empty. Never waits for storage.
std::optional<QString> storedToken(const QString& key);

}  // namespace tovik::core
