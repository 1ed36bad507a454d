/*
 * Puts the coin services into the locator, each built from the ones registered before it. The data
 * source and repository are made on first use, while the badge is made at once so that it can
 * follow the session from the start.
 */
#include "features/coins/coins_injection.h"

#include "core/network/api_client.h"
#include "core/user/user_provider.h"
#include "features/coins/data/coins_repo_impl.h"
#include "features/coins/presentation/blocs/coins_badge.h"
#include "features/coins/presentation/blocs/coins_cubit.h"
#include "platform/locator/service_locator.h"

namespace tovik::coins {

void registerCoinsServices() {
    ServiceLocator& l = locator();
    // The data source stands for the whole set: once it is there, nothing below runs again, so no
    // second badge starts listening.
    if (l.isRegistered<CoinsRemoteDataSource>()) return;
    l.registerLazySingleton<CoinsRemoteDataSource>(
        [] { return std::make_shared<CoinsRemoteDataSourceImpl>(locator().get<core::IApiClient>()); });
    l.registerLazySingleton<CoinsRepo>(
        [] { return std::make_shared<CoinsRepoImpl>(locator().get<CoinsRemoteDataSource>()); });
    auto badge = std::make_shared<CoinsBadge>(
        []() -> std::shared_ptr<CoinsRepo> {
            // Looked up when the badge asks, so creating the badge does not build the repository.
            return locator().isRegistered<CoinsRepo>() ? locator().get<CoinsRepo>() : nullptr;
        },
        [] { return core::UserProvider::isLoggedIn(); });
    badge->followSession(core::UserProvider::authStateStream());
    l.registerSingleton<CoinsBadge>(badge);
    // The same object under a second type; a manager registered earlier is kept.
    if (!l.isRegistered<CoinsBalanceManager>()) l.registerSingleton<CoinsBalanceManager>(badge);
}

void registerCoinsCubitFactory(std::function<std::shared_ptr<TextClipboard>()> clipboard) {
    ServiceLocator& l = locator();
    if (l.isRegistered<CoinsCubit>()) return;
    // A factory, so each request gets a new cubit and asks for its own clipboard, while the
    // repository and badge are shared.
    l.registerFactory<CoinsCubit>([clipboard] {
        return std::make_shared<CoinsCubit>(locator().get<CoinsRepo>(), locator().get<CoinsBadge>(),
                                            clipboard ? clipboard() : nullptr);
    });
}

}  // namespace tovik::coins
