#include "features/gpt_face/gpt_face_registration.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/permissions/app_pickers.h"
#include "core/services/desktop_share.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/gpt_face/data/gpt_face_repo_impl.h"
#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/pages/gpt_face_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_face {

void registerGptFaceDependencies() {
    ServiceLocator& l = locator();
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
            auto picker =
                [](std::function<void(const QString&)> onError) -> QCoro::Task<std::optional<QString>> {
                core::AppImagePicker::Options o;
                o.minSizeBytes = kMinSelfieBytes;
                QCoro::Task<std::optional<QString>> picking =
                    core::AppImagePicker::pickRaw(std::move(onError), core::ImageSource::gallery, o);
                co_return co_await picking;
            };
            return std::make_shared<GptFaceCubit>(locator().get<GptFaceRepo>(), picker);
        });
}

void registerGptFaceFeature() {
    registerGptFaceDependencies();
    routes::registerRoutePage(QStringLiteral("/face-gpt"), [](const RouteState&) -> QWidget* {
        registerGptFaceDependencies();
        auto cubit = locator().get<GptFaceCubit>();
        cubit->loadInitial();
        return makeGptFacePage(std::move(cubit));
    });
}

}  // namespace tovik::gpt_face
