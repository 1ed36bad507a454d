#include "features/gpt_style/presentation/steps/gpt_style_preferences_step.h"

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

GptStylePreferencesStep::GptStylePreferencesStep(std::shared_ptr<GptStyleCubit> cubit, const GptStyleState& s,
                                                 QWidget* themed)
    : CubitView(std::move(cubit)) {
    setObjectName(QStringLiteral("style-step-2"));
    auto* col = ui::vbox(this, 10);
    _kids = s.isKids();
    auto pills = [&](const QList<StyleOptionItemEntity>& items, QList<QPushButton*>& into,
                     std::function<void(const QString&)> toggle) {
        QList<QPushButton*> made;
        for (const StyleOptionItemEntity& item : items) {
            auto* p = choice(item.label, themed);
            p->setProperty("value", item.value);
            connect(p, &QPushButton::clicked, this, [toggle, v = item.value] { toggle(v); });
            made.append(p);
        }
        into = made;
        return wrapRow(made, _kids ? 2 : 3);
    };
    auto cubitRef = _cubit;
    if (_kids) {
        col->addWidget(heading(QStringLiteral("Clothing category")));
        col->addWidget(pills(options::kidsCategories(), _first,
                             [cubitRef](const QString& v) { cubitRef->toggleClothingType(v); }));
        col->addSpacing(8);
        col->addWidget(heading(QStringLiteral("What is your kid most excited about?")));
        col->addWidget(pills(options::kidsExcited(), _second,
                             [cubitRef](const QString& v) { cubitRef->toggleKidsExcited(v); }));
    } else {
        _firstHeading = heading(QString());
        col->addWidget(_firstHeading);
        col->addWidget(pills(options::goals(s.gender), _first,
                             [cubitRef](const QString& v) { cubitRef->togglePreference(v); }));
        col->addSpacing(8);
        _secondHeading = heading(QString());
        col->addWidget(_secondHeading);
        col->addWidget(pills(options::clothingTypes(s.gender), _second,
                             [cubitRef](const QString& v) { cubitRef->toggleClothingType(v); }));
    }
    col->addSpacing(12);
    _next = continueButton(
        _kids ? QStringLiteral("Continue to Sizing") : QStringLiteral("Continue to Measurements"),
        [this] { _cubit->nextStep(); });
    col->addWidget(_next);
}

void GptStylePreferencesStep::apply(const GptStyleState& s) {
    const QStringList& first = _kids ? s.clothingTypes : s.preferences;
    const QStringList& second = _kids ? s.kidsExcitedAbout : s.clothingTypes;
    for (QPushButton* p : _first) p->setChecked(first.contains(p->property("value").toString()));
    for (QPushButton* p : _second) p->setChecked(second.contains(p->property("value").toString()));
    auto count = [](const QStringList& l) {
        return l.isEmpty() ? QString() : QStringLiteral("   (%1 selected)").arg(l.size());
    };
    if (_firstHeading)
        _firstHeading->setText(QStringLiteral("What are your styling goals?") + count(s.preferences));
    if (_secondHeading)
        _secondHeading->setText(QStringLiteral("What clothing types are you looking for?") +
                                count(s.clothingTypes));
    _next->setEnabled(!first.isEmpty() && !second.isEmpty());
}

}  // namespace tovik::gpt_style
