#pragma once
// The pages of "/web-view" (a web address) and "/html" (an HTML document of the application's
// assets, such as the sign-in page's terms and privacy links): both are the in-app web page, with
// its arguments read from the navigation's extra value and the query.

#include "features/web_pages/web_pages_registration.h"

#include <optional>

namespace tovik {
struct RouteState;
}
namespace tovik::ui {
struct AppWebViewArgs;
}

namespace tovik::routes {

// "/html": an AppWebViewArgs extra as it is. A map extra gives "title" (the empty text when
// absent), "assetPath" and "url", each taken from the map, else from the query. Any other extra,
// none included, gives none: the route then shows an empty area.
std::optional<ui::AppWebViewArgs> htmlArgsOf(const RouteState& state);
// "/web-view": an AppWebViewArgs extra as it is; otherwise "title" and "url" from a map extra, or
// from the query when the extra is no map, defaulting to "Web" and the empty text; no asset path.
ui::AppWebViewArgs webViewArgsOf(const RouteState& state);

}  // namespace tovik::routes
