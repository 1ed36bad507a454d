/*
 * Checks the start location, the router's independence from the caller's route list, and the
 * shared navigator key.
 */
#include "core/routes/app_router.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace tovik;
using namespace tovik::core;

namespace {
GoRoute page(const QString& path) {
    return GoRoute{.path = path, .builder = [](const RouteState&) -> QWidget* { return new QLabel; }};
}
}  // namespace

TEST(AppRouterTest, StartsAtHomeOverACopyOfTheRoutes) {
    std::vector<Route> routes{page("/"), page("/home"), page("/settings")};
    Router* router = AppRouter::initialize(routes);
    routes.push_back(page("/late"));  // after the call: not in the router
    ASSERT_EQ(router, AppRouter::router());
    EXPECT_EQ(router->location(), "/home");
    EXPECT_FALSE(router->resolve("/settings").front().state.hasError());
    // An unknown path still resolves to a non-empty list, whose first state carries the error.
    EXPECT_TRUE(router->resolve("/late").front().state.hasError());
    EXPECT_EQ(router->navigatorKey(), AppRouter::rootNavigatorKey());
    EXPECT_EQ(AppRouter::rootNavigatorKey()->debugLabel(), "rootNavigator");
    // The router lives in static storage and would outlast the test; the local pointer is invalid
    // from here.
    AppRouter::reset();
    EXPECT_EQ(AppRouter::router(), nullptr);
}
