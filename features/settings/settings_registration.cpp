#include "features/settings/settings_registration.h"

#include "features/routes/feature_routes.h"
#include "features/settings/presentation/pages/withdraw_page.h"

namespace tovik::settings {

void registerSettingsDependencies() {
    routes::registerRoutePage(QStringLiteral("/settings-main/withdraw"),
                              [](const RouteState&) { return makeWithdrawScope(false); });
}

}  // namespace tovik::settings
