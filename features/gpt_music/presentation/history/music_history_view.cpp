#include "features/gpt_music/presentation/history/music_history_view.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/history/music_history_tile.h"
#include "features/gpt_music/presentation/widgets/music_card_shimmer.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

#include <algorithm>

namespace tovik::gpt_music {

MusicHistoryView::MusicHistoryView(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("music-history"));
    auto* l = ui::vbox(this, 16);
    auto* chipsHost = new QWidget;
    _chips = ui::hbox(chipsHost, 8);
    l->addWidget(chipsHost);
    _list = new QWidget;
    _listLayout = ui::vbox(_list, 10);
    auto c = _cubit;
    _refresh = new ui::TovikPullToRefresh(_list, [c]() -> QCoro::Task<void> {
        QCoro::Task<void> loading = c->loadHistory();
        co_await loading;
    });
    l->addWidget(_refresh, 1);
    apply(_cubit->state());
}

void MusicHistoryView::apply(const GptMusicState& s) {
    Shown now{s.historyList,     s.historyFilter,        s.isHistoryLoading, s.isPlaying,
              s.currentAudioUrl, s.downloadingHistoryId, s.deletingHistoryId};
    if (_shown && *_shown == now) return;
    const bool listChanged = !_shown || _shown->list != now.list || _shown->filter != now.filter;
    _shown = now;
    if (listChanged) {
        ui::clearLayout(_chips);
        const QColor accent = accentOf(s);
        _chips->addWidget(chip(
            QStringLiteral("All Tracks"), !s.historyFilter, accent,
            [c = _cubit] { c->filterHistory(std::nullopt); }, int(s.historyList.size())));
        for (MusicToolType t :
             {MusicToolType::musicAi, MusicToolType::generateSound, MusicToolType::extractStems}) {
            const int n = int(std::count_if(s.historyList.begin(), s.historyList.end(),
                                            [t](const MusicHistoryItemEntity& i) { return i.tool == t; }));
            _chips->addWidget(chip(
                toolInfo(t).shortLabel, s.historyFilter == t, toolInfo(t).accentColor,
                [c = _cubit, t] { c->filterHistory(t); }, n));
        }
        _chips->addStretch();
    }
    ui::clearLayout(_listLayout);
    const QList<MusicHistoryItemEntity> items = s.filteredHistoryList();
    if (s.isHistoryLoading && s.historyList.isEmpty()) {
        for (int i = 0; i < 5; ++i) {
            _listLayout->addWidget(new MusicCardShimmer);
            _listLayout->addSpacing(2);
        }
    } else if (items.isEmpty()) {
        ui::TovikEmptyWidget::Options o;
        o.title = QStringLiteral("No Music Generated Yet");
        o.message = QStringLiteral("Your generated tracks, sound effects, and stems will appear here.");
        auto* empty = new ui::TovikEmptyWidget(o);
        empty->setObjectName(QStringLiteral("music-history-empty"));
        _listLayout->addWidget(empty);
    } else {
        for (const MusicHistoryItemEntity& item : items)
            _listLayout->addWidget(makeMusicHistoryTile(_cubit, item, s, this));
    }
    _listLayout->addStretch();
}

}  // namespace tovik::gpt_music
