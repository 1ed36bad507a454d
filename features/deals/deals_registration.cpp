/*
 * Connects the store directory to the service locator and the router: the data source and the
 * repository are lazy singletons, while each opened page gets a cubit of its own. Every builder
 * asks the locator for its dependency only when it runs.
 */
#include "features/deals/deals_registration.h"

#include "core/network/api_client.h"
#include "features/deals/data/deals_repo_impl.h"
#include "features/deals/presentation/blocs/deals_cubit.h"
#include "features/deals/presentation/pages/deals_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::deals {
namespace {

void registerServices() {
    ServiceLocator& l = locator();
    // The data source stands for the whole set: once it is registered the other two count as
    // registered too, so dealsPage can call this on each visit.
    if (l.isRegistered<DealsRemoteDataSource>()) return;
    l.registerLazySingleton<DealsRemoteDataSource>(
        [] { return std::make_shared<DealsRemoteDataSourceImpl>(locator().get<core::IApiClient>()); });
    l.registerLazySingleton<DealsRepo>(
        [] { return std::make_shared<DealsRepoImpl>(locator().get<DealsRemoteDataSource>()); });
    l.registerFactory<DealsCubit>([] { return std::make_shared<DealsCubit>(locator().get<DealsRepo>()); });
}

QWidget* dealsPage(const RouteState&) {
    registerServices();
    return makeDealsPage(locator().get<DealsCubit>());
}

}  // namespace

void registerDealsDependencies() {
    registerServices();
    routes::registerRoutePage(QStringLiteral("/deals"), dealsPage);
    routes::registerRoutePage(QStringLiteral("/settings-main/deals"), dealsPage);
}

}  // namespace tovik::deals
