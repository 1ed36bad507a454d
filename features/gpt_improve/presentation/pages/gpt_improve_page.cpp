/*
 * Builds the page as an assistant shell that asks for a body to suit the window size. The queries
 * and the history toggle hold no layout of their own: they look up the body now shown and pass the
 * call to it, so they stay right after a change of width. Without a body they give a default or do
 * nothing.
 */
#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"

#include "features/gpt_improve/presentation/pages/gpt_improve_compact_layout.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_expanded_layout.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"

namespace tovik::gpt_improve {
namespace {

using Shell = assistant_kit::AssistantPage<GptImproveCubit>;

Shell::Options improveShell(GptImproveViewContext context) {
    Shell::Options o;
    o.makeSizedView = [context](ui::AppWindowSize size) -> Shell::View* {
        if (size == ui::AppWindowSize::compact) return new GptImproveCompactLayout(context);
        // A size that is neither compact nor expanded gets this class with split false, the
        // stacked column.
        return new GptImproveExpandedLayout(context, size == ui::AppWindowSize::expanded);
    };
    o.expandedFrom = 960;  // the split panes want the history panel's 320 px beside the canvas
    return o;
}

}  // namespace

GptImprovePage::GptImprovePage(std::shared_ptr<GptImproveCubit> cubit, GptImproveSeams seams, QWidget* parent)
    : Shell(cubit, improveShell({this, cubit, std::move(seams)}), parent) {
    setObjectName(QStringLiteral("improve-page"));
    setAccessibleName(QStringLiteral("Vizuzaz Irovu VER"));
}

GptImproveLayout* GptImprovePage::currentLayout() const {
    auto* adaptive = findChild<ui::AppAdaptiveLayout*>(QString(), Qt::FindDirectChildrenOnly);
    return adaptive ? dynamic_cast<GptImproveLayout*>(adaptive->currentChild()) : nullptr;
}

GptImprovePage::Arrangement GptImprovePage::arrangement() const {
    auto* layout = currentLayout();
    // Split also stands for "no layout yet", so this value alone does not prove that a body
    // exists.
    return layout ? layout->arrangement() : Arrangement::split;
}

bool GptImprovePage::historyPanelShown() const {
    auto* layout = currentLayout();
    return layout && layout->historyShown();
}

void GptImprovePage::pressHistoryToggle() {
    if (auto* layout = currentLayout()) layout->pressHistoryToggle();
}

}  // namespace tovik::gpt_improve
