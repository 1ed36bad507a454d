#include "features/app_entry.h"

#include "platform/channels/method_channel.h"
#include "platform/locator/service_locator.h"
#include "platform/router/navigator_key.h"
#include "platform/router/router.h"
#include "platform/router/router_view.h"

#include <QMainWindow>

namespace {

// The start page until the shell and its features take the window over.
QWidget* placeholderPage(const tovik::RouteState&) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("home"));
    return page;
}

std::shared_ptr<tovik::Router> makeRouter() {
    tovik::RouterConfig config;
    config.routes = {tovik::GoRoute{
        .path = QStringLiteral("/home"), .name = QStringLiteral("home"), .builder = placeholderPage}};
    config.initialLocation = QStringLiteral("/home");
    config.navigatorKey = std::make_shared<tovik::NavigatorKey>(QStringLiteral("root"));
    return std::make_shared<tovik::Router>(std::move(config));
}

}  // namespace

extern "C" int tovik_app_main(const tovik::app::AppContext* context) {
    using namespace tovik;
    if (!context || context->version != app::kAppContextVersion || !context->window || !context->messenger)
        return 2;
    setDefaultMessenger(context->messenger);

    ServiceLocator& services = locator();
    services.registerLazySingleton<Router>(makeRouter);

    QMainWindow* window = context->window;
    window->setWindowTitle(QStringLiteral("Tovik"));
    window->resize(1280, 820);
    window->setCentralWidget(new RouterView(services.get<Router>().get()));
    if (context->setDeepLinkHandler) {
        // The shell's deep-link listener takes the links over; until then they end here.
        context->setDeepLinkHandler([](const QString&) {});
    }
    window->show();
    return 0;
}
