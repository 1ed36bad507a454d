#pragma once
// The route table: every path of the application and which pages sit in the sidebar shell. It
// knows no feature: each feature plugs its pages in with `registerRoutePage` before the router is
// built and reads its own arguments from the route state; a path nobody registered shows a
// titled placeholder page.

#include "platform/router/router.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tovik::routes {

// Replaces the page of `path` ("/answer", "/settings-main/about", ...); `pageKey`, when given,
// decides which navigations keep the page (equal keys), in place of the matched location. Call
// before `initializeAppRouter`.
using PageKey = std::function<QString(const RouteState&)>;
void registerRoutePage(const QString& path, PageBuilder builder, PageKey pageKey = {});
// The frame of the shell route, plugged in by the application shell (sidebar/); without one the
// pages of the shell route show alone.
using ShellBuilder = std::function<QWidget*(const RouteState&, QWidget* child)>;
void registerShellBuilder(ShellBuilder builder);
// Collapses or expands the frame's chrome (the sidebar), as the frame registered it; pages below
// the shell (home's menu button) reach the frame through it. Does nothing while none is registered.
void registerShellChromeToggle(std::function<void()> toggle);
void toggleShellChrome();
// Clears what was registered (tests).
void resetRoutePages();

std::vector<Route> featureRoutes();
// Hands the table to the router holder with "/home" as the first location.
Router* initializeAppRouter();

// A titled empty page for a route whose feature is not built yet; `details` lists its arguments.
QWidget* placeholderPage(const QString& title, const QStringList& details = {});

// The signed-out "Get Started" pill with its arrow (object name "get-started"): it runs
// `onPressed`, by default opening "/login".
QWidget* getStartedButton(std::function<void()> onPressed = {});

}  // namespace tovik::routes
