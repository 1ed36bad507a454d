/*
 * Builds the form for the selected tab and keeps its typed texts in the cubit, so that they
 * outlive the form widget. The host calls `make` for the form and `made` to attach it to the
 * draft. Only a host's first form may take the draft back; each new form then replaces the draft
 * with its own texts.
 */
#include "features/gpt_astrology/presentation/forms/astrology_form_host.h"

#include "features/gpt_astrology/presentation/forms/compatibility_form_section.h"
#include "features/gpt_astrology/presentation/forms/natal_chart_form_section.h"
#include "features/gpt_astrology/presentation/forms/numerology_form_section.h"
#include "features/gpt_astrology/presentation/forms/tarot_form_section.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/gpt_astrology_state.h"

#include <QLineEdit>

namespace tovik::gpt_astrology {
namespace {

AstrologyFormSection* makeForm(const std::shared_ptr<GptAstrologyCubit>& cubit, AstrologyTabType tab) {
    switch (tab) {
        case AstrologyTabType::natalChart:
            return new NatalChartFormSection(cubit);
        case AstrologyTabType::compatibility:
            return new CompatibilityFormSection(cubit);
        case AstrologyTabType::tarotPredictions:
            return new TarotFormSection(cubit);
        default:
            return new NumerologyFormSection(cubit);
    }
}

void saveDraft(GptAstrologyCubit& cubit, const QWidget& form, AstrologyTabType tab) {
    GptAstrologyCubit::FormDraft draft{tab, {}};
    // Texts are stored without field names, in findChildren order, so restoring relies on a form
    // building its line edits in the same order each time.
    for (QLineEdit* e : form.findChildren<QLineEdit*>()) draft.texts << e->text();
    cubit.keepFormDraft(std::move(draft));
}

// The form's fields keep the holder's draft of what was typed; the host's first form takes the
// draft back when it was typed into the same tab's form.
void followDraft(const std::shared_ptr<GptAstrologyCubit>& cubit, AstrologyFormSection* form,
                 AstrologyTabType tab, bool restore) {
    const QList<QLineEdit*> edits = form->findChildren<QLineEdit*>();
    const GptAstrologyCubit::FormDraft& draft = cubit->formDraft();
    // Tab and field count must both match. A draft of "12", "" and "1990" fills the first and
    // third of three fields and leaves the second as the form made it.
    if (restore && draft.tab == tab && draft.texts.size() == edits.size())
        for (qsizetype i = 0; i < edits.size(); ++i)
            if (!draft.texts[i].isEmpty()) edits[i]->setText(draft.texts[i]);
    // Connecting comes after restoring, because setText also emits textChanged and the first call
    // would save a draft with the later fields still empty. The form is the connection's context,
    // so the connection ends with it.
    for (QLineEdit* e : edits)
        QObject::connect(e, &QLineEdit::textChanged, form,
                         [c = cubit.get(), form, tab] { saveDraft(*c, *form, tab); });
    saveDraft(*cubit, *form, tab);
}

}  // namespace

AstrologyFormHost* makeAstrologyFormHost(std::shared_ptr<GptAstrologyCubit> cubit) {
    return new AstrologyFormHost({
        .selected = &GptAstrologyState::selectedTab,
        .make = [cubit](AstrologyTabType tab) { return makeForm(cubit, tab); },
        .made = [cubit](AstrologyFormSection* form, AstrologyTabType tab,
                        bool first) { followDraft(cubit, form, tab, first); },
    });
}

}  // namespace tovik::gpt_astrology
