/*
 * Registers the stock services, then ties three route paths to functions that build their pages.
 * Each builder takes its state holder from one of the locator's factories, so two pages do not
 * share one.
 */
#include "features/gpt_stock/gpt_stock_registration.h"

#include "features/gpt_stock/gpt_stock_injection.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_cubit.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_cubit.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_search_cubit.h"
#include "features/gpt_stock/presentation/gpt_stock_route.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_details_page.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_home_page.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_search_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_stock {

void registerGptStockDependencies() {
    registerGptStockServices();
    routes::registerRoutePage(QStringLiteral("/stock-search"), [](const RouteState&) -> QWidget* {
        // Does nothing while the services are registered; if the locator has lost them, it puts
        // them back before the lookup below.
        registerGptStockServices();
        return makeGptStockSearchPage(locator().get<GptStockSearchCubit>());
    });
    routes::registerRoutePage(QStringLiteral("/stock-details"), [](const RouteState& state) -> QWidget* {
        // The symbol is read from the route and handed to the factory, as this state holder is
        // bound to one symbol from its construction.
        return makeGptStockDetailsPage(locator().getWith<GptStockDetailsCubit>(stockSymbolOf(state)));
    });
    routes::registerRoutePage(QStringLiteral("/stock"), [](const RouteState&) -> QWidget* {
        registerGptStockServices();
        return makeGptStockHomePage(locator().get<GptStockHomeCubit>());
    });
}

}  // namespace tovik::gpt_stock
