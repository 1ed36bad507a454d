/*
 * Builds the two groups of choice pills of this step and keeps them in line with the state. The
 * constructor decides once, from s.isKids(), which questions to ask. A click on a pill calls a
 * toggle on the cubit, and apply sets the checks, the counts and the continue button from the
 * state it is given. The value property on each pill ties the two together: it is the same string
 * that a click sends and that apply looks up in the state's lists.
 */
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
    // Set before pills runs, which reads it for the row length, and kept so that apply goes on
    // reading the lists that belong to the groups built here.
    _kids = s.isKids();
    auto pills = [&](const QList<StyleOptionItemEntity>& items, QList<QPushButton*>& into,
                     std::function<void(const QString&)> toggle) {
        QList<QPushButton*> made;
        for (const StyleOptionItemEntity& item : items) {
            auto* p = choice(item.label, themed);
            p->setProperty("value", item.value);
            // Each handler holds its own copy of the toggle and the value, because the parameters
            // of pills are gone by the time the user clicks.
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
        // A heading with the chip that counts its chosen pills.
        const auto countedHeading = [&](const QString& text, QLabel*& count) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(heading(text));
            // The chip starts without text; apply writes the count and hides the chip at zero.
            count = countChip(QString(), QStringLiteral("style-count-chip"), themed);
            row->addWidget(count);
            row->addStretch(1);
            col->addLayout(row);
        };
        countedHeading(QStringLiteral("What are your styling goals?"), _firstCount);
        col->addWidget(pills(options::goals(s.gender), _first,
                             [cubitRef](const QString& v) { cubitRef->togglePreference(v); }));
        col->addSpacing(8);
        countedHeading(QStringLiteral("What clothing types are you looking for?"), _secondCount);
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
    // The clothing types are the first group for kids but the second for adults, so both lists are
    // chosen by _kids. Swapped, the pills would be checked against the answers to the other
    // question.
    const QStringList& first = _kids ? s.clothingTypes : s.preferences;
    const QStringList& second = _kids ? s.kidsExcitedAbout : s.clothingTypes;
    for (QPushButton* p : _first) choosePill(p, first.contains(p->property("value").toString()));
    for (QPushButton* p : _second) choosePill(p, second.contains(p->property("value").toString()));
    const auto count = [](QLabel* chip, const QStringList& l) {
        // Kids get plain headings, so both chip pointers stay null for them.
        if (!chip) return;
        chip->setText(QStringLiteral("%1 selected").arg(l.size()));
        chip->setVisible(!l.isEmpty());
    };
    count(_firstCount, s.preferences);
    count(_secondCount, s.clothingTypes);
    // Both groups need at least one answer: three goals with no clothing type leave the button
    // disabled.
    _next->setEnabled(!first.isEmpty() && !second.isEmpty());
}

}  // namespace tovik::gpt_style
