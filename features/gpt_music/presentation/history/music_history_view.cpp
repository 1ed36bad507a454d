/*
 * Turns the music state into the contents of the history list: filter chips on top, then tiles,
 * loading placeholders or an empty note. The fixed options, including the refresh action, are
 * built once in the constructor, while the chips and entries are made anew by each call to
 * present.
 */
#include "features/gpt_music/presentation/history/music_history_view.h"

#include "features/assistant_kit/domain/history_list.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/history/music_history_tile.h"
#include "features/gpt_music/presentation/widgets/music_card_shimmer.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

namespace tovik::gpt_music {
namespace {

assistant_kit::AssistantHistoryView::Options musicHistory(const std::shared_ptr<GptMusicCubit>& c) {
    assistant_kit::AssistantHistoryView::Options o;
    o.objectName = QStringLiteral("music-history");
    o.margins = QMargins();
    o.spacing = 16;
    // The studio's narrow history tab holds the chips only when they scroll.
    o.chipBarScrolls = true;
    o.chipBarRule = false;
    // The capture lives in the closure, not in the coroutine's frame, so c is read only before the
    // wait.
    o.refresh = [c]() -> QCoro::Task<void> {
        QCoro::Task<void> loading = c->loadHistory();
        co_await loading;
    };
    return o;
}

// A placeholder with the 2 px more below it that sets the placeholders 12 px apart.
QWidget* spacedShimmer() {
    auto* w = new QWidget;
    ui::vbox(w, 0, QMargins(0, 0, 0, 2))->addWidget(new MusicCardShimmer);
    return w;
}

}  // namespace

// The pointer is copied into both arguments; moving it into one could leave the other empty, as
// their evaluation order is not fixed.
MusicHistoryView::MusicHistoryView(std::shared_ptr<GptMusicCubit> cubit)
    : KeyedView(cubit, musicHistory(cubit)) {
    apply(_cubit->state());
}

// The playback position and polling progress are left out, since nothing drawn here depends on
// them.
MusicHistoryKey MusicHistoryView::keyOf(const GptMusicState& s) const {
    return {s.historyList,     s.historyFilter,        s.isHistoryLoading, s.isPlaying,
            s.currentAudioUrl, s.downloadingHistoryId, s.deletingHistoryId};
}

void MusicHistoryView::present(const GptMusicState& s, const MusicHistoryKey&) {
    Content content;
    const QColor accent = accentOf(s);
    content.chips << chip(
        QStringLiteral("All Tracks"), !s.historyFilter, accent,
        [c = _cubit] { c->filterHistory(std::nullopt); }, int(s.historyList.size()));
    // Counts come from the whole history, not the filtered list, so choosing a chip leaves them
    // unchanged. With three musicAi items and two extractStems items the chips read 5, 3, 0 and 2.
    // An item of any other tool would count under All Tracks alone.
    for (MusicToolType t :
         {MusicToolType::musicAi, MusicToolType::generateSound, MusicToolType::extractStems}) {
        const int n = assistant_kit::countHistory(s.historyList, t,
                                                  [](const MusicHistoryItemEntity& i) { return i.tool; });
        content.chips << chip(
            toolInfo(t).shortLabel, s.historyFilter == t, toolInfo(t).accentColor,
            [c = _cubit, t] { c->filterHistory(t); }, n);
    }
    const QList<MusicHistoryItemEntity> items = s.filteredHistoryList();
    // Placeholders stand in only while there is nothing to show; a reload with items already
    // present keeps their tiles on screen.
    if (s.isHistoryLoading && s.historyList.isEmpty()) {
        for (int i = 0; i < 5; ++i) content.entries << spacedShimmer();
    } else if (items.isEmpty()) {
        // Under the chips, so that a filter that leaves nothing can be left again.
        ui::TovikEmptyWidget::Options o;
        o.title = QStringLiteral("No Music Generated Yet");
        o.message = QStringLiteral("Your generated tracks, sound effects, and stems will appear here.");
        content.note = emptyState(o, QStringLiteral("music-history-empty"));
    } else {
        for (const MusicHistoryItemEntity& item : items)
            content.entries << makeMusicHistoryTile(_cubit, item, s, this);
    }
    show(std::move(content));
}

}  // namespace tovik::gpt_music
