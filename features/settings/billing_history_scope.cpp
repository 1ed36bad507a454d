/*
 * Gives the billing history page a locator scope of its own, under a fresh name, in which the
 * cubit and its repository are built when the cubit is first asked for.
 */
#include "features/settings/billing_history_scope.h"

#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/services/file_download_service.h"
#include "features/settings/data/billing_repository_impl.h"
#include "features/settings/presentation/bloc/billing_history_cubit.h"
#include "features/settings/withdraw_injection.h"
#include "platform/locator/service_locator.h"

namespace tovik::settings {

QString registerBillingHistoryScope() {
    const QString unique = freshScopeName(QStringLiteral("billing-history"));
    locator().pushScope(unique, [](ServiceLocator& l) {
        l.registerLazySingleton<BillingHistoryCubit>(
            [] {
                // Looked up when the cubit is made, not when the scope is pushed.
                std::shared_ptr<core::FileDownloadService> files =
                    locator().isRegistered<core::FileDownloadService>()
                        ? locator().get<core::FileDownloadService>()
                        : nullptr;
                BillingHistoryRepositoryImpl::SavePdf save;
                // Without the file service `save` stays empty, and the repository answers a
                // download with "Download failed." The function holds the service by shared
                // pointer, so it cannot go before the function does.
                if (files)
                    save = [files](QString name, QString url) -> QCoro::Task<QString> {
                        QCoro::Task<QString> saving = files->savePdf(std::move(name), std::move(url));
                        const QString path = co_await saving;
                        co_return path;
                    };
                // The label joins the environment's name and "GPT" without a space between them.
                return std::make_shared<BillingHistoryCubit>(std::make_shared<BillingHistoryRepositoryImpl>(
                    locator().get<core::IApiClient>(), std::move(save),
                    core::EnvConfig::name() + QStringLiteral("GPT")));
            },
            {}, [](BillingHistoryCubit& cubit) { cubit.close(); });
    });
    return unique;
}

}  // namespace tovik::settings
