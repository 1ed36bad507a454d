/*
 * Shows the wizard inside one frame: app bar, stepper header and a slot for the current view. Each
 * state from the cubit passes through onState, which refreshes the header and the leading buttons
 * and derives a key from the state. A changed key replaces the view in the slot, with a cross-fade
 * where one fits; an unchanged key keeps the view, which is then given the new state. Narrow and
 * wide windows share this code and differ in spacing, background and the handling of back.
 */
#include "features/gpt_style/presentation/pages/gpt_style_layout.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/result/gpt_style_generating_shimmer.h"
#include "features/gpt_style/presentation/result/gpt_style_result_view.h"
#include "features/gpt_style/presentation/steps/gpt_style_gender_step.h"
#include "features/gpt_style/presentation/steps/gpt_style_name_and_photo_step.h"
#include "features/gpt_style/presentation/steps/gpt_style_preferences_step.h"
#include "features/gpt_style/presentation/steps/gpt_style_sizing_step.h"
#include "features/gpt_style/presentation/widgets/gpt_style_stepper_header.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/back_handler.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::gpt_style {
namespace {
// The other keys hold two underscores, so this one cannot match a step or result key.
const QString kGeneratingKey = QStringLiteral("generating");
}  // namespace

GptStyleLayout::GptStyleLayout(std::shared_ptr<GptStyleCubit> cubit, bool compact, GptStyleSeams seams,
                               QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _compact(compact), _seams(std::move(seams)) {
    setObjectName(compact ? QStringLiteral("style-compact") : QStringLiteral("style-expanded"));
    const auto& scheme = schemeOf(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, compact ? scheme.surface : core::ThemeScope::of(this).pageBackground);
    setPalette(pal);
    auto* outer = ui::vbox(this, 0);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Reduz EDO");
    // Both widths supply their own leading widget, so the bar must not add one.
    bar.automaticallyImplyLeading = false;
    if (compact) {
        // The narrow bar keeps this one button for good; goBack decides from the state what a
        // press does.
        auto* back = new ui::TovikToolbarButton(
            ui::TovikIcon::material(ui::MaterialIcons::arrowBack), [this] { goBack(); },
            QStringLiteral("Back"));
        back->setObjectName(QStringLiteral("style-back"));
        bar.leading = back;
    } else {
        // The wide bar's leading follows the state: see updateLeading.
        _leading = new QWidget;
        _leading->setObjectName(QStringLiteral("style-leading"));
        // updateLeading takes this layout back from the widget and casts it to QHBoxLayout, so it
        // has to be a horizontal box.
        ui::hbox(_leading, 4);
        bar.leading = _leading;
        bar.horizontalInset = 32;
    }
    outer->addWidget(new ui::TovikAppBar(bar, this));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("style-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the holder follow the width of the viewport, which the centring below relies on.
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(compact ? 16 : 32, compact ? 12 : 24, compact ? 16 : 32, compact ? 12 : 24);
    _inner = new QWidget;
    _inner->setObjectName(QStringLiteral("style-column"));
    auto* column = ui::vbox(_inner, compact ? 16 : 24);
    _header = new GptStyleStepperHeader;
    column->addWidget(_header);
    _slot = new QVBoxLayout;
    _slot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_slot);
    column->addSpacing(compact ? 24 : 32);
    column->addStretch(1);
    // The stretches on both sides take the width that the column may not use beyond its maximum,
    // which keeps it centred in wide windows.
    centre->addStretch(0);
    centre->addWidget(_inner, 1);
    centre->addStretch(0);
    scroll->setWidget(holder);
    outer->addWidget(scroll, 1);
    // The view that faded out is owned by no layout any more, so it is deleted here once the fade
    // has ended.
    connect(&_fade, &ui::CrossFade::ended, this, [](QWidget* left) { left->deleteLater(); });
    // The system's back leaves the route, except while a look that could not be shown waits for
    // the restart: then it resets, and only the next back leaves.
    new ui::BackHandler(this, [this] {
        if (!_cubit->state().restartAfterFailedResultImage()) return false;
        _cubit->reset();
        return true;
    });
    // The first view is built directly from the current state; later states come through the
    // subscription.
    onState(_cubit->state());
    _states = _cubit->stream().listen([this](const GptStyleState& s) { onState(s); });
}

GptStyleLayout::~GptStyleLayout() {
    _lifetime.end();
    // The listener captures this, so it must not be called once the layout is gone.
    _states.cancel();
}

// Two states with the same key share a view. Step 2 for women gives "2_false_women" and a result
// for women "4_true_women". Step 0 leaves the audience out, so choosing one there does not rebuild
// the step.
QString GptStyleLayout::keyOf(const GptStyleState& s) const {
    if (s.isSubmitting) return kGeneratingKey;
    const bool atResult = s.result || s.currentStep >= 4;
    // Steps 1 to 3 differ per audience, the result per reply.
    return QStringLiteral("%1_%2_%3")
        .arg(atResult ? 4 : s.currentStep)
        .arg(atResult ? QStringLiteral("true") : QStringLiteral("false"),
             s.currentStep >= 1 ? s.gender : QString());
}

void GptStyleLayout::onState(const GptStyleState& s) {
    // A step's constructor may change the cubit, which calls back into this method before _content
    // is replaced. Without the guard a second view could be built inside the first.
    if (_building) return;  // a step seeding its defaults; synced once it stands
    _header->setStep(s.currentStep, s.isSubmitting, s.isKids());
    const bool atResult = s.result || s.currentStep >= 4;
    updateLeading(s);
    // The result gets more room than the steps, 1100 against 760 pixels at most.
    _inner->setMaximumWidth(atResult ? 1100 : 760);
    const QString key = keyOf(s);
    if (key != _key || !_content) {
        // The generating view comes and goes at once; between steps and results the view left
        // fades out over the new one, from the opacity a change still running gave it.
        const bool fade = _content && !s.isSubmitting && _key != kGeneratingKey && _fade.animates();
        // Read before finish(), which ends the running fade and with it the opacity to carry on
        // from.
        const double shown = _fade.incomingOpacity();
        _fade.finish();
        _key = key;
        QWidget* leaving = nullptr;
        if (_content && fade) {
            // A view that fades is not deleted here; the handler connected in the constructor does
            // that when the fade ends.
            leaving = leave(_content);
        } else if (_content) {
            _content->hide();
            // Deleted later, not at once, because the state change may have come from a button
            // inside this very view, whose handler is still running.
            _content->deleteLater();
        }
        _building = true;
        if (s.isSubmitting)
            _content = new GptStyleGeneratingShimmer(s, this);
        else if (atResult)
            _content = new GptStyleResultView(_cubit, s, _seams, this);
        else if (s.currentStep == 0)
            _content = new GptStyleGenderStep(_cubit, this);
        else if (s.currentStep == 1)
            _content = new GptStyleNameAndPhotoStep(_cubit, s, this);
        else if (s.currentStep == 2)
            _content = new GptStylePreferencesStep(_cubit, s, this);
        else
            _content = new GptStyleSizingStep(_cubit, s, this);
        _building = false;
        _slot->addWidget(_content);
        if (leaving) _fade.start(_content, leaving, shown);
    }
    // Seeding defaults (the body step) may have moved the state on.
    _header->setStep(_cubit->state().currentStep, _cubit->state().isSubmitting, _cubit->state().isKids());
    // Runs for kept views as well; this is how an answer that leaves the key alone, such as a
    // size, reaches the step on screen.
    _content->apply(_cubit->state());
}

bool GptStyleLayout::isCrossFading() const {
    return _fade.isRunning();
}

QWidget* GptStyleLayout::leave(QWidget* view) {
    // Taken out of the column where it stands, it stays drawn there until the change ends.
    const QRect at = view->geometry();
    // Removal from the layout leaves the widget a child of its parent, so it is still painted, and
    // the slot is free for the new view.
    _slot->removeWidget(view);
    // Otherwise key presses would go on reaching a field in the view that is fading out.
    if (QWidget* f = QApplication::focusWidget(); f && view->isAncestorOf(f)) f->clearFocus();
    // Clicks pass through to whatever lies beneath, so an old button cannot be pressed during the
    // fade.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setGeometry(at);
    view->raise();
    return view;
}

void GptStyleLayout::updateLeading(const GptStyleState& s) {
    // The narrow layout has no such container; its back button is fixed.
    if (!_leading) return;
    const bool atResult = s.result || s.currentStep >= 4;
    const bool canPop = _seams.canPop && _seams.canPop();
    const bool restart = s.restartAfterFailedResultImage();
    const bool stepBack = !restart && s.currentStep >= 1 && !atResult;
    // One number for each set of buttons: 1 for the restart button alone, otherwise 2 to 5. With a
    // route to pop and a step to go back to it is 2 + 2 + 1 = 5; with neither it is 2.
    const int key = restart ? 1 : 2 + (canPop ? 2 : 0) + (stepBack ? 1 : 0);
    // Most answers do not change the set, and the buttons are then left alone, keeping focus and a
    // press in progress.
    if (key == _leadingKey) return;
    _leadingKey = key;
    auto* row = static_cast<QHBoxLayout*>(_leading->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        // Later: the button pressed may be the one that changed the state.
        if (QWidget* w = item->widget()) w->hide(), w->deleteLater();
        // takeAt hands the layout item over to the caller, and deleting the item does not delete
        // its widget.
        delete item;
    }
    // The buttons hold the cubit through their own shared pointer, so they do not depend on this
    // layout.
    auto c = _cubit;
    // While the look cannot be shown, back means starting over, so this button stands alone.
    if (restart) {
        auto* b = new ui::TovikBackButton([c] { c->reset(); });
        b->setObjectName(QStringLiteral("style-back"));
        row->addWidget(b);
        return;
    }
    if (canPop) {
        auto pop = _seams.pop;
        auto* b = new ui::TovikBackButton([pop] {
            if (pop) pop();
        });
        b->setObjectName(QStringLiteral("style-back"));
        row->addWidget(b);
    }
    // Comes after the route's back button, so both can be shown side by side on steps 1 to 3.
    if (stepBack) {
        auto* b = new ui::TovikToolbarButton(
            ui::TovikIcon::material(ui::MaterialIcons::arrowBack), [c] { c->previousStep(); },
            QStringLiteral("Previous step"));
        b->setObjectName(QStringLiteral("style-previous-step"));
        row->addWidget(b);
    }
}

// A look that cannot be shown resets the wizard before anything else is considered. Steps 1 to 3
// go back one step. Step 0 and the result leave the route if it can be popped; if not, the result
// resets and step 0 does nothing.
void GptStyleLayout::goBack() {
    const GptStyleState& s = _cubit->state();
    const bool atResult = s.result || s.currentStep >= 4;
    if (s.restartAfterFailedResultImage()) {
        _cubit->reset();
    } else if (s.currentStep < 1 || atResult) {
        if (_seams.canPop && _seams.canPop()) {
            if (_seams.pop) _seams.pop();
        } else if (atResult) {
            _cubit->reset();
        }
    } else {
        _cubit->previousStep();
    }
}

}  // namespace tovik::gpt_style
