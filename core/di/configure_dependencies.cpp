/*
 * Fills the process-wide locator with factories for the core services and then runs the features'
 * registrars. Registering builds none of these services: each factory runs at the first request
 * for its type and fetches what it depends on from the locator at that moment. The HTTP engine
 * gets its tokens through functions that go back to the locator and to UserProvider on every call,
 * so it holds no token itself.
 */
#include "core/di/configure_dependencies.h"

#include "core/config/general_cubit.h"
#include "core/connectivity/internet_connection_service.h"
#include "core/di/app_bloc_observer.h"
#include "core/network/api_client.h"
#include "core/network/cache/api_cache_manager.h"
#include "core/network/download_client.h"
#include "core/network/http_engine.h"
#include "core/network/interceptors/auth_interceptor.h"
#include "core/permissions/app_permissions.h"
#include "core/services/desktop_share.h"
#include "core/services/file_download_service.h"
#include "core/services/share_link_service.h"
#include "core/speech/pocketsphinx_recognizer.h"
#include "core/speech/prompt_speech_cubit.h"
#include "core/speech/speech_input.h"
#include "core/storage/app_store.h"
#include "core/storage/store_keys.h"
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_preferences.h"
#include "core/user/user_provider.h"
#include "platform/locator/service_locator.h"

namespace tovik::core {

namespace {

// The secure text keys a token can be read from.
const StoreKey<StringCodec>* secureKeyNamed(const QString& key) {
    // The casts give the braced list one element type. A key other than these two falls through to
    // null.
    for (const StoreKey<StringCodec>* k :
         {static_cast<const StoreKey<StringCodec>*>(&StoreKeys::authToken()),
          static_cast<const StoreKey<StringCodec>*>(&StoreKeys::refreshToken())})
        if (k->key() == key) return k;
    return nullptr;
}

// The shared pointer is copied into the coroutine frame, which keeps the service alive while
// init() is suspended, although the caller drops the task.
QCoro::Task<void> startConnectivity(std::shared_ptr<InternetConnectionServiceImpl> service) {
    co_await service->init();
}

std::shared_ptr<HttpEngine> makeEngine(const QString& baseUrl, UnauthorizedHandler onUnauthorized) {
    HttpEngineOptions options;
    options.baseUrl = QUrl(baseUrl);
    options.connectTimeout = std::chrono::seconds(59);
    options.receiveTimeout = std::chrono::seconds(59);
    options.sendTimeout = std::chrono::seconds(59);
    options.defaultHeaders = Headers{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    auto engine = std::make_shared<HttpEngine>(std::move(options));
    // These functions ask for AppStore when they are called, not when the engine is built. A token
    // stored later is therefore picked up by the same engine.
    AuthInterceptor::Functions fn;
    fn.readAccessToken = []() -> QCoro::Task<std::optional<QString>> {
        co_return storedToken(QStringLiteral("auth_token"));
    };
    fn.readRefreshToken = []() -> QCoro::Task<std::optional<QString>> {
        co_return storedToken(QStringLiteral("refreshToken"));
    };
    fn.saveToken = [](QString token) -> QCoro::Task<void> {
        // The store comes first and is awaited; if saving throws, the session keeps its old token.
        // Without AppStore the new token goes to UserProvider alone.
        if (locator().isRegistered<AppStore>())
            co_await locator().get<AppStore>()->set(StoreKeys::authToken(), token);
        UserProvider::setAuthToken(token);
    };
    fn.onUnauthorized = std::move(onUnauthorized);
    engine->addInterceptor(std::make_shared<AuthInterceptor>(engine, std::move(fn)));
    return engine;
}

}  // namespace

// Another key, such as "user_data", gives none even when AppStore holds a value for it.
std::optional<QString> storedToken(const QString& key) {
    if (!locator().isRegistered<AppStore>()) return std::nullopt;
    const StoreKey<StringCodec>* storeKey = secureKeyNamed(key);
    if (!storeKey) return std::nullopt;
    const std::optional<QString> value = locator().get<AppStore>()->peek(*storeKey);
    if (!value || value->isEmpty()) return std::nullopt;
    return value;
}

void configureDependencies(const QString& baseUrl, const std::vector<FeatureRegistrar>& registrars,
                           UnauthorizedHandler onUnauthorized) {
    // Done before the registrations, so that a state holder created by a registrar already finds
    // the observer in place.
    installAppBlocObserver();
    // The factories below capture this by reference and run long after the function has returned.
    // That works because it names the process-wide locator and not a local object.
    ServiceLocator& l = locator();
    // Captures copies of the URL and the handler, since the caller's arguments may be gone when
    // the engine is first requested.
    l.registerLazySingleton<HttpEngine>(
        [baseUrl, onUnauthorized] { return makeEngine(baseUrl, onUnauthorized); });
    // IApiCacheManager is not registered in this function; it has to be in the locator by the time
    // IApiClient is first resolved.
    l.registerLazySingleton<IApiClient>(
        [&l] { return std::make_shared<ApiClient>(l.get<HttpEngine>(), l.get<IApiCacheManager>()); });
    l.registerLazySingleton<IDownloadClient>(
        [&l] { return std::make_shared<DownloadClient>(l.get<HttpEngine>()); });
    l.registerLazySingleton<FileDownloadService>([&l] {
        return std::make_shared<FileDownloadService>(l.get<IDownloadClient>(),
                                                     std::make_shared<DesktopSaveFileDialog>());
    });
    l.registerLazySingleton<IThemePreferences>([] { return std::make_shared<LocalThemePreferences>(); });
    l.registerLazySingleton<ThemeCubit>([&l] {
        auto preferences = l.get<IThemePreferences>();
        // The stored theme is resolved before the cubit exists and passed in as its initial value.
        // The cubit then shares the same preferences object.
        const AppThemeType initial = resolveStoredTheme(*preferences);
        return std::make_shared<ThemeCubit>(initial, preferences);
    });
    l.registerLazySingleton<GeneralCubit>([] { return std::make_shared<GeneralCubit>(); });
    l.registerLazySingleton<InternetConnectionService>([]() -> std::shared_ptr<InternetConnectionService> {
        auto service = std::make_shared<InternetConnectionServiceImpl>();
        startConnectivity(service);  // not awaited: the first probe runs while the application starts
        return service;
    });
    l.registerLazySingleton<AppPermissionService>(
        [] { return std::make_shared<PermissionHandlerService>(); });
    l.registerLazySingleton<ShareLinkService>([&l] {
        return std::make_shared<ShareLinkService>(l.get<IDownloadClient>(),
                                                  std::make_shared<DesktopShareSheet>(),
                                                  std::make_shared<DesktopUrlLauncher>());
    });
    l.registerLazySingleton<SpeechInput>(
        [] { return std::make_shared<SpeechToTextInput>(std::make_shared<PocketSphinxRecognizer>()); });
    // Each request makes a new cubit, and they share the one SpeechInput.
    l.registerFactory<PromptSpeechCubit>(
        [&l] { return std::make_shared<PromptSpeechCubit>(l.get<SpeechInput>()); });

    // A copy: a registrar that changed the list could not disturb the walk.
    const std::vector<FeatureRegistrar> walk = registrars;
    // Runs in list order and after the core registrations, so a registrar may rely on them. An
    // empty entry is skipped, because calling an empty std::function throws.
    for (const FeatureRegistrar& registrar : walk)
        if (registrar) registrar();
}

}  // namespace tovik::core
