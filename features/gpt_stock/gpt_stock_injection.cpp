/*
 * Tells the locator how to build the data source, the repository over it and the three state
 * holders that share that repository. Registration creates none of them: each lambda asks the
 * locator for what it needs when it runs.
 */
#include "features/gpt_stock/gpt_stock_injection.h"

#include "core/network/api_client.h"
#include "features/gpt_stock/data/gpt_stock_repo_impl.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_cubit.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_cubit.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_search_cubit.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_stock {

void registerGptStockServices() {
    ServiceLocator& l = locator();
    // The data source stands for the whole set: it is registered first, and the rest follows in
    // the same call.
    if (l.isRegistered<GptStockRemoteDataSource>()) return;
    l.registerLazySingleton<GptStockRemoteDataSource>([] {
        // The environment is read when the source is built, so later changes to it do not reach
        // that source.
        return std::make_shared<GptStockRemoteDataSourceImpl>(locator().get<core::IApiClient>(),
                                                              StockApiSettings::fromEnvironment());
    });
    l.registerLazySingleton<GptStockRepo>(
        [] { return std::make_shared<GptStockRepoImpl>(locator().get<GptStockRemoteDataSource>()); });
    l.registerFactory<GptStockSearchCubit>(
        [] { return std::make_shared<GptStockSearchCubit>(locator().get<GptStockRepo>()); });
    l.registerFactory<GptStockHomeCubit>(
        [] { return std::make_shared<GptStockHomeCubit>(locator().get<GptStockRepo>()); });
    l.registerFactoryParam<GptStockDetailsCubit, QString>([](QString symbol) {
        return std::make_shared<GptStockDetailsCubit>(locator().get<GptStockRepo>(), symbol);
    });
}

}  // namespace tovik::gpt_stock
