/*
 * Builds the natal chart form and rebuilds it when the subtype or the busy flag in the state
 * differs from what was last drawn. A rebuild saves the typed values, replaces the widgets and
 * then writes the values back, and it relies on that order. Submitting passes the typed values on
 * unchecked, because the cubit does the parsing and the validation.
 */
#include "features/gpt_astrology/presentation/forms/natal_chart_form_section.h"

#include "features/gpt_astrology/presentation/forms/astrology_date_boxes.h"
#include "features/gpt_astrology/presentation/forms/astrology_time_boxes.h"
#include "features/gpt_astrology/presentation/forms/astrology_two_option_switch.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::gpt_astrology {

// The cubit is moved into the base class, so the body reads the state through _cubit; the
// parameter is empty by then.
NatalChartFormSection::NatalChartFormSection(std::shared_ptr<GptAstrologyCubit> cubit)
    : AstrologyFormSection(std::move(cubit), QStringLiteral("astro-natal-form")) {
    _subtype = _cubit->state().natalChartSubtype;
    build();
}

void NatalChartFormSection::apply(const GptAstrologyState& s) {
    // Both tests must run before _subtype is overwritten below. The typed values are given up when
    // the subtype changes while a chart is held; a switch with no chart yet keeps them.
    const bool reset = s.natalChartResult.has_value() && s.natalChartSubtype != _subtype;
    const bool changed = s.natalChartSubtype != _subtype || s.isSubmitting != _busy;
    _subtype = s.natalChartSubtype;
    _busy = s.isSubmitting;
    if (!changed) return;
    const BirthInput keep = reset ? BirthInput{} : _person.values();
    if (reset) *_person.country = defaultCountry();
    build();
    _person.restore(keep);
}

void NatalChartFormSection::submit() {
    _cubit->submitNatalChart(_person.values());
}

void NatalChartFormSection::build() {
    // Read from the old switch before clearLayout() takes it down, so that the new switch can
    // start its thumb from the same place.
    const std::optional<double> from = thumbOf(_switch);
    ui::clearLayout(_layout);
    auto* body = new QWidget;
    auto* l = ui::vbox(body, 16);
    l->addWidget(
        formTitle(this, QStringLiteral("Natal Chart Calculation"),
                  QStringLiteral("Discover your exact planetary coordinates, zodiac degrees, and astral "
                                 "house placements via real-time astronomical ephemeris.")));
    // The switch callback holds the cubit itself and so does not depend on this section.
    auto c = _cubit;
    l->addWidget(_switch = new AstrologyTwoOptionSwitch<NatalChartSubtype>(
                     this, NatalChartSubtype::westernChartData, NatalChartSubtype::westernHoroscope, _subtype,
                     [c](NatalChartSubtype v) { c->setNatalChartSubtype(v); }, from));
    l->addWidget(_person.date =
                     new AstrologyDateBoxes(this, QStringLiteral("Birth Date"), QStringLiteral("astro-")));
    l->addWidget(_person.time = new AstrologyTimeBoxes(this, QStringLiteral("Exact Birth Time"), std::nullopt,
                                                       QStringLiteral("astro-")));
    l->addWidget(placeFields(this, _person, QStringLiteral("astro-"), [this](const QString&) { submit(); }));
    l->addWidget(submitButton(
        QStringLiteral("Calculate Natal Chart"), QStringLiteral("Calculating..."), _busy, true,
        [this] { submit(); }, QStringLiteral("astro-submit")));
    _layout->addWidget(card(body, QStringLiteral("astro-form-card")));
}

}  // namespace tovik::gpt_astrology
