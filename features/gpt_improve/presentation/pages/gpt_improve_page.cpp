#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"

#include "features/assistant_kit/presentation/page/theme_rebuild.h"
#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/assistant_kit/presentation/page/page_messages.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/history/improve_history_drawer.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_compact_layout.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_expanded_layout.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"
#include "ui_kit/components/feedback/tovik_bottom_sheet.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tovik::gpt_improve {

GptImprovePage::GptImprovePage(std::shared_ptr<GptImproveCubit> cubit, GptImproveSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _seams(std::move(seams)) {
    setObjectName(QStringLiteral("improve-page"));
    setAccessibleName(QStringLiteral("Vizuzaz Irovu VER"));
    _column = ui::vbox(this, 0);
    _states = _cubit->stream().listen([this](const GptImproveState& s) { onState(s); });
    assistant_kit::rebuildOnThemeChange(this, [this] {
        if (_built) rebuild();
    });
}

GptImprovePage::~GptImprovePage() {
    _lifetime.end();
    _states.cancel();
    (void)_cubit->close();
}

bool GptImprovePage::historyPanelShown() const {
    auto* body = dynamic_cast<GptImproveLayout*>(_body);
    return body && body->historyShown();
}

void GptImprovePage::pressHistoryToggle() {
    if (window()->width() < 960 || _arrangement != Arrangement::split)
        openHistorySheet();
    else
        _cubit->toggleHistoryDrawer();
}

void GptImprovePage::openHistorySheet() {
    auto cubit = _cubit;
    assistant_kit::showHistorySheet(this, std::nullopt, [cubit](QWidget* context) -> QWidget* {
        // Opens at three quarters of the window and is dragged between 40 and 95 %.
        if (auto* sheet = qobject_cast<ui::TovikBottomSheet*>(context)) {
            ui::TovikBottomSheet::Look look;
            look.topRadius = 20;
            look.handleWidth = 40;
            look.extent = ui::TovikBottomSheet::Extent{0.75, 0.4, 0.95};
            sheet->setLook(std::move(look));
        }
        QPointer<QWidget> ctx(context);
        auto* panel = new ImproveHistoryDrawer(cubit, [ctx] { assistant_kit::closeSheet(ctx); });
        panel->apply(cubit->state());
        assistant_kit::followStates(panel, *cubit, [panel](const GptImproveState& s) { panel->apply(s); });
        return panel;
    });
}

void GptImprovePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const Arrangement next =
        width() < 600 ? Arrangement::compact : (width() >= 960 ? Arrangement::split : Arrangement::stacked);
    if (!_built || next != _arrangement) {
        _arrangement = next;
        rebuild();
    }
}

void GptImprovePage::rebuild() {
    _built = true;
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    if (_arrangement == Arrangement::compact)
        _body = new GptImproveCompactLayout(_cubit);
    else
        _body = new GptImproveExpandedLayout(_cubit, _arrangement == Arrangement::split);
    _column->addWidget(_body, 1);
    rebuildBar();
    onState(_cubit->state());
}

// The column's plain bar whose one action is the history (its body refreshes by a pull); the wider
// forms' tall header with the round back button, the refresh and the history toggle.
void GptImprovePage::rebuildBar() {
    constexpr char32_t kIosBack = 0xe5e0;
    delete _bar;
    const bool compact = _arrangement == Arrangement::compact;
    _toggle = assistant_kit::roundButton(glyph::history, QStringLiteral("History"),
                                         [this] { pressHistoryToggle(); });
    QList<QWidget*> actions{_toggle};
    if (!compact) {
        auto cubit = _cubit;
        actions.prepend(assistant_kit::roundButton(glyph::refreshRounded, QStringLiteral("Refresh history"),
                                                   [cubit] { (void)cubit->fetchHistory(); }));
    }
    assistant_kit::AppBarOptions bar{QStringLiteral("Vizuzaz Irovu VER"), QStringLiteral("improve-bar"),
                                     std::move(actions), !compact};
    bar.back = _seams.navigation;
    bar.narrowBack = [](std::function<void()> leave) -> QWidget* {
        return assistant_kit::roundButton(kIosBack, QStringLiteral("Back"), std::move(leave));
    };
    _bar = assistant_kit::assistantAppBar(std::move(bar));
    _column->insertWidget(0, _bar);
}

void GptImprovePage::onState(const GptImproveState& s) {
    if (auto* body = dynamic_cast<GptImproveLayout*>(_body)) body->apply(s);
    if (auto* t = _toggle) {
        const bool open = s.isHistoryDrawerOpen && _arrangement != Arrangement::compact;
        t->setToolTip(open ? QStringLiteral("Hide History") : QStringLiteral("History"));
        t->setAccessibleName(t->toolTip());
    }
    if (assistant_kit::showPageMessages(this, s.errorMessage, s.successMessage)) _cubit->clearMessages();
}

}  // namespace tovik::gpt_improve
