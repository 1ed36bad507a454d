/*
 * Shows the birth fields of two partners, a subtype switch and a submit button, and rebuilds all
 * of them when the subtype or the busy flag changes. A choice on the switch goes to the cubit and
 * comes back as state through apply, which carries the typed texts over the rebuild. Submitting
 * reads both sets of fields and passes them to the cubit, first partner first.
 */
#include "features/gpt_astrology/presentation/forms/compatibility_form_section.h"

#include "features/gpt_astrology/presentation/forms/astrology_date_boxes.h"
#include "features/gpt_astrology/presentation/forms/astrology_time_boxes.h"
#include "features/gpt_astrology/presentation/forms/astrology_two_option_switch.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"

namespace tovik::gpt_astrology {

using ui::RoundPanel;

CompatibilityFormSection::CompatibilityFormSection(std::shared_ptr<GptAstrologyCubit> cubit)
    : AstrologyFormSection(std::move(cubit), QStringLiteral("astro-compatibility-form")) {
    // The subtype is taken from the state before building, so the first switch already shows the
    // current choice.
    _subtype = _cubit->state().compatibilitySubtype;
    build();
}

void CompatibilityFormSection::apply(const GptAstrologyState& s) {
    // This must be worked out before `_subtype` is overwritten. Changing the subtype while a
    // result is present clears both partners; without a result, the typed texts stay.
    const bool reset = s.compatibilityResult.has_value() && s.compatibilitySubtype != _subtype;
    const bool changed = s.compatibilitySubtype != _subtype || s.isSubmitting != _busy;
    _subtype = s.compatibilitySubtype;
    _busy = s.isSubmitting;
    // Other state changes stop here, so they don't replace the boxes while someone is typing.
    if (!changed) return;
    // The texts are copied out before build() because it replaces the boxes that hold them.
    const BirthInput a = reset ? BirthInput{} : _first.values();
    const BirthInput b = reset ? BirthInput{} : _second.values();
    // The strings are changed in place, and before build(), because the new dropdowns take their
    // starting value from them.
    if (reset) *_first.country = *_second.country = defaultCountry();
    build();
    _first.restore(a);
    _second.restore(b);
}

QWidget* CompatibilityFormSection::partner(BirthPersonFields& p, const QString& title, const QString& badge,
                                           const QColor& accent, const QString& caption,
                                           const QString& prefix) {
    const auto& cs = ui::schemeOf(this);
    auto* w = new QWidget;
    auto* l = ui::vbox(w, 12);
    auto* head = new QWidget;
    auto* hl = ui::hbox(head, 8);
    hl->addWidget(new ui::GlyphView(glyph::person, 18, accent));
    hl->addWidget(assistant_kit::assistantText(title, 15, 600, cs.onSurface, 1), 1);
    auto* pill = new RoundPanel(paint::withAlpha(accent, 0.10), QColor(Qt::transparent), 10);
    ui::hbox(pill, 0, QMargins(10, 3, 10, 3))
        ->addWidget(assistant_kit::assistantText(badge, 11, 600, accent, 1));
    hl->addWidget(pill);
    l->addWidget(head);
    // The new boxes are stored in `p`, replacing the pointers from the previous build; placeFields
    // does the same for the city.
    l->addWidget(p.date = new AstrologyDateBoxes(this, QStringLiteral("Birth Date"), prefix));
    l->addWidget(p.time = new AstrologyTimeBoxes(this, QStringLiteral("Birth Time (24h)"), caption, prefix));
    l->addWidget(placeFields(this, p, prefix, {}));
    return w;
}

void CompatibilityFormSection::build() {
    // A switch replaced in mid-slide at 0.4 passes 0.4 on, and the new thumb continues from there.
    // The first build has no earlier switch, so its thumb starts at the selected option.
    const std::optional<double> from = thumbOf(_switch);
    ui::clearLayout(_layout);
    const auto& cs = ui::schemeOf(this);
    auto* body = new QWidget;
    auto* l = ui::vbox(body, 16);
    l->addWidget(
        formTitle(this, QStringLiteral("Love Compatibility & Synastry"),
                  QStringLiteral("Evaluate harmony, romantic potential, and astrological synergy across "
                                 "planetary positions.")));
    auto c = _cubit;
    l->addWidget(_switch = new AstrologyTwoOptionSwitch<CompatibilitySubtype>(
                     this, CompatibilitySubtype::loveCompatibility,
                     CompatibilitySubtype::romanticForecastCouple, _subtype,
                     [c](CompatibilitySubtype v) { c->setCompatibilitySubtype(v); }, from));
    l->addWidget(partner(_first, QStringLiteral("Primary Partner"), QStringLiteral("You"), cs.primary,
                         QStringLiteral("Exact time enhances ascendant"), QStringLiteral("astro-")));
    auto* div = new QWidget;
    auto* dl = ui::hbox(div, 8);
    dl->addWidget(assistant_kit::paneDivider(this, false), 1, Qt::AlignVCenter);
    auto* pill = new RoundPanel(paint::withAlpha(cs.primary, 0.08), paint::withAlpha(cs.primary, 0.2), 12);
    auto* pl = ui::hbox(pill, 6, QMargins(10, 4, 12, 4));
    pl->addWidget(new ui::GlyphView(glyph::heart, 14, kRose));
    pl->addWidget(
        assistant_kit::assistantText(QStringLiteral("SYNASTRY ALIGNMENT ✦"), 11, 700, cs.primary, 1));
    dl->addWidget(pill);
    dl->addWidget(assistant_kit::paneDivider(this, false), 1, Qt::AlignVCenter);
    l->addWidget(div);
    // The different prefix keeps the two partners' widget names apart: "astro-day" for the first,
    // "astro-sday" for the second.
    l->addWidget(partner(_second, QStringLiteral("Secondary Partner"), QStringLiteral("Partner"), kRose,
                         QStringLiteral("Optional if unknown"), QStringLiteral("astro-s")));
    // The fields are read when the button is pressed, so the cubit gets the texts as they stand
    // then.
    l->addWidget(submitButton(
        QStringLiteral("Check Compatibility"), QStringLiteral("Evaluating..."), _busy, true,
        [this] { _cubit->submitCompatibility(_first.values(), _second.values()); },
        QStringLiteral("astro-submit")));
    _layout->addWidget(card(body, QStringLiteral("astro-form-card")));
}

}  // namespace tovik::gpt_astrology
