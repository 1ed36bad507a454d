#pragma once

#include "platform/router/navigator_key.h"
#include "platform/router/router.h"

#include <memory>
#include <vector>

namespace tovik::core {

// Holds the application's one router and the root navigator key, so that code without a page
// at hand (dialogs, snack bars, overlays, the unauthorised handler) can reach the root navigator.
class AppRouter {
  public:
    static const QString& initialLocation();  // "/home"

    // Replaces the registered routes by `routes` and builds the router over a copy of them,
    // starting at "/home" whatever location the platform reports.
    static Router* initialize(std::vector<Route> routes);
    // The router `initialize` built; null before.
    static Router* router();
    // Created on first use, debug label "rootNavigator".
    static const std::shared_ptr<NavigatorKey>& rootNavigatorKey();

    // Drops the router (tests).
    static void reset();
};

}  // namespace tovik::core
