/*
 * Builds the numerology form and replaces its widgets when the subtype or the busy flag changes.
 * The widgets are the one place where typed text is kept, so apply() reads it with values() before
 * build() and writes it back with restore() afterwards. Submitting hands the same four strings to
 * the cubit, which parses and checks them.
 */
#include "features/gpt_astrology/presentation/forms/numerology_form_section.h"

#include "features/gpt_astrology/presentation/forms/astrology_date_boxes.h"
#include "features/gpt_astrology/presentation/forms/astrology_two_option_switch.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::gpt_astrology {
namespace {

// Letters and blanks only: anything else typed is dropped at once.
QString lettersAndBlanks(const QString&, const QString& after) {
    // Filters the whole text as it stands after the edit and ignores the text before it, so pasted
    // text is covered too: "Ann3 Lee" becomes "Ann Lee".
    QString out;
    for (QChar c : after)
        if (c.isLetter() || c.isSpace()) out += c;
    return out;
}

}  // namespace

NumerologyFormSection::NumerologyFormSection(std::shared_ptr<GptAstrologyCubit> cubit)
    : AstrologyFormSection(std::move(cubit), QStringLiteral("astro-numerology-form")) {
    _subtype = _cubit->state().numerologySubtype;
    _hasResult = _cubit->state().numerologyResult.has_value();
    build();
}

void NumerologyFormSection::apply(const GptAstrologyState& s) {
    // Compared with the old _subtype, so this must come before the assignment below. A busy change
    // alone never resets the fields: when a request starts or ends, the text is carried over.
    const bool reset = s.numerologyResult.has_value() && s.numerologySubtype != _subtype;
    const bool changed = s.numerologySubtype != _subtype || s.isSubmitting != _busy;
    _subtype = s.numerologySubtype;
    _busy = s.isSubmitting;
    if (!changed) return;
    // An empty Values makes restore() clear the name and the three date boxes.
    const Values keep = reset ? Values{} : values();
    build();
    restore(keep);
}

// Needs the widgets that build() creates, so it must not run before the first build.
NumerologyFormSection::Values NumerologyFormSection::values() const {
    return {_name->text(), _date->day()->text(), _date->month()->text(), _date->year()->text()};
}

void NumerologyFormSection::restore(const Values& v) {
    _name->setText(v.name);
    _date->day()->setText(v.day);
    _date->month()->setText(v.month);
    _date->year()->setText(v.year);
}

void NumerologyFormSection::submit() {
    const Values v = values();
    _cubit->submitNumerology({v.name, v.day, v.month, v.year});
}

void NumerologyFormSection::build() {
    // The old switch must still exist here; its thumb position becomes the starting point of the
    // new one.
    const std::optional<double> from = thumbOf(_switch);
    ui::clearLayout(_layout);
    const auto& cs = ui::schemeOf(this);
    auto* body = new QWidget;
    auto* l = ui::vbox(body, 16);
    l->addWidget(formTitle(
        this, QStringLiteral("Numerology Reading"),
        QStringLiteral("Explore cosmic insights based on your birth date and sacred name vibrations.")));
    auto c = _cubit;
    l->addWidget(_switch = new AstrologyTwoOptionSwitch<NumerologySubtype>(
                     this, NumerologySubtype::lifepathNumber, NumerologySubtype::expressionNumber, _subtype,
                     [c](NumerologySubtype v) { c->setNumerologySubtype(v); }, from));
    l->addWidget(_date =
                     new AstrologyDateBoxes(this, QStringLiteral("Date of Birth"), QStringLiteral("astro-")));
    auto* nameBox = new QWidget;
    auto* nl = ui::vbox(nameBox, 8);
    nl->addWidget(headingRow(this, glyph::badge, QStringLiteral("Full Birth Name")));
    ui::TovikInputField::Options o;
    o.hintText = QStringLiteral("e.g. Jordan Lee");
    o.prefix = new ui::GlyphView(glyph::person, 18, cs.onSurfaceVariant);
    o.keyboardType = ui::KeyboardType::text;
    o.inputFormatters = {lettersAndBlanks};
    // Submitting from the name field takes the same path as the button below.
    o.onFieldSubmitted = [this](const QString&) { submit(); };
    // The options are complete before the field is made from them. The new pointer replaces the
    // one to the field that clearLayout() took down, so values() reads the current field.
    _name = new ui::TovikInputField(o);
    _name->setObjectName(QStringLiteral("astro-name"));
    nl->addWidget(_name);
    l->addWidget(nameBox);
    l->addWidget(submitButton(
        QStringLiteral("Calculate Numerology"), QStringLiteral("Calculating..."), _busy, true,
        [this] { submit(); }, QStringLiteral("astro-submit")));
    _layout->addWidget(card(body, QStringLiteral("astro-form-card")));
}

}  // namespace tovik::gpt_astrology
