#include "features/gpt_design/presentation/pages/gpt_design_expanded_layout.h"

#include "features/gpt_design/presentation/studio/gpt_design_config_panel.h"
#include "features/gpt_design/presentation/studio/gpt_design_generating_view.h"
#include "features/gpt_design/presentation/studio/gpt_design_image_uploader.h"
#include "features/gpt_design/presentation/widgets/design_look.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::gpt_design {

QWidget* GptDesignExpandedLayout::studio(const GptDesignState& s) {
    if (_width - 64 < 900) return studioColumn(s);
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

}  // namespace tovik::gpt_design
