#include "features/home/home_registration.h"

#include "features/home/views/home_page.h"
#include "features/routes/feature_routes.h"
#include "platform/router/router.h"

namespace tovik::home {

void registerHomeDependencies() {
    routes::registerRoutePage(QStringLiteral("/home"),
                              [](const RouteState&) -> QWidget* { return new HomePage; });
}

}  // namespace tovik::home
