/*
 * Connects the music assistant to the app: its dependencies, its main page and its history page.
 * The main route is given the registration function, the page maker and the cubit's first load.
 * The history route shows the cubit it is handed, or registers the dependencies and makes and
 * loads one itself.
 */
#include "features/gpt_music/gpt_music_registration.h"

#include "core/services/desktop_share.h"
#include "features/assistant_kit/assistant_registration.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/gpt_music/data/gpt_music_repo_impl.h"
#include "features/gpt_music/domain/gpt_music_repo.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/pages/gpt_music_page.h"
#include "features/gpt_music/presentation/widgets/qt_audio_player.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_music {
namespace {

void registerGptMusicDependencies() {
    // Every page gets its own state holder, player and job.
    assistant_kit::registerAssistant<GptMusicRemoteDataSource, GptMusicRemoteDataSourceImpl, GptMusicRepo,
                                     GptMusicRepoImpl, GptMusicCubit>(assistant_kit::sessionProviders(), [] {
        GptMusicCubit::Seams seams;
        seams.saveDialog = std::make_shared<core::DesktopSaveFileDialog>();
        return std::make_shared<GptMusicCubit>(locator().get<GptMusicRepo>(), makeQtAudioPlayer(),
                                               std::move(seams));
    });
}

}  // namespace

void registerGptMusicFeature() {
    registerGptMusicDependencies();
    assistant_kit::registerAssistantRoute<GptMusicCubit>(QStringLiteral("/music-gpt"),
                                                         registerGptMusicDependencies, makeGptMusicPage,
                                                         &GptMusicCubit::loadInitial);
    // The tests run in this order because each guards the next: an extra of the right type, a
    // cubit in it, and one not yet closed. Otherwise the page gets a cubit of its own. The flag
    // tells the page which it has: false for a shared cubit, true for one made here.
    routes::registerRoutePage(QStringLiteral("/music-gpt/history"), [](const RouteState& state) -> QWidget* {
        if (const auto* shared = state.extraAs<std::shared_ptr<GptMusicCubit>>();
            shared && *shared && !(*shared)->isClosed())
            return makeGptMusicHistoryPage(*shared, false);
        // Must come before the get() below, which needs the registration. It repeats the call in
        // registerGptMusicFeature(), so registering has to bear being run more than once.
        registerGptMusicDependencies();
        auto cubit = locator().get<GptMusicCubit>();
        // A new cubit has no history yet, so its load is started here; a shared one is passed on
        // without a reload.
        cubit->loadInitial();
        return makeGptMusicHistoryPage(std::move(cubit), true);
    });
}

}  // namespace tovik::gpt_music
