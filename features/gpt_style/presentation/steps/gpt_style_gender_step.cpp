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

GptStyleGenderStep::GptStyleGenderStep(std::shared_ptr<GptStyleCubit> cubit, QWidget* themed)
    : CubitView(std::move(cubit)) {
    setObjectName(QStringLiteral("style-step-0"));
    auto* col = ui::vbox(this, 12);
    for (const StyleOptionItemEntity& p : options::personas()) {
        auto* card = choice(p.label + QStringLiteral("\n") + p.description.value_or(QString()), themed, true);
        card->setProperty("value", p.value);
        connect(card, &QPushButton::clicked, this, [this, v = p.value] { _cubit->selectGender(v); });
        col->addWidget(pressable(card, 0.98));
        _cards.append(card);
    }
    col->addSpacing(12);
    _next = continueButton(QStringLiteral("Continue to Photo"), [this] { _cubit->nextStep(); });
    col->addWidget(_next);
}

void GptStyleGenderStep::apply(const GptStyleState& s) {
    for (QPushButton* c : _cards) c->setChecked(c->property("value").toString() == s.gender);
    _next->setEnabled(!s.gender.isEmpty());
}

}  // namespace tovik::gpt_style
