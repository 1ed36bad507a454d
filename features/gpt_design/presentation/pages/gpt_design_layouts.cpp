/*
 * Picks and builds what stands under the tabs. content() looks at the active tab first, then for a
 * finished design, and otherwise calls studio(), which the compact class answers with one column
 * and the expanded class, when wide enough, with two. Short-lived part objects, each given _ctx,
 * build the pieces and return them as widgets. inScroll() gives the single-column forms their
 * margins and their scroll area.
 */
#include "features/gpt_design/presentation/pages/gpt_design_layouts.h"
#include "features/gpt_design/presentation/history/gpt_design_history_grid.h"
#include "features/gpt_design/presentation/inspiration/gpt_design_inspiration_grid.h"
#include "features/gpt_design/presentation/result/gpt_design_result_view.h"
#include "features/gpt_design/presentation/studio/gpt_design_config_panel.h"
#include "features/gpt_design/presentation/studio/gpt_design_generating_view.h"
#include "features/gpt_design/presentation/studio/gpt_design_image_uploader.h"

#include "features/gpt_design/presentation/widgets/design_look.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace tovik::gpt_design {

using assistant_kit::addPressScale;
using assistant_kit::paintGlyph;
using assistant_kit::PictureView;
using assistant_kit::plainLabel;
using assistant_kit::releasePressScale;
using assistant_kit::RoundButton;
using assistant_kit::runGlide;
using assistant_kit::SelectionGlide;

QWidget* GptDesignLayout::content(const GptDesignState& s) {
    if (s.activeTab == GptDesignTab::inspiration)
        return inScroll(GptDesignInspirationGrid(_ctx).inspiration(s));
    if (s.activeTab == GptDesignTab::history) return inScroll(GptDesignHistoryGrid(_ctx).history(s));
    // While a redesign is being generated the studio comes back, even if an earlier design is
    // still in the state.
    if (s.generatedDesign && !s.isGenerating) return inScroll(GptDesignResultView(_ctx).result(s));
    return studio(s);
}

QWidget* GptDesignLayout::studioColumn(const GptDesignState& s) {
    auto* centre = new QWidget;
    auto* col = new QVBoxLayout(centre);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    // In the wide form the pending redesign takes the place of the photo; the compact form keeps
    // the photo above the generating column.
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
    // Takes the spare height, so that short content stays at the top.
    col->addStretch(1);
    return inScroll(centre);
}

QWidget* GptDesignCompactLayout::studio(const GptDesignState& s) {
    return studioColumn(s);
}

QWidget* GptDesignExpandedLayout::studio(const GptDesignState& s) {
    // 64 is the two side margins of 32: 964 px leaves 900 and gives two columns, 963 leaves 899
    // and gives one. contentKey() makes the same test, so change both together, or crossing the
    // limit may not rebuild the studio.
    if (_width - 64 < 900) return studioColumn(s);
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(32, 0, 32, 16);
    h->setSpacing(0);
    auto* left = new QWidget;
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 16, 0);
    col->setSpacing(16);
    col->addWidget(GptDesignImageUploader(_ctx).uploader(s));
    col->addWidget(s.isGenerating ? GptDesignGeneratingView(_ctx).generatingColumn(s)
                                  : GptDesignConfigPanel(_ctx).configPanel(s));
    col->addStretch(1);
    // The left side scrolls on its own. Its name is not the one scrolledTo() looks for, so its
    // offset is not carried over.
    auto* leftScroll = scrolling(left);
    leftScroll->setObjectName(QStringLiteral("design-studio-column"));
    // The right side has the only stretch and gets the rest: in a row of 964 px, 964 - 64 - 440 -
    // 1 = 459.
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
    // No case for a finished design is needed here, as content() takes that one before it calls
    // studio().
    rc->addWidget(s.isGenerating ? GptDesignGeneratingView(_ctx).generatingPlaceholder(s)
                                 : GptDesignGeneratingView(_ctx).emptyPlaceholder());
    rc->addStretch(1);
    h->addWidget(right, 1);
    return row;
}

QWidget* GptDesignLayout::inScroll(QWidget* inner) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    // The same side margins as the row of tab pills, so that both start at one left edge.
    const int side = _compact ? 14 : 32;
    row->setContentsMargins(side, 8, side, 24);
    // The inner widget holds all the stretch and grows to its maximum width; beyond that the two
    // empty stretches share the rest and centre it. A holder of 900 px has 836 between its
    // margins, so an editor of 580 gets 128 on each side.
    row->addStretch(0);
    row->addWidget(inner, 1);
    row->addStretch(0);
    auto* scroll = scrolling(holder);
    // scrolledTo() finds the column by this name; rename it in both places or the offset is lost.
    scroll->setObjectName(QStringLiteral("design-scroll"));
    return scroll;
}

}  // namespace tovik::gpt_design
