/*
 * Wires the feature together: data source, repository and cubit go into the service locator, and
 * the page's route is registered with the function that does so. Each registration is guarded, so
 * the wiring can run repeatedly. The factories look up their dependencies through the locator when
 * they run, and the repository's providers are refreshed on later runs instead of being registered
 * again.
 */
#include "features/gpt_improve/gpt_improve_registration.h"

#include "core/config/security_settings.h"
#include "core/network/api_client.h"
#include "core/services/file_download_service.h"
#include "features/assistant_kit/assistant_registration.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/assistant_kit/presentation/page/assistant_navigation.h"
#include "features/assistant_kit/presentation/result/save_into_folder.h"
#include "features/assistant_kit/presentation/widgets/gallery_photo_picker.h"
#include "features/gpt_improve/data/gpt_improve_repo_impl.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_improve {
// The providers are passed on as functions and not called here, so registering needs no signed-in
// user.
void registerGptImproveDependencies(std::function<bool()> accountFlag, FlagEncoder encoder,
                                    std::function<QString()> uid, std::function<QString()> userId) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<GptImproveRemoteDataSource>())
        l.registerLazySingleton<GptImproveRemoteDataSource>([] {
            return std::make_shared<GptImproveRemoteDataSourceImpl>(locator().get<core::IApiClient>());
        });
    // On a repeated call the existing repository gets the new providers and its holders see them
    // at once. The encoder argument is used only in the other branch.
    if (l.isRegistered<GptImproveRepo>()) {
        l.get<GptImproveRepo>()->updateProviders(accountFlag, uid, userId);
    } else {
        // Captures copies, because the lambda can run after this function has returned and its
        // parameters are gone.
        l.registerLazySingleton<GptImproveRepo>([accountFlag, uid, userId, encoder] {
            return std::make_shared<GptImproveRepoImpl>(locator().get<GptImproveRemoteDataSource>(),
                                                        accountFlag, uid, userId, encoder);
        });
    }
    // Registered as a factory, not a singleton, since a cubit holds one page's state; the cubits
    // share the repository.
    if (!l.isRegistered<GptImproveCubit>())
        l.registerFactory<GptImproveCubit>([] {
            GptImproveCubit::Seams seams;
            seams.pickImage = assistant_kit::galleryPhotoPicker();
            // A coroutine without captures: what it needs arrives by value and lives in its frame,
            // and the target folder is looked up at each save.
            seams.save = [](QByteArray bytes, QString suffix,
                            QString name) -> QCoro::Task<std::optional<QString>> {
                co_return assistant_kit::saveIntoFolder(core::FileDownloadService::defaultDownloadsFolder(),
                                                        bytes, suffix, name);
            };
            return std::make_shared<GptImproveCubit>(locator().get<GptImproveRepo>(), seams);
        });
}

// The session's sub encoder is handed over as the single encoder, which the repository then uses
// for auth as well.
void registerGptImproveServices() {
    const assistant_kit::AssistantProviders p = assistant_kit::sessionProviders();
    registerGptImproveDependencies(p.accountFlag, p.subEncryptor, p.uid, p.userId);
}

// The services function is passed by name, not run here. The page builder starts the history load
// and drops its result, so the page is built without waiting for the reply.
void registerGptImproveRoutes() {
    assistant_kit::registerAssistantRoute<GptImproveCubit>(
        QStringLiteral("/improve-image-gpt"), registerGptImproveServices,
        [](std::shared_ptr<GptImproveCubit> cubit) {
            (void)cubit->fetchHistory();
            GptImproveSeams seams;
            seams.navigation = assistant_kit::routerNavigation();
            return new GptImprovePage(cubit, seams);
        });
}

}  // namespace tovik::gpt_improve
