/*
 * Turns a navigation to "/html" or "/web-view" into a page widget: the route's callback reads the
 * arguments from the RouteState and passes them to the factory that both routes use. An extra that
 * already is an AppWebViewArgs wins; otherwise the texts come from a map extra or the query, and
 * the two readers differ in how they mix these. Only "/html" can end up without arguments, and it
 * then shows a blank widget without calling the factory.
 */
#include "features/web_pages/web_page_routes.h"

#include "features/routes/feature_routes.h"
#include "platform/router/route.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QVariantMap>

namespace tovik::routes {
namespace web_page_detail {

// A value of a map extra as text; a missing key or a null value counts as absent.
std::optional<QString> mapText(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->isNull()) return std::nullopt;
    return it->toString();
}

std::optional<QString> queryText(const RouteState& state, const QString& key) {
    const auto it = state.queryParameters.constFind(key);
    if (it == state.queryParameters.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace web_page_detail

std::optional<ui::AppWebViewArgs> htmlArgsOf(const RouteState& state) {
    using namespace web_page_detail;
    if (const auto* args = state.extraAs<ui::AppWebViewArgs>()) return *args;
    const auto* map = state.extraAs<QVariantMap>();
    if (!map) return std::nullopt;
    const auto read = [&](const QString& key) {
        auto value = mapText(*map, key);
        // The fallback is per key: with a map that holds only "title", a "url" in the query is
        // still used. A key present with an empty text counts as found and hides the query's
        // value.
        return value ? value : queryText(state, key);
    };
    return ui::AppWebViewArgs{read(QStringLiteral("url")), read(QStringLiteral("assetPath")),
                              read(QStringLiteral("title")).value_or(QString())};
}

ui::AppWebViewArgs webViewArgsOf(const RouteState& state) {
    using namespace web_page_detail;
    if (const auto* args = state.extraAs<ui::AppWebViewArgs>()) return *args;
    const auto* map = state.extraAs<QVariantMap>();
    // A map extra is the whole source: its missing keys take the defaults, not the query's values.
    const auto read = [&](const QString& key) { return map ? mapText(*map, key) : queryText(state, key); };
    return ui::AppWebViewArgs{read(QStringLiteral("url")).value_or(QString()), std::nullopt,
                              read(QStringLiteral("title")).value_or(QStringLiteral("Web"))};
}

void registerWebPageRoutes(WebPageFactory make) {
    // The callbacks below each capture a copy of the factory, so the default has to be in place
    // before they are made.
    if (!make) make = [](const ui::AppWebViewArgs& args) -> QWidget* { return ui::makeAppWebViewPage(args); };
    registerRoutePage(QStringLiteral("/html"), [make](const RouteState& state) -> QWidget* {
        if (const auto args = htmlArgsOf(state)) return make(*args);
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("html-empty"));
        return empty;
    });
    registerRoutePage(QStringLiteral("/web-view"),
                      [make](const RouteState& state) -> QWidget* { return make(webViewArgsOf(state)); });
}

}  // namespace tovik::routes
