#include "features/gpt_astrology/gpt_astrology_registration.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/services/desktop_share.h"
#include "features/assistant_kit/assistant_registration.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/gpt_astrology/data/gpt_astrology_repo_impl.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/pages/gpt_astrology_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_astrology {
namespace {

void registerGptAstrologyDependencies(assistant_kit::AssistantProviders providers) {
    assistant_kit::registerAssistant<GptAstrologyRemoteDataSource, GptAstrologyRepo, GptAstrologyCubit>(
        std::move(providers),
        [] {
            return std::make_shared<GptAstrologyRemoteDataSourceImpl>(locator().get<core::IApiClient>(),
                                                                      locator().get<core::IDownloadClient>());
        },
        [](std::shared_ptr<GptAstrologyRemoteDataSource> source, const assistant_kit::AssistantProviders& p) {
            return std::make_shared<GptAstrologyRepoImpl>(std::move(source), p);
        },
        [] {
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
