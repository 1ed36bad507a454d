#include "features/gpt_design/gpt_design_registration.h"

#include "core/config/security_settings.h"
#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/permissions/app_pickers.h"
#include "core/routes/app_router.h"
#include "core/security/app_encryption.h"
#include "core/services/file_download_service.h"
#include "core/user/user_provider.h"
#include "features/gpt_design/data/gpt_design_repo_impl.h"
#include "features/gpt_design/presentation/pages/gpt_design_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

#include <QUrl>

namespace tovik::gpt_design {
namespace {

QString designUid() {
    const auto& user = core::UserProvider::currentUser();
    return user ? user->uid() : QString();
}

}  // namespace

QString inspirationAssetBase() {
    QString site = qEnvironmentVariable("TOVIK_DESIGN_SITE");
    if (site.isEmpty()) {
        const QUrl api(core::ApiUrl::baseUrl());
        site = api.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    }
    while (site.endsWith(u'/')) site.chop(1);
    return site + QStringLiteral("/assets/img");
}

void registerGptDesignDependencies() {
    ServiceLocator& l = locator();
    if (!l.isRegistered<GptDesignRemoteDataSource>())
        l.registerLazySingleton<GptDesignRemoteDataSource>([] {
            auto encryption = std::make_shared<core::AppEncryption>(core::loadEncryptionKeys());
            return std::make_shared<GptDesignRemoteDataSourceImpl>(
                locator().get<core::IApiClient>(), designUid, [encryption] {
                    const auto& user = core::UserProvider::currentUser();
                    return encryption->encrypt(user && user->accountFlag() ? QStringLiteral("1") : QStringLiteral("0"));
                });
        });
    if (!l.isRegistered<GptDesignRepo>())
        l.registerLazySingleton<GptDesignRepo>([] {
            SaveWithDialog save = [](QByteArray bytes, QString suffix, QString name) -> QCoro::Task<std::optional<QString>> {
                if (!locator().isRegistered<core::FileDownloadService>()) co_return std::nullopt;
                QCoro::Task<std::optional<QString>> saving =
                    locator().get<core::FileDownloadService>()->saveBytes(std::move(bytes), std::move(suffix), std::move(name));
                co_return co_await saving;
            };
            return std::make_shared<GptDesignRepoImpl>(locator().get<GptDesignRemoteDataSource>(), save);
        });
    if (!l.isRegistered<GptDesignCubit>())
        l.registerFactory<GptDesignCubit>([] {
            GptDesignCubit::Seams seams;
            seams.assetBase = inspirationAssetBase();
            seams.pickImage = [](std::function<void(const QString&)> onError,
                                 qint64 maxBytes) -> QCoro::Task<std::optional<QString>> {
                core::AppImagePicker::Options o;
                o.imageQuality = 90;
                o.maxSizeBytes = maxBytes;
                QCoro::Task<std::optional<QString>> picking =
                    core::AppImagePicker::pickRaw(std::move(onError), core::ImageSource::gallery, o);
                co_return co_await picking;
            };
            return std::make_shared<GptDesignCubit>(locator().get<GptDesignRepo>(), seams);
        });
}

void registerGptDesignRoutes() {
    routes::registerRoutePage(QStringLiteral("/design-gpt"), [](const RouteState&) -> QWidget* {
        registerGptDesignDependencies();
        auto cubit = locator().get<GptDesignCubit>();
        cubit->loadInitial();
        GptDesignSeams seams;
        seams.canPop = [] { return core::AppRouter::router() && core::AppRouter::router()->canPop(); };
        seams.pop = [] {
            if (core::AppRouter::router()) core::AppRouter::router()->pop();
        };
        return new GptDesignPage(cubit, seams);
    });
}

}  // namespace tovik::gpt_design
