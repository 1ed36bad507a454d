/*
 * Configures the shared assistant page for astrology: the templates supply the layouts, and the
 * functions here supply the widgets, names, labels and callbacks. makeGptAstrologyPage() hands two
 * layout builders to the page helper, and each builder creates its own tabs, form and result view
 * around the same cubit. Since the cubit holds the state, both layouts work on the same readings
 * and selections.
 */
#include "features/gpt_astrology/presentation/pages/gpt_astrology_page.h"

#include "features/assistant_kit/presentation/page/assistant_layouts.h"
#include "features/assistant_kit/presentation/widgets/kind_chips.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_host.h"
#include "features/gpt_astrology/presentation/forms/astrology_form_section.h"
#include "features/gpt_astrology/presentation/history/astrology_history_view.h"
#include "features/gpt_astrology/presentation/pages/astrology_page_shell.h"
#include "features/gpt_astrology/presentation/result/astrology_result_view.h"
#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::gpt_astrology {

// The kinds as chips; a tap selects its kind in the state holder.
using AstrologyTabSelector = assistant_kit::TabChips<GptAstrologyCubit, AstrologyTabType>;

// From 600 px: the tabs and the form on the left, the result or the saved readings on the right.
using GptAstrologyExpandedLayout =
    assistant_kit::AssistantWideLayout<GptAstrologyCubit, AstrologyTabSelector, AstrologyFormHost,
                                       AstrologyResultView, AstrologyHistoryView>;
// Below 600 px: the tabs, the input/result switch, then the form or the result; the saved readings
// open in a bottom sheet.
using GptAstrologyCompactLayout =
    assistant_kit::AssistantNarrowLayout<GptAstrologyCubit, AstrologyTabSelector, AstrologyFormHost,
                                         AstrologyResultView, AstrologyHistoryView>;

QWidget* astrologyAppBar(QList<QWidget*> actions, bool wide) {
    return assistant_kit::assistantAppBar(
        {QStringLiteral("Zizudeded OZA"), QStringLiteral("astro-bar"), std::move(actions), wide});
}

namespace {

// Describes a chip for each entry of kAstrologyTabs through the small function below, so a new
// kind needs its label, icon and API name but no change here.
AstrologyTabSelector* makeAstrologyTabSelector(std::shared_ptr<GptAstrologyCubit> cubit) {
    auto tab = [](AstrologyTabType t) -> ui::TovikChipTabs::Tab {
        // The object name is built from the API name and not from the visible label, so rewording
        // a label leaves it unchanged.
        return {label(t), ui::TovikIcon::svg(iconAsset(t)).withSize(18),
                QStringLiteral("astro-tab-") + apiType(t)};
    };
    return new AstrologyTabSelector(std::move(cubit), kAstrologyTabs, tab, QStringLiteral("astro-tabs"));
}

// Shared by both layouts, so the mark beside the result label follows one rule: a 1 when there is
// a result, nothing otherwise.
assistant_kit::SegmentMark resultBadge(const GptAstrologyState& s) {
    return {.badge = s.hasResult() ? std::optional(1) : std::nullopt};
}

// Both layouts' switches have a stronger track and two lines of 14 px text.
assistant_kit::AssistantLayoutLook<GptAstrologyCubit> look(bool wide) {
    assistant_kit::AssistantLayoutLook<GptAstrologyCubit> l;
    l.objectName = wide ? QStringLiteral("astro-expanded") : QStringLiteral("astro-compact");
    l.prefix = QStringLiteral("astro");
    // The layout passes in its own history button, which becomes the bar's single action; `wide`
    // is captured by value because the function outlives this call.
    l.appBar = [wide](QWidget* history) { return astrologyAppBar({history}, wide); };
    l.segments = {
        .objectName = wide ? QStringLiteral("astro-right-switch") : QStringLiteral("astro-compact-switch"),
        .trackAlpha = 0.9,
        .textSize = 14,
        .maxLines = 2};
    // The same index means different things in the two layouts: 0 is the result in the wide one
    // but the form in the narrow one. The label order must therefore match the panes of each
    // layout.
    if (wide)
        l.label = [](assistant_kit::AssistantSegments& segments, int index, const GptAstrologyState& s) {
            // With no saved readings the badge is left out; with five it shows 5.
            const int n = int(s.historyList.size());
            segments.apply(index, QStringLiteral("Insights & Result"), resultBadge(s),
                           QStringLiteral("Reading History"), {.badge = n ? std::optional(n) : std::nullopt});
        };
    else
        l.label = [](assistant_kit::AssistantSegments& segments, int index, const GptAstrologyState& s) {
            segments.apply(index, QStringLiteral("Input Details"), {}, QStringLiteral("Insights & Result"),
                           resultBadge(s));
        };
    return l;
}

// The history view is made up front, as it stays on the page. Each widget and callback gets its
// own share of the cubit, which keeps the cubit alive while they may still call it.
GptAstrologyExpandedLayout* expandedLayout(std::shared_ptr<GptAstrologyCubit> c) {
    auto* history = new AstrologyHistoryView(
        c, [c](const AstrologyHistoryItemEntity& item) { c->loadHistoryItem(item); });
    return new GptAstrologyExpandedLayout(
        c, look(true),
        {{makeAstrologyTabSelector(c), makeAstrologyFormHost(c), new AstrologyResultView(c)}, history},
        {.leftYields = true});
}

// Passes a function that makes the history view instead of a finished view, because the view
// belongs to a sheet that does not exist yet.
GptAstrologyCompactLayout* compactLayout(std::shared_ptr<GptAstrologyCubit> c) {
    auto sheetHistory = [c](QWidget* sheetContext, QPointer<QWidget>) {
        // The item callback may run after the sheet is destroyed, so it holds a guarded pointer
        // and not a raw one.
        QPointer<QWidget> sheet(sheetContext);
        return new AstrologyHistoryView(c, [c, sheet](const AstrologyHistoryItemEntity& item) {
            // Loads the reading first, then closes the sheet that the tap came from.
            c->loadHistoryItem(item);
            assistant_kit::closeSheet(sheet);
        });
    };
    return new GptAstrologyCompactLayout(
        c, look(false),
        {{makeAstrologyTabSelector(c), makeAstrologyFormHost(c), new AstrologyResultView(c)},
         sheetHistory,
         QStringLiteral("Reading History")});
}

}  // namespace

QWidget* makeGptAstrologyPage(std::shared_ptr<GptAstrologyCubit> cubit) {
    // The builders are passed as functions, which leaves the creation of the layouts to the page
    // helper. The cubit is copied, not moved, because the next step still needs it.
    auto* page = assistant_kit::assistantPageOf(cubit, QStringLiteral("astro-page"), compactLayout,
                                                expandedLayout, true);
    cubit->fetchHistory();
    return page;
}

}  // namespace tovik::gpt_astrology
