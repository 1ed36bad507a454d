#include "features/gpt_face/presentation/pages/gpt_face_layout.h"

#include "core/routes/app_router.h"
#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/pages/face_step_content.h"
#include "features/gpt_face/presentation/pages/face_step_slot.h"
#include "features/gpt_face/presentation/result/gpt_face_result_view.h"
#include "features/gpt_face/presentation/widgets/face_action_bar.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "features/gpt_face/presentation/widgets/gpt_face_stepper_header.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tovik::gpt_face {

GptFaceLayout::GptFaceLayout(std::shared_ptr<GptFaceCubit> cubit, bool expanded)
    : _c(std::move(cubit)), _expanded(expanded) {
    setObjectName(expanded ? QStringLiteral("face-expanded") : QStringLiteral("face-compact"));
    _outer = ui::vbox(this);
    // A new step cross-fades in; the step left fades out on the way.
    connect(&_fade, &ui::CrossFade::ended, this, [this] {
        _leaving = QPixmap();
        if (_slot) _slot->rest();
    });
}

void GptFaceLayout::apply(const GptFaceState& s) {
    // The look of the step left is taken before the rebuild takes it down; a rebuild within
    // one step carries a running change on from where it stands.
    QPixmap left;
    if (_slot && _step != s.currentStep && _fade.animates()) left = _slot->look();
    if (_step != s.currentStep) _fade.finish();
    // A choice within a step keeps the list where it was scrolled; a new step starts at its top.
    const int keep = _scroll && _step == s.currentStep ? _scroll->verticalScrollBar()->value() : 0;
    _step = s.currentStep;
    ui::clearLayout(_outer);
    const auto& cs = ui::schemeOf(this);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Zeri ZUR");
    bar.macOsTitleBar = true;
    bar.automaticallyImplyLeading = false;
    bar.leading = leading(s);
    if (_expanded) {
        bar.horizontalInset = 32;
    } else {
        bar.backgroundColor = cs.surface;
    }
    _outer->addWidget(new ui::TovikAppBar(bar));
    auto* scroll = new QScrollArea;
    _scroll = scroll;
    scroll->setObjectName(QStringLiteral("face-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* pl = ui::hbox(page, 0, QMargins(16, 8, 16, 8));
    auto* body = new QWidget;
    body->setMaximumWidth(s.currentStep >= kFaceResultStep ? 1100 : 760);
    auto* bl = ui::vbox(body, 20);
    QWidget* header = new GptFaceStepperHeader(s.currentStep, this);
    if (!_expanded) bl->addWidget(header);
    QWidget* content = makeFaceStepContent(_c, s, _expanded, this);
    _slot = new FaceStepSlot(content ? content : new GptFaceResultView(_c, s, _expanded, this));
    bl->addWidget(_slot);
    bl->addSpacing(24);
    bl->addStretch();
    pl->addStretch();
    pl->addWidget(body, 100);
    pl->addStretch();
    scroll->setWidget(page);
    // A shown scroll bar narrows the list on the right; as much room on the left keeps the steps
    // centred under the fixed header above them.
    const auto centre = [pl, bar = scroll->verticalScrollBar()] {
        pl->setContentsMargins(16 + (bar->maximum() > 0 ? bar->sizeHint().width() : 0), 8, 16, 8);
    };
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, page, centre);
    if (_expanded) {
        auto* fixed = new QWidget;
        auto* fl = ui::hbox(fixed, 0, QMargins(16, 8, 16, 0));
        header->setMaximumWidth(s.currentStep >= kFaceResultStep ? 1100 : 760);
        fl->addStretch();
        fl->addWidget(header, 100);
        fl->addStretch();
        _outer->addWidget(fixed);
    }
    _outer->addWidget(scroll, 1);
    // The action bar stays in sight under the list: across the bottom when compact, wide a card
    // as wide as the step.
    if (s.currentStep < kFaceResultStep) {
        QWidget* actions = makeFaceActionBar(_c, s, _expanded, this);
        if (_expanded) {
            auto* under = new QWidget;
            auto* ul = ui::hbox(under, 0, QMargins(16, 8, 16, 16));
            actions->setMaximumWidth(760);
            ul->addStretch();
            ul->addWidget(actions, 100);
            ul->addStretch();
            actions = under;
        }
        _outer->addWidget(actions);
    }
    if (!left.isNull()) {
        _leaving = left;
        _fade.start(_slot->content(), _slot->showLeaving(_leaving));
    } else if (_fade.isRunning()) {
        _fade.follow(_slot->content(), _slot->showLeaving(_leaving));
    }
    if (keep > 0) {
        _outer->activate();  // sizes the new list, so that it can stand where the old one stood
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(keep);
        // The grids take their final heights once laid out at their width: follow the range until then.
        const auto follow =
            connect(bar, &QScrollBar::rangeChanged, bar, [bar, keep] { bar->setValue(keep); });
        QTimer::singleShot(0, bar, [follow] { QObject::disconnect(follow); });
    }
}

QWidget* GptFaceLayout::leading(const GptFaceState& s) {
    auto* router = core::AppRouter::router();
    const bool canPop = router && router->canPop();
    auto c = _c;
    if (s.restartAfterFailedResultImage()) {
        auto* b = ui::roundGlyphButton(
            glyph::arrowBack, 22, [c] { c->reset(); }, QStringLiteral("Back"),
            QStringLiteral("face-leading-back"));
        return b;
    }
    const bool middle = s.currentStep >= 1 && s.currentStep <= 7;
    auto pop = [] {
        if (auto* r = core::AppRouter::router(); r && r->canPop()) r->pop();
    };
    if (!_expanded) {
        if (!middle && !canPop) return nullptr;
        auto* b = ui::roundGlyphButton(glyph::arrowBack, 22,
                                       middle ? std::function<void()>([c] { c->previousStep(); }) : pop,
                                       QStringLiteral("Back"), QStringLiteral("face-leading-back"));
        return b;
    }
    if (!canPop && !middle) return nullptr;
    auto* stepBack = ui::roundGlyphButton(
        glyph::arrowBack, 22, [c] { c->previousStep(); }, QStringLiteral("Previous step"),
        QStringLiteral("face-previous-step"));
    if (!canPop) return stepBack;
    if (!middle) {
        delete stepBack;
        return new ui::TovikBackButton(pop);
    }
    auto* both = new QWidget;
    auto* r = ui::hbox(both, 4);
    r->addWidget(new ui::TovikBackButton(pop));
    r->addWidget(stepBack);
    return both;
}

}  // namespace tovik::gpt_face
