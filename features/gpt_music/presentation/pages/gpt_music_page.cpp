/*
 * Puts the music page together from its compact and expanded layouts, and offers factories that
 * return both screens as plain widgets. Each state the page reports also goes to the dialog
 * function, whichever layout is showing.
 */
#include "features/gpt_music/presentation/pages/gpt_music_page.h"

#include "features/gpt_music/presentation/pages/gpt_music_compact_layout.h"
#include "features/gpt_music/presentation/pages/gpt_music_expanded_layout.h"
#include "features/gpt_music/presentation/pages/gpt_music_history_page.h"
#include "features/gpt_music/presentation/pages/music_page_messages.h"

namespace tovik::gpt_music {
namespace {

assistant_kit::AssistantPage<GptMusicCubit>::Options musicPage(const std::shared_ptr<GptMusicCubit>& c) {
    auto o = assistant_kit::viewsOf<GptMusicCompactLayout, GptMusicExpandedLayout>(c);
    o.onState = [](assistant_kit::AssistantPage<GptMusicCubit>* page, const GptMusicState& s) {
        showMusicDialog(page, page->holder(), s);
    };
    return o;
}

}  // namespace

GptMusicPage::GptMusicPage(std::shared_ptr<GptMusicCubit> cubit)
    : assistant_kit::AssistantPage<GptMusicCubit>(cubit, musicPage(cubit)) {
    setObjectName(QStringLiteral("music-page"));
}

GptMusicPage::~GptMusicPage() {
    // Runs before the base class's destructor, while the holder can still be reached.
    holder().cancelPolling();
}

QWidget* makeGptMusicPage(std::shared_ptr<GptMusicCubit> cubit) {
    return new GptMusicPage(std::move(cubit));
}

QWidget* makeGptMusicHistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned) {
    return new GptMusicHistoryPage(std::move(cubit), owned);
}

}  // namespace tovik::gpt_music
