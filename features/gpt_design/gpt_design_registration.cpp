/*
 * Wires the redesign feature into the service locator and the router. The chain runs from the
 * cubit to the repository, then to the remote source and the API client, each looked up only when
 * its creator function runs. The route is given registerGptDesignDependencies along with the
 * function that builds the page. Identity values and the download service are looked up at the
 * time of use, not at registration.
 */
#include "features/gpt_design/gpt_design_registration.h"

#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/services/file_download_service.h"
#include "features/assistant_kit/assistant_registration.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/assistant_kit/presentation/page/assistant_navigation.h"
#include "features/assistant_kit/presentation/widgets/gallery_photo_picker.h"
#include "features/gpt_design/data/gpt_design_repo_impl.h"
#include "features/gpt_design/presentation/pages/gpt_design_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

#include <QUrl>

namespace tovik::gpt_design {
// The environment variable wins over the API address. Otherwise path, query and fragment are cut
// from the API base, leaving scheme and host with any port.
QString inspirationAssetBase() {
    QString site = qEnvironmentVariable("TOVIK_DESIGN_SITE");
    if (site.isEmpty()) {
        const QUrl api(core::ApiUrl::baseUrl());
        site = api.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    }
    while (site.endsWith(u'/')) site.chop(1);
    // Trailing slashes are gone by now, so the joined path has exactly one slash here.
    return site + QStringLiteral("/assets/img");
}

// Each type is registered only if it is not yet present, so the function can run repeatedly and an
// earlier registration, such as a substitute, is kept.
void registerGptDesignDependencies() {
    ServiceLocator& l = locator();
    if (!l.isRegistered<GptDesignRemoteDataSource>())
        l.registerLazySingleton<GptDesignRemoteDataSource>([] {
            const assistant_kit::AssistantProviders p = assistant_kit::sessionProviders();
            // The lambdas copy the providers and work out the identity on each call, so a change
            // of session reaches the source even though it is a singleton.
            return std::make_shared<GptDesignRemoteDataSourceImpl>(
                locator().get<core::IApiClient>(), [p] { return assistant_kit::identityOf(p).uid; },
                [p] { return assistant_kit::identityOf(p).sub; });
        });
    if (!l.isRegistered<GptDesignRepo>())
        l.registerLazySingleton<GptDesignRepo>([] {
            SaveWithDialog save = [](QByteArray bytes, QString suffix,
                                     QString name) -> QCoro::Task<std::optional<QString>> {
                // With no download service the save ends as "none", which the caller sees as a
                // cancelled save.
                if (!locator().isRegistered<core::FileDownloadService>()) co_return std::nullopt;
                QCoro::Task<std::optional<QString>> saving =
                    locator().get<core::FileDownloadService>()->saveBytes(std::move(bytes), std::move(suffix),
                                                                          std::move(name));
                co_return co_await saving;
            };
            return std::make_shared<GptDesignRepoImpl>(locator().get<GptDesignRemoteDataSource>(), save);
        });
    if (!l.isRegistered<GptDesignCubit>())
        l.registerFactory<GptDesignCubit>([] {
            // Every run of this creator makes a separate cubit and reads the asset base again,
            // while the repository behind it is shared.
            GptDesignCubit::Seams seams;
            seams.assetBase = inspirationAssetBase();
            seams.pickImage = assistant_kit::galleryPhotoPicker(90);
            return std::make_shared<GptDesignCubit>(locator().get<GptDesignRepo>(), seams);
        });
}

void registerGptDesignRoutes() {
    assistant_kit::registerAssistantRoute<GptDesignCubit>(
        QStringLiteral("/design-gpt"), registerGptDesignDependencies,
        [](std::shared_ptr<GptDesignCubit> cubit) {
            // Loading is started before the page is constructed, so the page receives a cubit that
            // has already been told to load.
            cubit->loadInitial();
            GptDesignSeams seams;
            seams.navigation = assistant_kit::routerNavigation();
            return new GptDesignPage(cubit, seams);
        });
}

}  // namespace tovik::gpt_design
