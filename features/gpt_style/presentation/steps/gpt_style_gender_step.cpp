/*
 * Shows one card for each persona and a continue button. A click just tells the cubit which value
 * was picked; the highlight and the button follow when the new state comes back through apply(),
 * which compares it with the value stored on each card.
 */
#include "features/gpt_style/presentation/steps/gpt_style_gender_step.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_style/domain/style_options.h"
#include "features/gpt_style/presentation/widgets/style_look.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/src/theme/card_color.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_style {

namespace {
// Material code points: man, woman, child_care.
char32_t personaGlyph(const QString& value) {
    if (value == QLatin1String("women")) return 0xe13e;
    if (value == QLatin1String("kids")) return 0xeb41;
    // Any value other than the two above ends here, so a new persona shares this glyph until it
    // gets a line of its own.
    return 0xe4eb;
}
constexpr OptionCardLook kPersonaLook{.tile = 44, .corner = 12, .glyph = 24, .mark = 22, .tint = 0.12};

}  // namespace

GptStyleGenderStep::GptStyleGenderStep(std::shared_ptr<GptStyleCubit> cubit, QWidget* themed)
    : CubitView(std::move(cubit)) {
    setObjectName(QStringLiteral("style-step-0"));
    auto* col = ui::vbox(this, 12);
    for (const StyleOptionItemEntity& p : options::personas()) {
        OptionCard card =
            optionCard(personaGlyph(p.value), p.label, p.description.value_or(QString()), kPersonaLook, themed);
        // The value travels with the button, so apply() can match cards by it and does not depend
        // on their order.
        card.button->setProperty("value", p.value);
        // The handler keeps its own copy of the value, because the click comes long after the loop
        // variable is gone.
        connect(card.button, &QPushButton::clicked, this, [this, v = p.value] { _cubit->selectGender(v); });
        auto* press = pressable(card.button, 0.98);
        press->setAccessibleName(p.label);
        col->addWidget(press);
        // The card itself is kept, not the wrapper from pressable(), since apply() reads the
        // "value" property from `card.button`.
        _cards.append(card);
    }
    col->addSpacing(12);
    _next = continueButton(QStringLiteral("Continue to Photo"), [this] { _cubit->nextStep(); });
    col->addWidget(_next);
}

void GptStyleGenderStep::apply(const GptStyleState& s) {
    for (const OptionCard& c : _cards)
        showOptionCardChosen(c, c.button->property("value").toString() == s.gender, kPersonaLook.tint, this);
    // Without a chosen persona the step cannot be left forwards.
    _next->setEnabled(!s.gender.isEmpty());
}

}  // namespace tovik::gpt_style
