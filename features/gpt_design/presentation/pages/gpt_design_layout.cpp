/*
 * Stacks the app bar, the tab pills and the content, and keeps the last two in step with the
 * cubit's state. apply() turns the state and the width into string keys and builds new content
 * only when its key differs, so a change that contentKey() leaves out does not rebuild it. The
 * scroll offset is read from the old content and set on the new.
 */
#include "features/gpt_design/presentation/pages/gpt_design_layout.h"

#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/gpt_design/presentation/pages/gpt_design_nav_tabs.h"
#include "features/gpt_design/presentation/pages/gpt_design_tab_content.h"
#include "ui_kit/public/tovik_keyed_slot.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tovik::gpt_design {
namespace {

// The column's plain bar with a back arrow, the wide form's tall header with the round back button.
QWidget* designBar(const GptDesignSeams& seams, bool compact) {
    assistant_kit::AppBarOptions bar{QStringLiteral("Vevira DER"), QStringLiteral("design-app-bar"), {}, !compact};
    bar.back = seams.navigation;
    bar.narrowBack = [](std::function<void()> leave) -> QWidget* {
        return new ui::TovikRoundIconButton(ui::TovikIcon::material(ui::MaterialIcons::arrowBack).withSize(22),
                                            std::move(leave), QStringLiteral("Back"));
    };
    return assistant_kit::assistantAppBar(std::move(bar));
}

// Where the content's scrolling column stood, so that its successor opens there.
int scrolledTo(QWidget* content) {
    // The content may be the scroll area itself or hold it deeper down; with neither, or with no
    // content yet, the offset is 0.
    auto* scroll = qobject_cast<QScrollArea*>(content);
    if (!scroll || scroll->objectName() != QLatin1String("design-scroll"))
        scroll = content ? content->findChild<QScrollArea*>(QStringLiteral("design-scroll")) : nullptr;
    return scroll ? scroll->verticalScrollBar()->value() : 0;
}

}  // namespace

GptDesignLayout::GptDesignLayout(GptDesignViewParts parts, bool compact)
    : _parts(std::move(parts)), _compact(compact) {
    auto* column = ui::vbox(this, 8);
    column->addWidget(designBar(_parts.seams, compact));
    // Keyed content takes its place at once, as the page always showed it.
    _tabs = new ui::TovikKeyedSlot;
    _tabs->setTransition(0);
    column->addWidget(_tabs);
    _content = new ui::TovikKeyedSlot;
    _content->setTransition(0);
    _content->setFills(true);
    column->addWidget(_content, 1);
}

// The content's key holds the width, so a resize runs apply() again on the current state; if the
// key comes out the same, the content stays.
void GptDesignLayout::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    apply(_parts.cubit->state());
}

QString GptDesignLayout::contentKey(const GptDesignState& s) const {
    GptDesignState k = s;
    k.uploadProgress.reset();  // progress alone updates in place
    k.errorMessage.reset();
    k.successMessage.reset();
    QStringList parts{QString::number(int(k.activeTab)),
                      QString::number(int(k.selectedCategory)),
                      k.selectedRoomType,
                      k.selectedTheme,
                      k.selectedPalette,
                      QString::number(k.removeFurniture),
                      k.selectedImageFile.value_or(QString()),
                      QString::number(k.isGenerating),
                      k.generatedDesign ? k.generatedDesign->designId : QString(),
                      k.userFeedback.value_or(QString()),
                      QString::number(k.isActionLoading),
                      k.selectedInspirationCategory,
                      k.selectedInspirationType,
                      QString::number(k.isHistoryLoading && k.historyList.isEmpty()),
                      QString::number(k.isSelectionMode)};
    // Ids in list order: an added, removed or moved entry changes the key.
    for (const auto& e : k.historyList) parts.append(e.historyId);
    QStringList sel(k.selectedHistoryIds.begin(), k.selectedHistoryIds.end());
    // Sorted, so that one selection gives one key in whatever order its ids come.
    sel.sort();
    parts.append(sel.join(u','));
    // Counted in whole percent: 0.421 and 0.428 both give 42 and keep the content, 0.436 gives 43
    // and rebuilds it.
    if (s.isGenerating && s.uploadProgress) parts.append(QString::number(int(*s.uploadProgress * 100)));
    // The grids' columns and the studio's form follow the width.
    parts.append(QStringLiteral("%1/%2").arg(width() - 64 >= 900 ? 2 : 1).arg(width() / 40));
    // A width of 960 ends the key with 1/24 and 970 with 2/24: the 40 px steps alone would miss
    // the switch at 964. The control character keeps neighbouring parts apart, so "a", "bc" and
    // "ab", "c" differ.
    return parts.join(u'\x1f');
}

void GptDesignLayout::apply(const GptDesignState& s) {
    // Without a width there is no form to choose; the resize that brings one calls apply() again.
    if (width() <= 0) return;
    // Made anew for each call, since it carries the current width. The memory goes in as a raw
    // pointer, which _parts keeps alive.
    const GptDesignViewContext context{_parts.page, _parts.cubit, _parts.seams, _compact, width(),
                                       _parts.memory.get()};
    const QString tabsKey = QStringLiteral("%1/%2").arg(int(s.activeTab)).arg(s.historyList.size());
    _tabs->show<QWidget>(tabsKey, [&] { return GptDesignNavTabs(context).tabs(s); });
    const QString key = contentKey(s);
    if (key == _content->key()) return;
    // Has to be read before show() puts the new content in the old one's place.
    const int scrollY = scrolledTo(_content->child());
    QWidget* shown = _content->show<QWidget>(key, [&] { return GptDesignTabContent(context).content(s); });
    // A scroll bar clamps its value to its range, and the new column has its range only after
    // layout, so the offset waits for the event loop. With the scroll area as context, the call is
    // dropped if that is deleted first.
    if (auto* scroll = qobject_cast<QScrollArea*>(shown))
        QTimer::singleShot(0, scroll, [scroll, scrollY] { scroll->verticalScrollBar()->setValue(scrollY); });
}

}  // namespace tovik::gpt_design
