#pragma once
// The declarative route table: paths with parameters, nested shells, redirects.

#include <QMap>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace tovik {

class NavigatorKey;

// What a page is built from: the location that was navigated to and what matched it.
struct RouteState {
    QString location;         // path plus query as navigated to, normalised: "/space/7?tab=2"
    QString path;             // "/space/7"
    QString matchedLocation;  // the part of the path matched by this page's route: "/settings-main" for a
                              // parent page
    QString fullPath;         // the route's pattern: "/space/:id"
    QString name;             // the route's name
    QMap<QString, QString> pathParameters;   // decoded
    QMap<QString, QString> queryParameters;  // decoded ("+" is a space); the last of repeated keys wins
    std::any extra;                          // whatever the caller passed along
    QString error;  // set when no page could be chosen (unknown location, redirect loop)

    bool hasError() const { return !error.isEmpty(); }
    template <class T>
    const T* extraAs() const {
        return std::any_cast<T>(&extra);
    }
};

// A redirect answers the location to go to instead, or nothing (or the same location) to stay.
using Redirect = std::function<std::optional<QString>(const RouteState&)>;
using PageBuilder = std::function<QWidget*(const RouteState&)>;

struct Route;

// The child route lists of GoRoute and ShellRoute have no default member initializer: one would need the
// complete Route already (clang refuses it with libstdc++ 12), and an empty list is the default anyway.

// A page at a path. Paths starting with "/" are absolute; others are relative to the parent route's path
// (a shell adds nothing to the path). ":name" segments are parameters. A child route's page is stacked on
// its parent's page when the parent has a builder of its own.
struct GoRoute {
    QString path{};
    QString name{};
    PageBuilder builder{};  // may be empty when the route only redirects or only groups children
    Redirect redirect{};
    std::vector<Route> routes;
    // Pages with equal keys are kept rather than rebuilt when the location changes; by default the matched
    // location is the key.
    std::function<QString(const RouteState&)> pageKey{};
};

// A frame around the pages of its routes: the builder gets a container whose page swaps inside the kept
// frame. `child` must be placed in the returned widget. Shells nest.
struct ShellRoute {
    std::function<QWidget*(const RouteState&, QWidget* child)> builder{};
    std::vector<Route> routes;
    std::shared_ptr<NavigatorKey> navigatorKey{};  // optional; mounted on the child container
};

struct Route {
    Route(GoRoute r) : node(std::move(r)) {}
    Route(ShellRoute r) : node(std::move(r)) {}
    std::variant<GoRoute, ShellRoute> node;
};

struct RouterConfig {
    std::vector<Route> routes{};
    QString initialLocation = QStringLiteral("/");
    Redirect redirect{};  // runs before the routes' own redirects, on every navigation
    int redirectLimit = 5;
    std::shared_ptr<NavigatorKey> navigatorKey{};  // the root navigator's key; mounted by RouterView
    PageBuilder errorBuilder{};                    // for states with an error; a plain label when empty
};

}  // namespace tovik
