#include "features/gpt_music/presentation/pages/gpt_music_page.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/pages/gpt_music_compact_layout.h"
#include "features/gpt_music/presentation/pages/gpt_music_expanded_layout.h"
#include "features/gpt_music/presentation/pages/gpt_music_history_page.h"
#include "features/gpt_music/presentation/pages/music_page_messages.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

namespace tovik::gpt_music {

GptMusicPage::GptMusicPage(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("music-page"));
    auto* l = ui::vbox(this);
    auto c = _cubit;
    QPointer<GptMusicPage> self(this);
    auto build = [self, c](bool compact) -> QWidget* {
        MusicStateView* v = compact ? static_cast<MusicStateView*>(new GptMusicCompactLayout(c))
                                    : new GptMusicExpandedLayout(c);
        if (self) self->_view = v;
        v->apply(c->state());
        return v;
    };
    l->addWidget(new ui::AppAdaptiveLayout([build] { return build(true); }, nullptr,
                                           [build] { return build(false); }));
    _sub = _cubit->stream().listen([self](GptMusicState s) {
        if (!self) return;
        if (self->_view) self->_view->apply(s);
        showMusicMessages(self, self->_cubit, s, true);
    });
}

GptMusicPage::~GptMusicPage() {
    _sub.cancel();
    _cubit->cancelPolling();
    _cubit->close();
}

QWidget* makeGptMusicPage(std::shared_ptr<GptMusicCubit> cubit) {
    return new GptMusicPage(std::move(cubit));
}

QWidget* makeGptMusicHistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned) {
    return new GptMusicHistoryPage(std::move(cubit), owned);
}

}  // namespace tovik::gpt_music
