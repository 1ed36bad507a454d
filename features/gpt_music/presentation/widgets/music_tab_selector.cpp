/*
 * Shows one chip per music tool and marks the selected one. A tap goes to the cubit, and the new
 * selection comes back through present, which either updates the existing chips so they can ease
 * or makes them anew.
 */
#include "features/gpt_music/presentation/widgets/music_tab_selector.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "platform/widgets/horizontal_scroll.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QVariantAnimation>

namespace tovik::gpt_music {

MusicTabSelector::MusicTabSelector(std::shared_ptr<GptMusicCubit> cubit) : KeyedView(std::move(cubit)) {
    setObjectName(QStringLiteral("music-tool-selector"));
    // The chips keep their whole labels; a column too narrow for all four scrolls them sideways.
    auto* strip = new QWidget;
    _row = ui::hbox(strip, 8);
    ui::hbox(this)->addWidget(new widgets::HorizontalScroll(strip, this));
}

MusicToolType MusicTabSelector::keyOf(const GptMusicState& s) const {
    return s.selectedTool;
}

void MusicTabSelector::present(const GptMusicState&, const MusicToolType& tool) {
    // The first pass has no chips to update, and without animations there is nothing to ease, so
    // both cases build the row from scratch.
    if (_chips.isEmpty() || !ui::animates(this)) return rebuild();
    for (auto* c : _chips) c->setSelected(c->property("tool").toInt() == int(tool));
}

// Moving a running animation to its full duration applies its end value and finishes it, so the
// chips do not reappear halfway between two looks.
void MusicTabSelector::hideEvent(QHideEvent*) {
    for (auto* c : _chips)
        for (auto* run : c->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly))
            if (run->state() == QAbstractAnimation::Running) run->setCurrentTime(run->duration());
}

void MusicTabSelector::rebuild() {
    ui::clearLayout(_row);
    // The list is emptied along with the row, so present does not go on to touch chips that were
    // taken out.
    _chips.clear();
    for (MusicToolType t : kMusicTools) {
        const MusicToolInfo& info = toolInfo(t);
        ui::TovikFilterChip::Options o;
        o.selected = t == shown();
        o.onTap = [c = _cubit, t] { c->selectTool(t); };
        o.leading = ui::TovikIcon::material(toolGlyph(t)).withSize(15);
        o.selectedColor = info.accentColor;
        o.changeMs = 180;
        auto* c = new ui::TovikFilterChip(info.shortLabel, o);
        c->setObjectName(QStringLiteral("music-tool-") + info.apiType);
        // present reads this number back to tell which tool a chip stands for.
        c->setProperty("tool", int(t));
        _row->addWidget(c);
        _chips << c;
    }
    _row->addStretch();
}

}  // namespace tovik::gpt_music
