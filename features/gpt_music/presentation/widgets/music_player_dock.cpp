/*
 * Stacks the player card over a content widget by setting both geometries by hand, with no layout,
 * each time the dock is resized or relayout is called.
 */
#include "features/gpt_music/presentation/widgets/music_player_dock.h"

#include "features/gpt_music/presentation/widgets/music_player_card.h"

#include <algorithm>

namespace tovik::gpt_music {

MusicPlayerDock::MusicPlayerDock(QWidget* content, MusicPlayerCard* card, Form form)
    : _content(content), _card(card), _form(form) {
    content->setParent(this);
    card->setParent(this);
    card->raise();
}

void MusicPlayerDock::relayout() {
    _content->setGeometry(rect());
    if (_card->isHidden()) return;
    if (_form == Form::fullWidth) {
        const int h = _card->sizeHint().height();
        _card->setGeometry(0, height() - h, width(), h);
    } else {
        // A dock 1200 px wide gives a 1000 px card at x = 100; one of 800 px gives 752 px at x =
        // 24. Below 48 px the width stays at 0 instead of going negative.
        const int w = std::min(1000, std::max(0, width() - 48));
        const int h = _card->sizeHint().height();
        _card->setGeometry((width() - w) / 2, height() - 12 - h, w, h);
    }
    _card->raise();
}

}  // namespace tovik::gpt_music
