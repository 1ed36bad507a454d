/*
 * Shows the music library as a page that listens to the state holder itself. The constructor
 * builds the widgets, applies the current state and only then subscribes; from there each new
 * state goes through apply() to the history and the card. The page remembers the last error and
 * success texts, so that a message is handed on only when it changes. Its holder may be its own or
 * borrowed from the music page, which decides what the destructor does.
 */
#include "features/gpt_music/presentation/pages/gpt_music_history_page.h"

#include "core/routes/app_router.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/history/music_history_view.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "features/gpt_music/presentation/widgets/music_player_card.h"
#include "features/gpt_music/presentation/widgets/music_player_dock.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/layout/tovik_state_page.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QPointer>

namespace tovik::gpt_music {

GptMusicHistoryPage::GptMusicHistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned)
    : CubitView(std::move(cubit)), _owned(owned) {
    setObjectName(QStringLiteral("music-history-page"));
    auto* l = ui::vbox(this);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Music Library");
    bar.macOsTitleBar = true;
    bar.automaticallyImplyLeading = false;
    bar.leading = new ui::TovikRoundIconButton(
        ui::TovikIcon::material(glyph::arrowBack).withSize(22),
        [] {
            if (auto* r = core::AppRouter::router(); r && r->canPop()) r->pop();
        },
        QStringLiteral("Back"));
    auto* refresh = ui::roundGlyphButton(
        glyph::refreshRounded, 22, [c = _cubit] { c->loadHistory(); }, QStringLiteral("Refresh Library"),
        QStringLiteral("music-refresh-library"));
    bar.actions = {refresh};
    l->addWidget(new ui::TovikAppBar(bar));
    auto* content = new QWidget;
    _body = ui::vbox(content, 0, QMargins(16, 12, 16, 16));
    _history = new MusicHistoryView(_cubit);
    _body->addWidget(_history, 1);
    _card = new MusicPlayerCard(_cubit, QMargins(16, 0, 16, 12));
    _dock = new MusicPlayerDock(content, _card, MusicPlayerDock::Form::fullWidth);
    l->addWidget(_dock, 1);
    // Fills the page before the first event arrives, and records the messages already standing so
    // that they don't count as new.
    apply(_cubit->state());
    // The listener holds a guarded pointer, which turns null when the page is deleted, so a late
    // event does nothing.
    QPointer<GptMusicHistoryPage> self(this);
    _sub = _cubit->stream().listen([self](GptMusicState s) {
        if (!self) return;
        // Must be compared before apply(), which overwrites both remembered texts. If the error
        // goes from none to "x" this is true; a following state that still carries "x" gives
        // false.
        const bool messages = s.errorMessage != self->_lastError || s.successMessage != self->_lastSuccess;
        self->apply(s);
        if (messages) ui::TovikStatePage<GptMusicCubit>::showMessages(self, *self->_cubit, s);
    });
}

GptMusicHistoryPage::~GptMusicHistoryPage() {
    // The subscription ends first, so that closing the holder can't call back into a page being
    // destroyed. A borrowed holder stays open for the page that lent it.
    _sub.cancel();
    if (_owned) _cubit->close();
}

void GptMusicHistoryPage::apply(const GptMusicState& s) {
    _lastError = s.errorMessage;
    _lastSuccess = s.successMessage;
    _history->apply(s);
    _card->apply(s);
    QMargins m = _body->contentsMargins();
    // The history ends 140 px above the bottom edge while the card is there, and at the usual 16
    // px otherwise.
    m.setBottom(s.hasActiveAudio() ? 140 : 16);
    _body->setContentsMargins(m);
    _dock->relayout();
}

}  // namespace tovik::gpt_music
