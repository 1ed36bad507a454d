/*
 * Connects the sidebar to the rest of the app: registration puts the account hooks in the service
 * locator and gives the routes a shell builder and a chrome toggle. When a shell is built, the
 * builder wraps the routed child in the history shell if the conversation history is registered,
 * and in the plain shell otherwise. Both take the account from the current user. Services are
 * looked up when a callback runs rather than at registration, so one registered later is still
 * found.
 */
#include "sidebar/sidebar_registration.h"

#include "core/config/general_cubit.h"
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/auth/public/auth_history_hooks.h"
#include "features/chat_history/domain/last_synced_prompt.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/coins/public/coins_balance_manager.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"

#include <QPointer>
#include <QUrl>

namespace tovik::sidebar {
namespace {

// The account shown in the sidebar: a placeholder while no e-mail is known.
SidebarAccount sidebarAccount() {
    const auto& user = core::UserProvider::currentUser();
    // Trimmed, so an e-mail of nothing but spaces counts as unknown and gives the guest account.
    const QString email = user ? user->email().trimmed() : QString();
    if (email.isEmpty()) return SidebarAccount{QStringLiteral("G"), QStringLiteral("Guest")};
    return SidebarAccount{core::UserProvider::initials(),
                          core::UserProvider::displayName().value_or(QStringLiteral("Guest"))};
}

// The remote switches as the sidebar reads them by key; all on until the configuration is registered.
VisibilitySwitch visibilitySwitch() {
    return [](const QString& key) {
        if (!locator().isRegistered<core::GeneralCubit>()) return true;
        const core::GptVisibilityConfig& config = locator().get<core::GeneralCubit>()->state().gptVisibility;
        // The cast needs the switch values to run from 0 to kGptSwitchCount - 1 without gaps.
        for (int i = 0; i < core::kGptSwitchCount; ++i) {
            const auto which = static_cast<core::GptSwitch>(i);
            if (key == QLatin1String(core::GptVisibilityConfig::jsonKey(which))) return config.isOn(which);
        }
        // A key that matches no switch counts as on, so an entry without a remote switch stays
        // visible.
        return true;
    };
}

// The sidebar without history, for a start without the conversation history.
QWidget* plainShell(QWidget* child) {
    SidebarShellInput input;
    input.account = sidebarAccount();
    input.accountOf = sidebarAccount;
    input.visibility = visibilitySwitch();
    input.onOpenHistory = [](const QString& chatId) {
        // Encoded so that the id stays one query value: "a&b" goes out as "a%26b" instead of
        // ending the parameter at the ampersand.
        if (auto* r = core::AppRouter::router())
            r->go(QStringLiteral("/answer?chatId=") + QUrl::toPercentEncoding(chatId));
    };
    input.onViewAllHistory = [] {
        if (auto* r = core::AppRouter::router()) r->go(QStringLiteral("/history-search"));
    };
    auto* shell = new SidebarShellPage(child, input);
    // The destinations follow the remote switches.
    if (locator().isRegistered<core::GeneralCubit>()) {
        auto sub = std::make_shared<StreamSubscription>(locator().get<core::GeneralCubit>()->stream().listen(
            [page = QPointer<SidebarShellPage>(shell), input](const core::GeneralState&) {
                // The same input is enough, because its visibility function reads the current
                // switches each time it is asked.
                if (page) page->setInput(input);
            }));
        // The connection's copy of the pointer keeps the subscription object alive until the shell
        // is destroyed, which then cancels it.
        QObject::connect(shell, &QObject::destroyed, [sub] { sub->cancel(); });
    }
    return shell;
}

// Call only with the history cubit registered, as the shell builder checks; the coins manager is
// optional and stays null without its service.
QWidget* historyShell(QWidget* child) {
    SidebarShellInput base;
    base.account = sidebarAccount();
    base.accountOf = sidebarAccount;
    base.visibility = [](const QString&) { return true; };
    std::shared_ptr<coins::CoinsBalanceManager> coins;
    if (locator().isRegistered<coins::CoinsBalanceManager>())
        coins = locator().get<coins::CoinsBalanceManager>();
    return new ChatHistoryShell(child, base, locator().get<chat_history::ChatHistoryCubit>(), coins);
}

// The account pages reach the history through these after a sign-in; without the history
// registered both do nothing.
void registerAuthHistoryHooks() {
    // A repeated call keeps the hooks already registered.
    if (locator().isRegistered<auth::AuthHistoryHooks>()) return;
    locator().registerLazySingleton<auth::AuthHistoryHooks>([] {
        auto hooks = std::make_shared<auth::AuthHistoryHooks>();
        hooks->reload = []() -> QCoro::Task<void> {
            if (!locator().isRegistered<chat_history::ChatHistoryCubit>()) co_return;
            // The coroutine holds its own shared pointer, so the cubit outlives the suspended load
            // even if the locator lets go of it.
            auto cubit = locator().get<chat_history::ChatHistoryCubit>();
            co_await cubit->load();
        };
        hooks->displayTitle = [](const QString& chatId) -> std::optional<QString> {
            if (!locator().isRegistered<chat_history::ChatHistoryCubit>()) return std::nullopt;
            const auto item = chat_history::lastSyncedHistoryPrompt(
                chatId, locator().get<chat_history::ChatHistoryCubit>()->groups());
            if (!item) return std::nullopt;
            return item->displayTitle();
        };
        return hooks;
    });
}

}  // namespace

void registerSidebarShell() {
    registerAuthHistoryHooks();
    routes::registerShellBuilder([](const RouteState&, QWidget* child) -> QWidget* {
        return locator().isRegistered<chat_history::ChatHistoryCubit>() ? historyShell(child)
                                                                        : plainShell(child);
    });
    routes::registerShellChromeToggle([] { SidebarShellPage::toggleChrome(); });
}

}  // namespace tovik::sidebar
