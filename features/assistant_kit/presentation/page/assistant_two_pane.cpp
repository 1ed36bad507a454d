/*
 * The constructor lays out both columns once. The result's scroller and the history sit in the
 * right column with equal stretch, and showResult switches between them by visibility alone, so
 * neither is rebuilt or loses its scroll position. The constructor hides neither of them, so a
 * page calls showResult before it is seen.
 */
#include "features/assistant_kit/presentation/page/assistant_two_pane.h"

#include "core/theme/theme_tokens.h"
#include "features/assistant_kit/presentation/widgets/pane_parts.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QScrollArea>

namespace tovik::assistant_kit {

namespace {
constexpr int kLeftWidth = 520;
constexpr int kSide = core::tokens::inset::page;
}  // namespace

AssistantTwoPane::AssistantTwoPane(const QList<QWidget*>& inputs, QWidget* switcher, QWidget* result,
                                   QWidget* history, Options options)
    : _options(options), _history(history) {
    auto* rl = ui::hbox(this);
    auto* left = new QWidget;
    auto* ll = ui::vbox(left, 16, QMargins(kSide, 16, kSide, 24));
    for (QWidget* w : inputs) ll->addWidget(w);
    ll->addStretch();
    _leftScroll = paneScroller(left);
    _leftScroll->setFixedWidth(kLeftWidth);
    rl->addWidget(_leftScroll);
    rl->addWidget(paneDivider(this, true));
    auto* right = new QWidget;
    auto* rv = ui::vbox(right);
    auto* top = new QWidget;
    ui::vbox(top, 0, QMargins(kSide, 16, kSide, 12))->addWidget(switcher);
    rv->addWidget(top);
    rv->addWidget(paneDivider(this, false));
    auto* resultBody = new QWidget;
    ui::vbox(resultBody, 0, QMargins(kSide, 16, kSide, 24))->addWidget(result);
    _resultScroll = paneScroller(resultBody);
    rv->addWidget(_resultScroll, 1);
    // Both take stretch 1, so whichever is visible gets the whole height under the switch's
    // hairline.
    rv->addWidget(_history, 1);
    rl->addWidget(right, 1);
}

void AssistantTwoPane::showResult(bool result) {
    _resultScroll->setVisible(result);
    _history->setVisible(!result);
}

void AssistantTwoPane::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The fixed width is set again at every resize: 800 px gives 440, and from 946 px up the full
    // 520 applies.
    if (_options.leftYields) _leftScroll->setFixedWidth(std::min(kLeftWidth, int(width() * 0.55)));
}

}  // namespace tovik::assistant_kit
