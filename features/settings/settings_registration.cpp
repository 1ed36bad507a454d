/*
 * Connects the settings paths to the functions that build their pages. Each path is registered
 * with a small factory that takes the route state, ignores it and returns a newly made page, so
 * nothing in the route can change what is built. The about, security and FAQ paths share one page
 * function and differ only in the kind they pass.
 */
#include "features/settings/settings_registration.h"

#include "features/contact/contact_registration.h"
#include "features/routes/feature_routes.h"
#include "features/settings/presentation/pages/billing_history_page.h"
#include "features/settings/presentation/pages/delete_account_page.h"
#include "features/settings/presentation/pages/history_payout_page.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/pages/withdraw_page.h"
#include "features/settings/presentation/widgets/settings_articles_view.h"

namespace tovik::settings {

// The lambdas capture nothing, so they remain valid however long the route table keeps them.
void registerSettingsDependencies() {
    routes::registerRoutePage(QStringLiteral("/settings-main"), [](const RouteState&) { return makeSettingsPage(); });
    routes::registerRoutePage(QStringLiteral("/settings-main/about"),
                              [](const RouteState&) { return makeSettingsInfoPage(SettingsInfoKind::about); });
    routes::registerRoutePage(QStringLiteral("/settings-main/security"),
                              [](const RouteState&) { return makeSettingsInfoPage(SettingsInfoKind::security); });
    routes::registerRoutePage(QStringLiteral("/settings-main/faq"),
                              [](const RouteState&) { return makeSettingsInfoPage(SettingsInfoKind::faq); });
    // The withdraw, payout, billing and contact factories are all passed false; the main, info and
    // delete-account pages take no such flag.
    routes::registerRoutePage(QStringLiteral("/settings-main/withdraw"),
                              [](const RouteState&) { return makeWithdrawScope(false); });
    routes::registerRoutePage(QStringLiteral("/settings-main/history-payout"),
                              [](const RouteState&) { return makeHistoryPayoutScope(false); });
    routes::registerRoutePage(QStringLiteral("/settings-main/billing"),
                              [](const RouteState&) { return makeBillingHistoryScope(false); });
    routes::registerRoutePage(QStringLiteral("/settings-main/contact"),
                              [](const RouteState&) { return contact::makeContactScope(false); });
    routes::registerRoutePage(QStringLiteral("/settings-main/delete-account"),
                              [](const RouteState&) { return makeDeleteAccountPage(); });
}

}  // namespace tovik::settings
