#pragma once
// The two layouts of an assistant whose page is its kinds, a form, a result and a history: from
// 600 px the kinds and form on the left and a switch between the result and the history on the
// right; below, the kinds, a switch between the form and the result, and the history in a sheet.
// The assistant gives its own views (each taking the states through apply) and the switches' texts;
// the states carry `expandedRightPanelTab` and `compactViewIndex`, their holders the setters.
#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/page/assistant_page.h"
#include "features/assistant_kit/presentation/page/assistant_two_pane.h"
#include "features/assistant_kit/presentation/widgets/assistant_segments.h"
#include "features/assistant_kit/presentation/widgets/pane_parts.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QPointer>
#include <QScrollArea>

namespace tovik::assistant_kit {

// What both layouts take from the assistant.
template <class Holder>
struct AssistantLayoutLook {
    using State = typename AssistantPage<Holder>::State;
    QString objectName;  // the layout's
    QString prefix;      // of the bar's history button
    // The app bar over the layout with the history button it is handed.
    std::function<QWidget*(QWidget* historyButton)> appBar;
    AssistantSegments::Options segments;
    // The switch's texts and marks for a state (its index comes from the state).
    std::function<void(AssistantSegments& segments, int index, const State& s)> label;
};

// The views both layouts show, each taking the states through apply.
template <class Tabs, class Form, class Result>
struct AssistantFormViews {
    Tabs* tabs;
    Form* form;
    Result* result;
};

template <class Holder, class Tabs, class Form, class Result, class History>
class AssistantWideLayout : public AssistantPage<Holder>::View {
  public:
    using State = typename AssistantPage<Holder>::State;
    struct Views : AssistantFormViews<Tabs, Form, Result> {
        History* history;
    };

    AssistantWideLayout(std::shared_ptr<Holder> holder, AssistantLayoutLook<Holder> look, Views views,
                        AssistantTwoPane::Options pane = {})
        : _views(views), _label(std::move(look.label)) {
        this->setObjectName(look.objectName);
        auto* l = ui::vbox(this);
        l->addWidget(look.appBar(refreshHistoryButton(look.prefix, [holder] { holder->fetchHistory(); })));
        _segments = new AssistantSegments(
            this, [holder](int i) { holder->setExpandedRightPanelTab(i); }, look.segments);
        _pane = new AssistantTwoPane({views.tabs, views.form}, _segments, views.result, views.history, pane);
        l->addWidget(_pane, 1);
    }

    void apply(const State& s) override {
        _views.tabs->apply(s);
        _views.form->apply(s);
        _label(*_segments, s.expandedRightPanelTab, s);
        _pane->showResult(s.expandedRightPanelTab == 0);
        _views.result->apply(s);
        _views.history->apply(s);
    }

  private:
    Views _views;
    std::function<void(AssistantSegments&, int, const State&)> _label;
    AssistantSegments* _segments;
    AssistantTwoPane* _pane;
};

template <class Holder, class Tabs, class Form, class Result, class History>
class AssistantNarrowLayout : public AssistantPage<Holder>::View {
  public:
    using State = typename AssistantPage<Holder>::State;
    struct Views : AssistantFormViews<Tabs, Form, Result> {
        // The sheet's history view, made from the sheet's context (and given the layout, which may
        // have gone by the time an entry's action ends).
        std::function<History*(QWidget* sheet, QPointer<QWidget> layout)> sheetHistory;
        QString sheetTitle;
        // The form and the result in one scrolled body, else each in its own.
        bool oneBody = false;
    };

    AssistantNarrowLayout(std::shared_ptr<Holder> holder, AssistantLayoutLook<Holder> look, Views views)
        : _holder(holder), _views(std::move(views)), _label(std::move(look.label)) {
        this->setObjectName(look.objectName);
        auto* l = ui::vbox(this);
        l->addWidget(look.appBar(openHistoryButton(look.prefix, [this] { openHistorySheet(); })));
        auto* top = new QWidget;
        auto* tl = ui::vbox(top, 12, QMargins(16, 8, 16, 12));
        tl->addWidget(_views.tabs);
        _segments = new AssistantSegments(
            this, [holder](int i) { holder->setCompactViewIndex(i); }, look.segments);
        tl->addWidget(_segments);
        l->addWidget(top);
        l->addWidget(paneDivider(this, false));
        auto* body = new QWidget;
        auto* bl = ui::vbox(body, 0, QMargins(16, 16, 16, 24));
        bl->addWidget(_views.form);
        if (_views.oneBody) {
            bl->addWidget(_views.result);
            bl->addStretch();
            l->addWidget(paneScroller(body), 1);
            return;
        }
        bl->addStretch();
        l->addWidget(_formPane = paneScroller(body), 1);
        auto* resultBody = new QWidget;
        ui::vbox(resultBody, 0, QMargins(16, 16, 16, 24))->addWidget(_views.result);
        l->addWidget(_resultPane = paneScroller(resultBody), 1);
    }

    void apply(const State& s) override {
        _views.tabs->apply(s);
        _label(*_segments, s.compactViewIndex, s);
        QWidget* form = _formPane ? static_cast<QWidget*>(_formPane) : _views.form;
        QWidget* result = _resultPane ? static_cast<QWidget*>(_resultPane) : _views.result;
        form->setVisible(s.compactViewIndex == 0);
        result->setVisible(s.compactViewIndex != 0);
        _views.form->apply(s);
        _views.result->apply(s);
        if (_sheetHistory) _sheetHistory->apply(s);
    }

  private:
    void openHistorySheet() {
        showHistoryViewSheet<AssistantNarrowLayout, History>(
            this, &AssistantNarrowLayout::_sheetHistory, _holder, _views.sheetTitle,
            [make = _views.sheetHistory, layout = QPointer<QWidget>(this)](QWidget* sheet) {
                return make(sheet, layout);
            });
    }

    std::shared_ptr<Holder> _holder;
    Views _views;
    std::function<void(AssistantSegments&, int, const State&)> _label;
    AssistantSegments* _segments;
    QScrollArea* _formPane = nullptr;
    QScrollArea* _resultPane = nullptr;
    QPointer<History> _sheetHistory;
};

}  // namespace tovik::assistant_kit
