/*
 * Fills the service locator with the account services at two levels. One set is registered
 * directly for the whole session and serves signing out and user data; the other lives in a named
 * scope with its own clients, repository, use cases and bloc, so that it can be dropped as a unit.
 * The factories fetch their dependencies through locator() when they run, which lets the chain
 * from bloc to use case to repository to clients build itself on demand. Whoever opens a scope
 * must keep the returned name, because it is the key for dropping it.
 */
#include "features/auth/presentation/shell/auth_injection.h"

#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "features/auth/auth_registration.h"
#include "features/auth/data/auth_api.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/data/services/apple_auth_client.h"
#include "features/auth/data/services/google_auth_client.h"
#include "features/auth/data/services/microsoft_auth_client.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/flavors/flavors.h"
#include "platform/locator/service_locator.h"

#include <chrono>

namespace tovik::auth {
namespace {

// Serves both levels, writing into whichever locator it is handed. The order of these
// registrations does not matter, since a factory looks up the others when it runs;
// core::IApiClient has to be registered by the time AuthApi is first built.
void registerClients(ServiceLocator& l) {
    l.registerLazySingleton<AuthApi>(
        [] { return std::make_shared<AuthApi>(locator().get<core::IApiClient>()); });
    l.registerLazySingleton<GoogleAuthClient>([] {
        // The client id is passed as a function and so is read when the client asks for it, while
        // the endpoints are read from the settings once, when the client is built.
        return std::make_shared<GoogleAuthClient>([] { return app::F::firebaseMacOS().iosClientId; },
                                                  AuthEndpoints::fromSettings());
    });
    l.registerLazySingleton<MicrosoftAuthClient>([] {
        return std::make_shared<MicrosoftAuthClient>(
            locator().get<AuthApi>(), [] { return core::EnvConfig::microsoftClientId(); },
            AuthEndpoints::fromSettings());
    });
    l.registerLazySingleton<AppleAuthClient>([] { return std::make_shared<AppleAuthClient>(); });
    l.registerLazySingleton<AuthRepository>([] {
        ServiceLocator& s = locator();
        return std::make_shared<AuthRepositoryImpl>(s.get<AuthApi>(), s.get<GoogleAuthClient>(),
                                                    s.get<MicrosoftAuthClient>(), s.get<AppleAuthClient>());
    });
}

template <typename UseCase>
void registerUseCase(ServiceLocator& l) {
    // An existing registration is kept, so calling registerAuthSessionDependencies again does not
    // replace a use case already in use.
    if (!l.isRegistered<UseCase>())
        l.registerLazySingleton<UseCase>(
            [] { return std::make_shared<UseCase>(locator().get<AuthRepository>()); });
}

}  // namespace

void registerAuthSessionDependencies() {
    ServiceLocator& l = locator();
    // The repository stands for the whole client set here: when one is already registered, the API
    // and provider clients are not registered either.
    if (!l.isRegistered<AuthRepository>()) registerClients(l);
    registerUseCase<SignOut>(l);
    registerUseCase<UpdateUserInfo>(l);
    registerUseCase<GetPublicIpAddress>(l);
}

QString registerAuthScope() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const QString name = QStringLiteral("auth-%1").arg(micros);
    QString unique = name;
    // Two scopes opened in the same microsecond would share a name. If "auth-500" is taken, this
    // tries "auth-500-1", then "auth-500-2"; the suffix is added to the base name, so suffixes do
    // not pile up.
    for (int n = 1; locator().hasScope(unique); ++n) unique = name + QStringLiteral("-%1").arg(n);
    locator().pushScope(unique, [](ServiceLocator& l) {
        registerClients(l);
        // Inside the scope each is new, over the scope's repository.
        const auto fresh = [&l]<typename UseCase>(std::type_identity<UseCase>) {
            // Unlike registerUseCase, this registers without asking isRegistered first. The empty
            // type_identity argument merely carries the type for the lambda to deduce.
            l.registerLazySingleton<UseCase>(
                [] { return std::make_shared<UseCase>(locator().get<AuthRepository>()); });
        };
        fresh(std::type_identity<SignInWithEmail>{});
        fresh(std::type_identity<SignUpWithEmail>{});
        fresh(std::type_identity<RequestPasswordReset>{});
        fresh(std::type_identity<SignInWithGoogle>{});
        fresh(std::type_identity<SignInWithMicrosoft>{});
        fresh(std::type_identity<SignInWithApple>{});
        // The last argument closes the bloc when its scope is dropped, so no page has to call
        // close() itself.
        l.registerLazySingleton<AuthBloc>(
            [] {
                ServiceLocator& s = locator();
                return std::make_shared<AuthBloc>(AuthUseCases{
                    s.get<SignInWithEmail>(), s.get<SignUpWithEmail>(), s.get<RequestPasswordReset>(),
                    s.get<SignInWithGoogle>(), s.get<SignInWithMicrosoft>(), s.get<SignInWithApple>()});
            },
            {}, [](AuthBloc& bloc) { bloc.close(); });
    });
    return unique;
}

void unregisterAuthScope(const QString& name) {
    if (locator().hasScope(name)) locator().dropScope(name);
}

}  // namespace tovik::auth
