/*
 * Gives each wallet page a locator scope of its own, under a name no standing scope has. The
 * register functions push the scope and return its name, which the caller keeps to drop the scope
 * later. Cubits are built lazily, with the API client looked up at that moment, and each
 * registration carries a callback that closes its cubit.
 */
#include "features/settings/withdraw_injection.h"

#include "core/network/api_client.h"
#include "features/settings/data/history_payout_repository_impl.h"
#include "features/settings/data/withdraw_repository_impl.h"
#include "features/settings/presentation/bloc/history_payout_bloc.h"
#include "features/settings/presentation/bloc/withdraw_bloc.h"
#include "platform/locator/service_locator.h"

#include <chrono>

namespace tovik::settings {

QString freshScopeName(const QString& prefix) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const QString name = prefix + QStringLiteral("-%1").arg(micros);
    QString unique = name;
    // Two scopes asked for in the same microsecond would collide, so "withdraw-5" is followed by
    // "withdraw-5-1", then "withdraw-5-2". The name is not reserved until the scope is pushed.
    for (int n = 1; locator().hasScope(unique); ++n) unique = name + QStringLiteral("-%1").arg(n);
    return unique;
}

QString registerHistoryPayoutScope() {
    const QString unique = freshScopeName(QStringLiteral("history-payout"));
    locator().pushScope(unique, [](ServiceLocator& l) {
        l.registerLazySingleton<HistoryPayoutBloc>(
            [] {
                return std::make_shared<HistoryPayoutBloc>(std::make_shared<HistoryPayoutRepositoryImpl>(
                    locator().get<core::IApiClient>(), sessionUserId));
            },
            {}, [](HistoryPayoutBloc& cubit) { cubit.close(); });
    });
    return unique;
}

QString registerWithdrawScope() {
    const QString unique = freshScopeName(QStringLiteral("withdraw"));
    locator().pushScope(unique, [](ServiceLocator& l) {
        // The cubit holds its own repository, so two open pages never share one.
        l.registerLazySingleton<WithdrawBloc>(
            [] {
                return std::make_shared<WithdrawBloc>(std::make_shared<WithdrawRepositoryImpl>(
                    locator().get<core::IApiClient>(), sessionUserId));
            },
            {}, [](WithdrawBloc& cubit) { cubit.close(); });
    });
    return unique;
}

void unregisterWithdrawScope(const QString& name) {
    // A name with no scope is ignored, so dropping the same one twice does no harm.
    if (locator().hasScope(name)) locator().dropScope(name);
}

}  // namespace tovik::settings
