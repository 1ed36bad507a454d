/*
 * Puts the face assistant's services into the locator and its page on a route. The data source and
 * the repository are registered as lazy singletons, while the cubit comes from a factory, so each
 * one made starts with its own wizard state over the shared repository. The lambdas ask the
 * locator for their parts only when they run.
 */
#include "features/gpt_face/gpt_face_registration.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/services/desktop_share.h"
#include "features/assistant_kit/assistant_registration.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/assistant_kit/presentation/widgets/gallery_photo_picker.h"
#include "features/gpt_face/data/gpt_face_repo_impl.h"
#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/pages/gpt_face_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_face {

void registerGptFaceDependencies() {
    ServiceLocator& l = locator();
    // Each service is checked on its own, so one registered earlier, such as a substitute data
    // source, stays in place while the others are added.
    if (!l.isRegistered<GptFaceRemoteDataSource>())
        l.registerLazySingleton<GptFaceRemoteDataSource>([] {
            return std::make_shared<GptFaceRemoteDataSourceImpl>(locator().get<core::IApiClient>(),
                                                                 locator().get<core::IDownloadClient>());
        });
    if (!l.isRegistered<GptFaceRepo>())
        l.registerLazySingleton<GptFaceRepo>([] {
            return std::make_shared<GptFaceRepoImpl>(locator().get<GptFaceRemoteDataSource>(),
                                                     assistant_kit::sessionProviders(),
                                                     std::make_shared<core::DesktopSaveFileDialog>());
        });
    if (!l.isRegistered<GptFaceCubit>())
        l.registerFactory<GptFaceCubit>([] {
            // No camera on the desktop: the selfie is a picked file of at least 100 KiB.
            auto picker = [pick = assistant_kit::galleryPhotoPickerAtLeast()](
                              std::function<void(const QString&)> onError) {
                return pick(std::move(onError), kMinSelfieBytes);
            };
            return std::make_shared<GptFaceCubit>(locator().get<GptFaceRepo>(), picker);
        });
}

void registerGptFaceFeature() {
    registerGptFaceDependencies();
    // The route is given the registering function as well. Running it again is harmless because of
    // the checks above.
    assistant_kit::registerAssistantRoute<GptFaceCubit>(QStringLiteral("/face-gpt"),
                                                        registerGptFaceDependencies, makeGptFacePage,
                                                        &GptFaceCubit::loadInitial);
}

}  // namespace tovik::gpt_face
