/*
 * Keeps the one router and its route list in a function-local static. initialize() fills both,
 * router() lends out a pointer that the holder still owns, and reset() drops the router alone.
 */
#include "core/routes/app_router.h"

namespace tovik::core {

namespace {

struct Holder {
    std::vector<Route> registeredRoutes;
    std::unique_ptr<Router> router;
};

Holder& holder() {
    static Holder h;
    return h;
}

}  // namespace

const QString& AppRouter::initialLocation() {
    static const QString location = QStringLiteral("/home");
    return location;
}

Router* AppRouter::initialize(std::vector<Route> routes) {
    Holder& h = holder();
    h.registeredRoutes.clear();
    for (auto& route : routes) h.registeredRoutes.push_back(std::move(route));
    RouterConfig config;
    config.routes = h.registeredRoutes;  // a copy: later changes of the list do not reach the router
    config.initialLocation = initialLocation();
    config.navigatorKey = rootNavigatorKey();
    // Destroys any earlier router, so pointers from a previous call become invalid here.
    h.router = std::make_unique<Router>(std::move(config));
    return h.router.get();
}

Router* AppRouter::router() {
    return holder().router.get();
}

const std::shared_ptr<NavigatorKey>& AppRouter::rootNavigatorKey() {
    static const auto key = std::make_shared<NavigatorKey>(QStringLiteral("rootNavigator"));
    return key;
}

void AppRouter::reset() {
    // The navigator key survives, so a router built later gets the same one.
    holder().router.reset();
}

}  // namespace tovik::core
