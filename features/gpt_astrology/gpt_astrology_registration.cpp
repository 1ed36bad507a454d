#include "features/gpt_astrology/gpt_astrology_registration.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/services/desktop_share.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/gpt_astrology/data/gpt_astrology_repo_impl.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/pages/gpt_astrology_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_astrology {
namespace {

// The first call registers the data source, the repository and the state holder's factory; a later
// one only gives the repository the new providers.
void registerGptAstrologyDependencies(assistant_kit::AssistantProviders providers) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<GptAstrologyRemoteDataSource>())
        l.registerLazySingleton<GptAstrologyRemoteDataSource>([] {
            return std::make_shared<GptAstrologyRemoteDataSourceImpl>(locator().get<core::IApiClient>(),
                                                                      locator().get<core::IDownloadClient>());
        });
    if (l.isRegistered<GptAstrologyRepo>()) {
        l.get<GptAstrologyRepo>()->updateProviders(std::move(providers));
    } else {
        l.registerLazySingleton<GptAstrologyRepo>([providers = std::move(providers)] {
            return std::make_shared<GptAstrologyRepoImpl>(locator().get<GptAstrologyRemoteDataSource>(), providers);
        });
    }
    if (!l.isRegistered<GptAstrologyCubit>())
        l.registerFactory<GptAstrologyCubit>([] {
            GptAstrologyCubit::Seams seams;
            seams.saveDialog = std::make_shared<core::DesktopSaveFileDialog>();
            return std::make_shared<GptAstrologyCubit>(locator().get<GptAstrologyRepo>(), std::move(seams));
        });
}

}  // namespace

void registerGptAstrologyFeature() {
    registerGptAstrologyDependencies(assistant_kit::sessionProviders());
    routes::registerRoutePage(QStringLiteral("/astrology-gpt"), [](const RouteState&) -> QWidget* {
        registerGptAstrologyDependencies(assistant_kit::sessionProviders());
        return makeGptAstrologyPage(locator().get<GptAstrologyCubit>());
    });
}

}  // namespace tovik::gpt_astrology
