/*
 * Chooses the widget tree for the current state and returns it for the caller to place. The tab
 * decides first; within the studio a finished design replaces the editor, and otherwise the width
 * picks one column or two. Both studio forms use the same builders for the photo and
 * configuration, and swap in the generating view while a redesign is pending. The part objects are
 * temporaries that live only while their widgets are built.
 */
#include "features/gpt_design/presentation/pages/gpt_design_tab_content.h"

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

QWidget* GptDesignTabContent::content(const GptDesignState& s) {
    if (s.activeTab == GptDesignTab::inspiration)
        return inScroll(GptDesignInspirationGrid(_ctx).inspiration(s));
    if (s.activeTab == GptDesignTab::history) return inScroll(GptDesignHistoryGrid(_ctx).history(s));
    // A design still in the state while another is generating is not shown: the studio with its
    // progress takes precedence.
    if (s.generatedDesign && !s.isGenerating) return inScroll(GptDesignResultView(_ctx).result(s));
    return studio(s);
}

QWidget* GptDesignTabContent::studio(const GptDesignState& s) {
    // 64 is the two side margins of 32: at 964 px exactly 900 remain and the two columns are used,
    // at 963 the single one.
    if (_compact || _width - 64 < 900) return studioColumn(s);
    return studioBeside(s);
}

QWidget* GptDesignTabContent::studioColumn(const GptDesignState& s) {
    auto* centre = new QWidget;
    auto* col = ui::vbox(centre, 16);
    // In the wide form the placeholder stands alone while generating; the compact form keeps the
    // uploader above the progress.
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

QWidget* GptDesignTabContent::studioBeside(const GptDesignState& s) {
    auto* row = new QWidget;
    auto* h = ui::hbox(row, 0, QMargins(32, 0, 32, 16));
    auto* left = new QWidget;
    auto* col = ui::vbox(left, 16, QMargins(0, 0, 16, 0));
    col->addWidget(GptDesignImageUploader(_ctx).uploader(s));
    col->addWidget(s.isGenerating ? GptDesignGeneratingView(_ctx).generatingColumn(s)
                                  : GptDesignConfigPanel(_ctx).configPanel(s));
    col->addStretch(1);
    auto* leftScroll = scrolling(left);
    leftScroll->setObjectName(QStringLiteral("design-studio-column"));
    // The left column keeps its 440 px and scrolls on its own, while the right side takes up the
    // changes in width.
    leftScroll->setFixedWidth(440);
    h->addWidget(leftScroll);
    auto* divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background:%1").arg(css(schemeOf(_page).outlineVariant)));
    h->addWidget(divider);
    auto* right = new QWidget;
    auto* rc = new QVBoxLayout(right);
    rc->setContentsMargins(16, 0, 0, 0);
    rc->addWidget(s.isGenerating ? GptDesignGeneratingView(_ctx).generatingPlaceholder(s)
                                 : GptDesignGeneratingView(_ctx).emptyPlaceholder());
    rc->addStretch(1);
    h->addWidget(right, 1);
    return row;
}

QWidget* GptDesignTabContent::inScroll(QWidget* inner) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    // Twice these sides are the 28 and 64 that `innerWidth()` takes off, so the two must change
    // together or grids are sized for a width they don't have.
    const int side = _compact ? 14 : 32;
    row->setContentsMargins(side, 8, side, 24);
    // The inner widget takes the width up to its maximum, and only what is left goes to the two
    // stretches, which centres a 580 px editor in a wider area.
    row->addStretch(0);
    row->addWidget(inner, 1);
    row->addStretch(0);
    auto* scroll = scrolling(holder);
    scroll->setObjectName(QStringLiteral("design-scroll"));
    return scroll;
}

}  // namespace tovik::gpt_design
