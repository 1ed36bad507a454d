/*
 * Builds the question card once in the constructor and afterwards changes only two things: the
 * field's text and the start button. Typing and the sample chips write to the cubit, and the state
 * comes back through apply. The text is compared on every apply, while the button goes through the
 * keyed view and depends on the busy flag alone.
 */
#include "features/gpt_doctor/presentation/forms/doctor_prompt_section.h"

#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QStringList>

namespace tovik::gpt_doctor {
namespace {

const QStringList kSamplePrompts = {
    QStringLiteral("What does a high glucose level indicate?"),
    QStringLiteral("Can you explain my cholesterol results?"),
    QStringLiteral("How can I improve my vitamin D levels?"),
    QStringLiteral("What are common symptoms of iron deficiency anemia?"),
};

}  // namespace

DoctorPromptSection::DoctorPromptSection(std::shared_ptr<GptDoctorCubit> cubit)
    : KeyedView(std::move(cubit)) {
    auto* body = new QWidget;
    auto* l = ui::vbox(body, 14);
    l->addWidget(header(this, glyph::health, QStringLiteral("Symptom & Health Consultation"),
                        QStringLiteral("Describe medical history, symptoms, or concerns.")));
    ui::TovikInputField::Options f;
    // The form host rebuilds this form when the kind changes, so a question typed earlier is
    // restored from the state.
    f.text = _cubit->state().promptText;
    f.hintText = QStringLiteral(
        "e.g. I have had a mild persistent headache for 3 days and fatigue. What should I check?");
    f.keyboardType = ui::KeyboardType::multiline;
    f.minLines = 4;
    f.maxLines = 5;
    // The handler holds its own shared pointer to the cubit and does not need this view.
    f.onChanged = [c = _cubit](const QString& t) { c->updatePrompt(t); };
    _field = new ui::TovikInputField(f);
    _field->setObjectName(QStringLiteral("doctor-prompt"));
    l->addWidget(_field);
    l->addWidget(assistant_kit::assistantText(QStringLiteral("Suggested Topics"), 13, 600,
                                              ui::schemeOf(this).onSurfaceVariant, 1));
    auto* chips = new QWidget;
    auto* flow = new ui::FlowLayout(chips, 4, 4);
    for (const QString& p : kSamplePrompts) {
        ui::TovikFilterChip::Options o;
        o.leading = ui::TovikIcon::material(glyph::lightbulb).withSize(14);
        o.padding = QMargins(10, 6, 10, 6);
        // Field and state are set together, so they agree at once. The sample is captured by
        // value, and a tap replaces whatever was typed before.
        o.onTap = [this, p] {
            _field->setText(p);
            _cubit->updatePrompt(p);
        };
        auto* chip = new ui::TovikFilterChip(p, o);
        chip->setObjectName(QStringLiteral("doctor-sample"));
        flow->addWidget(chip);
    }
    l->addWidget(chips);
    // Only an empty holder at this point; present() puts the button in and later swaps it without
    // touching the rest of the card.
    _button = new QWidget;
    _buttonLayout = ui::vbox(_button);
    l->addWidget(_button);
    ui::vbox(this)->addWidget(card(body, QStringLiteral("doctor-prompt-card")));
}

void DoctorPromptSection::apply(const GptDoctorState& s) {
    // From the holder's current state: a delivered state a keystroke behind the field would put
    // the older text back and the cursor at the start.
    const QString& text = _cubit->state().promptText;
    if (_field->text() != text) _field->setText(text);
    // The text has to be handled before and outside this call: it is not part of the key, so a
    // change of text alone would not reach present().
    presentIfNew(s);
}

// Keeping the text out of the key means that typing does not rebuild the button.
bool DoctorPromptSection::keyOf(const GptDoctorState& s) const {
    return s.isBusy();
}

void DoctorPromptSection::present(const GptDoctorState&, const bool& busy) {
    // Without this, each change of the busy flag would add another button below the old one.
    ui::clearLayout(_buttonLayout);
    _buttonLayout->addWidget(startButton(
        QStringLiteral("Start Health Analysis"), QStringLiteral("Analyzing Health Concerns..."),
        glyph::health, busy, [c = _cubit] { c->submitHealthAnalysis(); }, QStringLiteral("doctor-start")));
}

}  // namespace tovik::gpt_doctor
