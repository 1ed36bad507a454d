/*
 * Connects the coins feature to the application: the system clipboard, the services in the
 * locator, and one page builder for two routes. Registration may be repeated, because the
 * functions it calls check the locator first.
 */
#include "features/coins/coins_registration.h"

#include "features/coins/coins_injection.h"
#include "features/coins/presentation/blocs/coins_cubit.h"
#include "features/coins/presentation/coins_route.h"
#include "features/coins/presentation/pages/coins_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tovik::coins {
namespace {

struct SystemClipboard final : TextClipboard {
    void setText(const QString& text) override {
        // Without a clipboard the text is dropped silently.
        if (auto* c = QGuiApplication::clipboard()) c->setText(text);
    }
};

void registerServices() {
    registerCoinsServices();
    registerCoinsCubitFactory([] { return std::make_shared<SystemClipboard>(); });
}

QWidget* coinsPageFor(const RouteState& state) {
    // Makes sure the cubit factory exists before the next line asks for it; on later calls this
    // changes nothing.
    registerServices();
    return makeCoinsPage(locator().get<CoinsCubit>(), coinsTabOf(state));
}

}  // namespace

// Registers neither the cubit factory nor the routes; registerCoinsDependencies adds those.
void registerCoinDependencies() {
    registerCoinsServices();
}

void registerCoinsDependencies() {
    registerServices();
    routes::registerRoutePage(QStringLiteral("/coins"), coinsPageFor);
    routes::registerRoutePage(QStringLiteral("/settings-main/coins"), coinsPageFor);
}

}  // namespace tovik::coins
