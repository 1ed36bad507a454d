/*
 * Puts the spaces feature into the service locator and binds its two routes to pages. Registration
 * stores only recipes: when a page is opened, its builder asks for a state holder, which pulls in
 * its use cases, then the repository, the remote data source and finally the API client. The
 * routes and the services lead to each other, since registering the services registers the routes,
 * and a route that finds no services registers them first.
 */
#include "features/space/space_registration.h"

#include "core/network/api_client.h"
#include "core/user/user_provider.h"
#include "features/routes/feature_routes.h"
#include "features/space/data/space_remote_data_source.h"
#include "features/space/data/space_repository_impl.h"
#include "features/space/presentation/blocs/space_bloc.h"
#include "features/space/presentation/blocs/space_detail_bloc.h"
#include "features/space/presentation/pages/space_detail_page.h"
#include "features/space/presentation/pages/space_page.h"
#include "features/space/presentation/space_route.h"
#include "platform/locator/service_locator.h"
#include "platform/text/trim.h"

namespace tovik::space {
namespace {

// The session's value at the moment of the call.
SpaceIdentityProvider fromSession(QString (*read)(const core::UserEntity&)) {
    // The user is looked up inside the returned function, so a sign-in or sign-out after
    // registration is seen by the next call. Nobody signed in gives nullopt, which differs from a
    // user whose value is empty.
    return [read]() -> std::optional<QString> {
        const auto& user = core::UserProvider::currentUser();
        if (!user) return std::nullopt;
        return read(*user);
    };
}

template <class T>
void lazyUseCase(ServiceLocator& l) {
    // The repository is fetched only when the use case is first built, so a use case may be
    // registered before the repository is.
    l.registerLazySingleton<T>([] { return std::make_shared<T>(locator().get<SpaceRepository>()); });
}

}  // namespace

// Declared here because the header does not offer it and the function below calls it before its
// definition.
void registerSpaceRoutes();

void registerSpaceDependencies(SpaceIdentityProvider emailProvider, SpaceIdentityProvider uidProvider,
                               SpaceIdentityProvider userIdProvider) {
    ServiceLocator& l = locator();
    // The data source stands for the whole set. Once it is registered, later calls return here and
    // their providers are ignored, so a caller with its own providers must come first.
    if (l.isRegistered<SpaceRemoteDataSource>()) return;
    registerSpaceRoutes();
    // Requests never go out with empty ids while someone is signed in.
    SpaceIdentity identity{
        emailProvider ? emailProvider : fromSession([](const core::UserEntity& u) { return u.email(); }),
        uidProvider ? uidProvider : fromSession([](const core::UserEntity& u) { return u.uid(); }),
        userIdProvider ? userIdProvider : fromSession([](const core::UserEntity& u) { return u.userId(); })};
    // The identity is captured by copy, as the local one ends with this function. The API client
    // is resolved when the lambda runs and need not be registered before that.
    l.registerLazySingleton<SpaceRemoteDataSource>([identity] {
        return std::make_shared<SpaceRemoteDataSourceImpl>(locator().get<core::IApiClient>(), identity);
    });
    l.registerLazySingleton<SpaceRepository>(
        [] { return std::make_shared<SpaceRepositoryImpl>(locator().get<SpaceRemoteDataSource>()); });
    lazyUseCase<GetSpacesUseCase>(l);
    lazyUseCase<CreateSpaceUseCase>(l);
    lazyUseCase<UpdateSpaceUseCase>(l);
    lazyUseCase<DeleteSpaceUseCase>(l);
    lazyUseCase<ShareSpaceUseCase>(l);
    lazyUseCase<GetSpaceDetailUseCase>(l);
    lazyUseCase<RemoveThreadUseCase>(l);
    lazyUseCase<ShareThreadUseCase>(l);
    lazyUseCase<MakeThreadPrivateUseCase>(l);
    lazyUseCase<RespondToInvitationUseCase>(l);
    l.registerFactory<SpaceBloc>([] {
        ServiceLocator& s = locator();
        // Each run makes a new state holder, so pages do not share state through it. The use cases
        // are given by position and must follow the field order of SpaceBlocUseCases.
        return std::make_shared<SpaceBloc>(SpaceBlocUseCases{
            s.get<CreateSpaceUseCase>(), s.get<DeleteSpaceUseCase>(), s.get<GetSpacesUseCase>(),
            s.get<ShareSpaceUseCase>(), s.get<UpdateSpaceUseCase>()});
    });
    l.registerFactory<SpaceDetailBloc>([] {
        ServiceLocator& s = locator();
        return std::make_shared<SpaceDetailBloc>(SpaceDetailUseCases{
            s.get<DeleteSpaceUseCase>(), s.get<GetSpaceDetailUseCase>(), s.get<MakeThreadPrivateUseCase>(),
            s.get<RemoveThreadUseCase>(), s.get<RespondToInvitationUseCase>(), s.get<ShareSpaceUseCase>(),
            s.get<ShareThreadUseCase>(), s.get<UpdateSpaceUseCase>()});
    });
}

QString detailSpaceId(const RouteState& state) {
    // A space passed as the extra wins outright: the query's id is not consulted even if the
    // space's own id trims to nothing.
    if (const auto* space = state.extraAs<SpaceEntity>()) return text::trim(space->id);
    return text::trim(spaceIdOf(state));
}

void registerSpaceRoutes() {
    routes::registerRoutePage(QStringLiteral("/space"), [](const RouteState&) -> QWidget* {
        // Lets the page open when nothing has registered the feature beforehand; the session's
        // user then supplies the identity.
        if (!locator().isRegistered<SpaceBloc>()) initSpaceDependencies();
        return new SpacePage(locator().get<SpaceBloc>());
    });
    routes::registerRoutePage(QStringLiteral("/space-detail"), [](const RouteState& state) -> QWidget* {
        if (!locator().isRegistered<SpaceDetailBloc>()) initSpaceDependencies();
        return new SpaceDetailPage(detailSpaceId(state), locator().get<SpaceDetailBloc>());
    });
}

void initSpaceDependencies() {
    registerSpaceDependencies();
}

}  // namespace tovik::space
