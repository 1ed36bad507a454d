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
// Material code points: man, woman, child_care; the empty ring and the checked disc at the end.
char32_t personaGlyph(const QString& value) {
    if (value == QLatin1String("women")) return 0xe13e;
    if (value == QLatin1String("kids")) return 0xeb41;
    return 0xe4eb;
}
constexpr char32_t kRing = 0xe836;
constexpr char32_t kChecked = 0xe86c;

}  // namespace

GptStyleGenderStep::GptStyleGenderStep(std::shared_ptr<GptStyleCubit> cubit, QWidget* themed)
    : CubitView(std::move(cubit)) {
    setObjectName(QStringLiteral("style-step-0"));
    auto* col = ui::vbox(this, 12);
    const auto& cs = schemeOf(themed);
    for (const StyleOptionItemEntity& p : options::personas()) {
        // The button only draws the card; its tile, texts and mark lie on it, and the press card
        // around it takes the taps.
        auto* button = choice(QString(), themed, true);
        button->setProperty("value", p.value);
        button->setAccessibleName(p.label);
        connect(button, &QPushButton::clicked, this, [this, v = p.value] { _cubit->selectGender(v); });
        auto* row = ui::hbox(button, 14, QMargins(16, 14, 16, 14));
        auto* tile = new ui::RoundPanel(cs.surfaceContainerHighest, QColor(Qt::transparent), 12);
        tile->setFixedSize(44, 44);
        auto* icon = new ui::GlyphView(personaGlyph(p.value), 24, cs.onSurfaceVariant);
        ui::hbox(tile, 0, QMargins(10, 10, 10, 10))->addWidget(icon);
        row->addWidget(tile, 0, Qt::AlignTop);
        auto* texts = new QWidget;
        auto* tl = ui::vbox(texts, 4);
        auto* label = cardLine(p.label, true, cs.onSurface);
        tl->addWidget(label);
        tl->addWidget(cardLine(p.description.value_or(QString()), false, cs.onSurfaceVariant));
        row->addWidget(texts, 1);
        auto* mark = new ui::GlyphView(kRing, 22, cs.outline);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        passTapsThrough(button);
        auto* press = pressable(button, 0.98);
        press->setAccessibleName(p.label);
        col->addWidget(press);
        _cards.append({button, tile, icon, label, mark});
    }
    col->addSpacing(12);
    _next = continueButton(QStringLiteral("Continue to Photo"), [this] { _cubit->nextStep(); });
    col->addWidget(_next);
}

void GptStyleGenderStep::apply(const GptStyleState& s) {
    const auto& cs = schemeOf(this);
    QColor tint = cs.primary;
    tint.setAlphaF(0.12);
    for (const Card& c : _cards) {
        const bool on = c.button->property("value").toString() == s.gender;
        c.button->setChecked(on);
        c.tile->setColors(on ? tint : cs.surfaceContainerHighest, QColor(Qt::transparent));
        c.icon->setLook(c.icon->icon().glyph, on ? cs.primary : cs.onSurfaceVariant);
        QPalette lp = c.label->palette();
        lp.setColor(QPalette::WindowText, on ? cs.primary : cs.onSurface);
        c.label->setPalette(lp);
        c.mark->setLook(on ? kChecked : kRing, on ? cs.primary : cs.outline);
    }
    _next->setEnabled(!s.gender.isEmpty());
}

}  // namespace tovik::gpt_style
