/*
 * Builds the wide studio as a row of two panes under an app bar and spreads each state over them.
 * The left pane scrolls the tool chips and the form; the right one has the tab switcher above two
 * views that take turns in the same space. The chosen tab is part of the shared state, so a tap on
 * the switcher changes the holder first and the panes follow in apply(). The dock lays the player
 * card over the whole row.
 */
#include "features/gpt_music/presentation/pages/gpt_music_expanded_layout.h"

#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/widgets/pane_parts.h"
#include "features/gpt_music/presentation/forms/music_form_host.h"
#include "features/gpt_music/presentation/forms/music_form_section.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/history/music_history_view.h"
#include "features/gpt_music/presentation/result/music_studio_panel.h"
#include "features/gpt_music/presentation/widgets/desktop_tab_switcher.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "features/gpt_music/presentation/widgets/music_player_card.h"
#include "features/gpt_music/presentation/widgets/music_player_dock.h"
#include "features/gpt_music/presentation/widgets/music_tab_selector.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

namespace tovik::gpt_music {

GptMusicExpandedLayout::GptMusicExpandedLayout(std::shared_ptr<GptMusicCubit> cubit)
    : CubitView(std::move(cubit)) {
    setObjectName(QStringLiteral("music-expanded"));
    auto* l = ui::vbox(this);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Rovaz EDA Studio");
    bar.horizontalInset = 32;
    bar.macOsTitleBar = true;
    bar.actions = {
        assistant_kit::refreshHistoryButton(QStringLiteral("music"), [c = _cubit] { c->loadHistory(); })};
    l->addWidget(new ui::TovikAppBar(bar));
    auto* content = new QWidget;
    // Kept as a member because apply() changes its bottom margin.
    _rowLayout = ui::hbox(content, 0, QMargins(32, 0, 32, 0));
    auto* left = new QWidget;
    auto* ll = ui::vbox(left, 16, QMargins(0, 8, 24, 24));
    _tools = new MusicTabSelector(_cubit);
    ll->addWidget(_tools);
    _form = makeMusicFormHost(_cubit);
    ll->addWidget(_form);
    ll->addStretch();
    // The stretches 6 here and 5 on the right share out the width left by the divider: of 1100 px,
    // 600 go to the form and 500 to the right pane, unless a minimum size forces another split.
    _rowLayout->addWidget(assistant_kit::paneScroller(left), 6);
    _rowLayout->addWidget(assistant_kit::paneDivider(this, true));
    auto* right = new QWidget;
    auto* rl = ui::vbox(right, 12, QMargins(24, 8, 0, 0));
    _switcher = new DesktopTabSwitcher(_cubit);
    rl->addWidget(_switcher);
    _studio = new MusicStudioPanel;
    rl->addWidget(_studio, 1);
    _history = new MusicHistoryView(_cubit);
    rl->addWidget(_history, 1);
    _rowLayout->addWidget(right, 5);
    _card = new MusicPlayerCard(_cubit, QMargins());
    _dock = new MusicPlayerDock(content, _card, MusicPlayerDock::Form::centred);
    l->addWidget(_dock, 1);
}

void GptMusicExpandedLayout::apply(const GptMusicState& s) {
    _tools->apply(s);
    _form->apply(s);
    _switcher->apply(s);
    // Tab 0 is the player; any other value shows the history.
    const bool player = s.expandedRightPanelTab == 0;
    _studio->setVisible(player);
    _history->setVisible(!player);
    // Only the visible view is given the state. The hidden one may fall behind, but the state that
    // changes the tab also reaches the view it brings up.
    if (player)
        _studio->apply(s);
    else
        _history->apply(s);
    _card->apply(s);
    // Only the bottom margin changes, so the 32 px at the sides stay. With a track active, 104 px
    // keep both panes clear of the card; otherwise they reach the bottom edge.
    QMargins m = _rowLayout->contentsMargins();
    m.setBottom(s.hasActiveAudio() ? 104 : 0);
    _rowLayout->setContentsMargins(m);
    _dock->relayout();
}

}  // namespace tovik::gpt_music
