/*
 * Builds a row of filter chips, one per drive tab, and keeps each chip paired with its tab. A tap
 * is passed to onSelect with the chip's tab, and the handler here does not move the selection. The
 * owner does that through setActive, which reuses the existing chips.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_category_tabs.h"

#include "features/gpt_drive/presentation/widgets/drive_glyphs.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>

namespace tovik::gpt_drive {

GptDriveCategoryTabs::GptDriveCategoryTabs(GptDriveTab active, std::function<void(GptDriveTab)> onSelect,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drive-tabs"));
    auto* h = ui::hbox(this, 8);
    const struct {
        GptDriveTab tab;
        char32_t glyph;
    } items[] = {{GptDriveTab::home, kHome},
                 {GptDriveTab::myDrive, kDrive},
                 {GptDriveTab::sharedWithMe, kUsers},
                 {GptDriveTab::trash, kDelete}};
    for (const auto& item : items) {
        ui::TovikFilterChip::Options o;
        o.selected = item.tab == active;
        o.leading = ui::TovikIcon::material(item.glyph);
        o.changeMs = 200;
        // The lambda outlives the local items array, so it captures this copy of the tab rather
        // than the loop's reference.
        const GptDriveTab tab = item.tab;
        o.onTap = [onSelect, tab] { onSelect(tab); };
        auto* chip = new ui::TovikFilterChip(gptDriveTabLabel(item.tab), o, this);
        // The name carries the enum's numeric value, so reordering GptDriveTab renames the chips.
        chip->setObjectName(QStringLiteral("drive-tab-%1").arg(int(item.tab)));
        h->addWidget(chip);
        _chips.append({tab, chip});
    }
    h->addStretch();
}

void GptDriveCategoryTabs::setActive(GptDriveTab tab) {
    // Every chip is set, which clears the old selection without having to remember it.
    for (const auto& [t, chip] : _chips) chip->setSelected(t == tab);
}

ui::TovikFilterChip* GptDriveCategoryTabs::chip(GptDriveTab tab) const {
    for (const auto& [t, chip] : _chips)
        if (t == tab) return chip;
    return nullptr;
}

}  // namespace tovik::gpt_drive
