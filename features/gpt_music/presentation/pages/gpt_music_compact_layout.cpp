/*
 * Builds the narrow music screen as one column and brings it up to date from each state passed to
 * apply(). Under the app bar lies a content area with the tool chips above a scrolling form, and
 * the dock takes that area together with the player card that floats over it. The widgets share
 * one state holder, which the library route also receives.
 */
#include "features/gpt_music/presentation/pages/gpt_music_compact_layout.h"

#include "core/routes/app_router.h"
#include "features/assistant_kit/presentation/widgets/pane_parts.h"
#include "features/gpt_music/presentation/forms/music_form_host.h"
#include "features/gpt_music/presentation/forms/music_form_section.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "features/gpt_music/presentation/widgets/music_player_card.h"
#include "features/gpt_music/presentation/widgets/music_player_dock.h"
#include "features/gpt_music/presentation/widgets/music_tab_selector.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>

namespace tovik::gpt_music {
namespace {

QWidget* historyAction(const std::shared_ptr<GptMusicCubit>& cubit) {
    auto* b = ui::roundGlyphButton(
        glyph::history, 22,
        [cubit] {
            // The std::any carries a shared_ptr to this page's holder, so the library works on the
            // same state; whoever unpacks it must ask for exactly std::shared_ptr<GptMusicCubit>.
            if (auto* r = core::AppRouter::router())
                r->push(QStringLiteral("/music-gpt/history"), std::any(cubit));
        },
        QStringLiteral("Music Library"), QStringLiteral("music-open-library"));
    return b;
}

}  // namespace

GptMusicCompactLayout::GptMusicCompactLayout(std::shared_ptr<GptMusicCubit> cubit)
    : CubitView(std::move(cubit)) {
    setObjectName(QStringLiteral("music-compact"));
    auto* l = ui::vbox(this);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Rovaz EDA");
    bar.macOsTitleBar = true;
    bar.automaticallyImplyLeading = false;
    // A back button is made only when there is a route to return to; as the first route, the page
    // sets no leading widget.
    if (auto* r = core::AppRouter::router(); r && r->canPop()) {
        auto* back = new ui::TovikRoundIconButton(
            ui::TovikIcon::material(glyph::arrowBack).withSize(22),
            [c = _cubit] {
                // Polling is stopped before the route goes, and canPop() is asked again because
                // the stack may have changed since the button was built.
                c->cancelPolling();
                if (auto* r = core::AppRouter::router(); r && r->canPop()) r->pop();
            },
            QStringLiteral("Back"));
        bar.leading = back;
    }
    bar.actions = {historyAction(_cubit)};
    l->addWidget(new ui::TovikAppBar(bar));
    auto* content = new QWidget;
    auto* cl = ui::vbox(content, 12, QMargins(16, 8, 16, 0));
    _tools = new MusicTabSelector(_cubit);
    cl->addWidget(_tools);
    auto* body = new QWidget;
    auto* bl = ui::vbox(body);
    _form = makeMusicFormHost(_cubit);
    bl->addWidget(_form);
    _trailing = new QWidget;
    bl->addWidget(_trailing);
    // Spare height goes below the form, so a short form stays at the top.
    bl->addStretch();
    cl->addWidget(assistant_kit::paneScroller(body), 1);
    _card = new MusicPlayerCard(_cubit, QMargins(16, 0, 16, 12));
    _dock = new MusicPlayerDock(content, _card, MusicPlayerDock::Form::fullWidth);
    l->addWidget(_dock, 1);
}

void GptMusicCompactLayout::apply(const GptMusicState& s) {
    _tools->apply(s);
    _form->apply(s);
    _card->apply(s);
    // The empty widget after the form lets its last field scroll clear of the player card: 140 px
    // with a track active, 32 px of plain space without.
    _trailing->setFixedHeight(s.hasActiveAudio() ? 140 : 32);
    // Comes last, so that the card is placed after it has taken the new state.
    _dock->relayout();
}

}  // namespace tovik::gpt_music
