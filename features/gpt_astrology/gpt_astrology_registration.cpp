/*
 * Wires the astrology assistant into the app by registering its data source, repository and cubit,
 * then its page route. The same dependency function is run directly and also handed to the route
 * registration, so both use one definition of the wiring.
 */
#include "features/gpt_astrology/gpt_astrology_registration.h"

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

void registerGptAstrologyDependencies() {
    assistant_kit::registerAssistant<GptAstrologyRemoteDataSource, GptAstrologyRemoteDataSourceImpl,
                                     GptAstrologyRepo, GptAstrologyRepoImpl, GptAstrologyCubit>(
        assistant_kit::sessionProviders(), [] {
            // The repository is looked up when this factory runs, not when it is registered. Only
            // the save dialog is set here; the other seams keep their defaults.
            GptAstrologyCubit::Seams seams;
            seams.saveDialog = std::make_shared<core::DesktopSaveFileDialog>();
            return std::make_shared<GptAstrologyCubit>(locator().get<GptAstrologyRepo>(), std::move(seams));
        });
}

}  // namespace

void registerGptAstrologyFeature() {
    registerGptAstrologyDependencies();
    assistant_kit::registerAssistantRoute<GptAstrologyCubit>(
        QStringLiteral("/astrology-gpt"), registerGptAstrologyDependencies, makeGptAstrologyPage);
}

}  // namespace tovik::gpt_astrology
