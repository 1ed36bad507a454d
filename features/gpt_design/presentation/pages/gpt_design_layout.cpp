#include "features/gpt_design/presentation/pages/gpt_design_layout.h"

#include "features/gpt_design/presentation/history/gpt_design_history_grid.h"
#include "features/gpt_design/presentation/inspiration/gpt_design_inspiration_grid.h"
#include "features/gpt_design/presentation/result/gpt_design_result_view.h"
#include "features/gpt_design/presentation/studio/gpt_design_config_panel.h"
#include "features/gpt_design/presentation/studio/gpt_design_generating_view.h"
#include "features/gpt_design/presentation/studio/gpt_design_image_uploader.h"
#include "features/gpt_design/presentation/widgets/design_look.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::gpt_design {

QWidget* GptDesignLayout::content(const GptDesignState& s) {
    if (s.activeTab == GptDesignTab::inspiration)
        return inScroll(GptDesignInspirationGrid(_ctx).inspiration(s));
    if (s.activeTab == GptDesignTab::history) return inScroll(GptDesignHistoryGrid(_ctx).history(s));
    if (s.generatedDesign && !s.isGenerating) return inScroll(GptDesignResultView(_ctx).result(s));
    return studio(s);
}

QWidget* GptDesignLayout::studioColumn(const GptDesignState& s) {
    auto* centre = new QWidget;
    auto* col = ui::vbox(centre, 16);
    if (s.isGenerating && !_compact) {
        centre->setMaximumWidth(620);
        col->addWidget(GptDesignGeneratingView(_ctx).generatingPlaceholder(s));
    } else {
        if (!_compact) centre->setMaximumWidth(580);
        centre->setObjectName(QStringLiteral("design-studio-editor"));
        col->addWidget(GptDesignImageUploader(_ctx).uploader(s));
        col->addWidget(s.isGenerating ? GptDesignGeneratingView(_ctx).generatingColumn(s)
                                      : GptDesignConfigPanel(_ctx).configPanel(s));
    }
    col->addStretch(1);
    return inScroll(centre);
}

QWidget* GptDesignLayout::inScroll(QWidget* inner) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    const int side = _compact ? 14 : 32;
    row->setContentsMargins(side, 8, side, 24);
    row->addStretch(0);
    row->addWidget(inner, 1);
    row->addStretch(0);
    auto* scroll = scrolling(holder);
    scroll->setObjectName(QStringLiteral("design-scroll"));
    return scroll;
}

}  // namespace tovik::gpt_design
