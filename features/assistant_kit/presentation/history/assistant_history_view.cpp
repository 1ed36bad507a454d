/*
 * Shows an assistant's history as a bar of chips above a list or grid of entries, with an empty
 * state that takes their place. The constructor builds these frames once from the options, and
 * each show() empties their layouts and fills them anew for loading, empty or filled content. The
 * frames outlive the content, so only their visibility changes between calls.
 */
#include "features/assistant_kit/presentation/history/assistant_history_view.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>

namespace tovik::assistant_kit {
namespace {

QScrollArea* scrolling(QWidget* content, bool sideways) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    if (sideways) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the wheel and a drag still scroll it
    } else {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The area takes ownership of the content; the area itself has no parent until the caller puts
    // it in a layout.
    area->setWidget(content);
    return area;
}

// A 1 px line under the chip bar in the outline colour at a quarter, taken from the theme when
// painted.
class Rule final : public QWidget {
  public:
    Rule() { setFixedHeight(1); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), paint::withAlpha(ui::themeOf(this).scheme.outline, 0.25));
    }
};

}  // namespace

AssistantHistoryView::AssistantHistoryView(Options options, QWidget* parent)
    : QWidget(parent), _o(std::move(options)) {
    if (!_o.objectName.isEmpty()) setObjectName(_o.objectName);
    // A scrolling bar gets no gap below it, so that the rule sits right against it.
    auto* l = ui::vbox(this, _o.chipBarScrolls ? 0 : _o.spacing, _o.margins);
    _bar = new QWidget;
    _barLayout = ui::hbox(_bar, 8, _o.chipBarMargins);
    if (_o.chipBarScrolls) {
        auto* area = scrolling(_bar, true);
        area->setFixedHeight(64);
        // _barFrame is whatever has to be hidden to hide the bar: the scroll area here, the bar
        // itself otherwise. Chips go into _barLayout either way.
        _barFrame = area;
        l->addWidget(_barFrame);
        if (_o.chipBarRule) {
            _rule = new Rule;
            l->addWidget(_rule);
        }
    } else {
        _barFrame = _bar;
        l->addWidget(_bar);
    }
    _list = new QWidget;
    _listLayout = ui::vbox(_list, _o.entrySpacing, _o.entryMargins);
    if (_o.refresh)
        _entriesFrame = new ui::TovikPullToRefresh(_list, _o.refresh);
    else
        _entriesFrame = scrolling(_list, false);
    l->addWidget(_entriesFrame, 1);
    _empty = new QWidget;
    _emptyLayout = ui::vbox(_empty);
    // The entries and the empty state both stretch, but show() makes just one of them visible, and
    // that one gets the remaining height.
    l->addWidget(_empty, 1);
    _barFrame->hide();
    if (_rule) _rule->hide();
    _empty->hide();
}

QSize AssistantHistoryView::sizeHint() const {
    // A sheet height of 0 leaves the layout's own hint in force.
    return _sheetHeight ? QSize(QWidget::sizeHint().width(), _sheetHeight) : QWidget::sizeHint();
}

QWidget* AssistantHistoryView::emptyState(const ui::TovikEmptyWidget::Options& options,
                                          const QString& objectName) {
    // Created without a parent; the layout it is added to adopts it.
    auto* e = new ui::TovikEmptyWidget(options);
    if (!objectName.isEmpty()) e->setObjectName(objectName);
    return e;
}

void AssistantHistoryView::clear() {
    ui::clearLayout(_barLayout);
    ui::clearLayout(_listLayout);
    ui::clearLayout(_emptyLayout);
}

void AssistantHistoryView::show(Content c) {
    if (_o.adaptiveInset) {
        // A window 768 px wide gets 24 px at the sides, one of 767 px gets 16; the top and bottom
        // margins stay as they were.
        const int inset = window() && window()->width() >= 768 ? 24 : 16;
        const QMargins m = layout()->contentsMargins();
        layout()->setContentsMargins(inset, m.top(), inset, m.bottom());
    }
    clear();
    // An empty history that is still loading shows placeholders, not the empty state.
    const bool none = c.empty && !c.loading;
    _barFrame->setVisible(!c.chips.isEmpty() && !none);
    // isVisibleTo tells whether the bar would show once this view does; isVisible would be false
    // while the view itself is hidden, and the rule would stay away.
    if (_rule) _rule->setVisible(_barFrame->isVisibleTo(this));
    _entriesFrame->setVisible(!none);
    _empty->setVisible(none);
    if (none) {
        QWidget* e = emptyState(_o.empty, _o.emptyObjectName);
        if (_o.emptyMaxWidth > 0) e->setMaximumWidth(_o.emptyMaxWidth);
        // Centred vertically, the widget's cell takes all the height; otherwise the stretch added
        // below keeps it at the top.
        if (_o.emptyAlignment & Qt::AlignVCenter) return _emptyLayout->addWidget(e, 1, _o.emptyAlignment);
        _emptyLayout->addWidget(e, 0, _o.emptyAlignment);
        _emptyLayout->addStretch();
        return;
    }
    for (QWidget* chip : c.chips) {
        // A bar that scrolls keeps each chip whole: the scroll area would otherwise squeeze them
        // to their smallest, elided, before it ever scrolled.
        if (_o.chipBarScrolls) chip->setSizePolicy(QSizePolicy::Fixed, chip->sizePolicy().verticalPolicy());
        _barLayout->addWidget(chip);
    }
    // Takes up the spare width, so the chips stay together at the start of the bar.
    _barLayout->addStretch();
    QGridLayout* grid = nullptr;
    if (_o.columns > 1) {
        auto* host = new QWidget;
        grid = new QGridLayout(host);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(_o.entrySpacing);
        _listLayout->addWidget(host);
    }
    int at = 0;
    // Fills the grid row by row: with 3 columns, the fifth widget (at = 4) lands in row 1, column
    // 1. Without a grid, widgets stack in the list.
    auto place = [&](QWidget* w) {
        if (grid)
            grid->addWidget(w, at / _o.columns, at % _o.columns);
        else
            _listLayout->addWidget(w);
        ++at;
    };
    if (c.loading) {
        // A negative placeholder spacing keeps the entries' spacing in the grid.
        if (grid && _o.placeholders.spacing >= 0) grid->setSpacing(_o.placeholders.spacing);
        for (int i = 0; i < _o.placeholders.count; ++i) {
            shimmer::AppShimmer::Options o;
            o.height = _o.placeholders.height;
            o.radius = _o.placeholders.radius;
            auto* sh = new shimmer::AppShimmer(o);
            if (!_o.placeholders.objectName.isEmpty()) sh->setObjectName(_o.placeholders.objectName);
            sh->setFixedHeight(_o.placeholders.height);
            place(sh);
        }
    } else {
        // Index 0 puts the note above the grid's host, which is already in the layout. Only the
        // horizontal part of the alignment applies.
        if (c.note) _listLayout->insertWidget(0, c.note, 0, _o.emptyAlignment & Qt::AlignHorizontal_Mask);
        for (QWidget* e : c.entries) place(e);
    }
    // Keeps a short list at the top instead of spreading it over the height.
    _listLayout->addStretch();
}

}  // namespace tovik::assistant_kit
