/*
 * Makes no chips until the first select call, then replaces the whole set whenever the index
 * changes. A tap only calls onSelect, so the mark stays where it is until the receiver calls
 * select.
 */
#include "ui_kit/components/forms/tovik_chip_tabs.h"

#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/flow_layout.h"

namespace tovik::ui {

TovikChipTabs::TovikChipTabs(QList<Tab> tabs, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), _tabs(std::move(tabs)), _onSelect(std::move(onSelect)) {
    _flow = new FlowLayout(this, 8, 8);
}

void TovikChipTabs::select(int index) {
    // The count check makes an unchanged index still build the chips while the flow is empty.
    if (_shown == index && _flow->count()) return;
    _shown = index;
    clearLayout(_flow);
    for (int i = 0; i < _tabs.size(); ++i) {
        TovikFilterChip::Options o;
        o.selected = i == index;
        o.onTap = [onSelect = _onSelect, i] { onSelect(i); };
        o.leading = _tabs[i].leading;
        auto* chip = new TovikFilterChip(_tabs[i].label, o);
        chip->setObjectName(_tabs[i].objectName);
        _flow->addWidget(chip);
    }
}

}  // namespace tovik::ui
