#include "features/gpt_astrology/presentation/forms/astrology_form_host.h"

#include "features/gpt_astrology/presentation/forms/compatibility_form_section.h"
#include "features/gpt_astrology/presentation/forms/natal_chart_form_section.h"
#include "features/gpt_astrology/presentation/forms/numerology_form_section.h"
#include "features/gpt_astrology/presentation/forms/tarot_form_section.h"
#include "features/gpt_astrology/presentation/gpt_astrology_cubit.h"
#include "features/gpt_astrology/presentation/gpt_astrology_state.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QLineEdit>

namespace tovik::gpt_astrology {

AstrologyFormHost::AstrologyFormHost(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
    _layout = ui::vbox(this);
}

void AstrologyFormHost::apply(const GptAstrologyState& s) {
    if (!_form || _tab != s.selectedTab) {
        const bool first = !_form;
        ui::clearLayout(_layout);
        _tab = s.selectedTab;
        switch (_tab) {
            case AstrologyTabType::natalChart:
                _form = new NatalChartFormSection(_cubit);
                break;
            case AstrologyTabType::compatibility:
                _form = new CompatibilityFormSection(_cubit);
                break;
            case AstrologyTabType::tarotPredictions:
                _form = new TarotFormSection(_cubit);
                break;
            default:
                _form = new NumerologyFormSection(_cubit);
                break;
        }
        _layout->addWidget(_form);
        followDraft(first);
    }
    _form->apply(s);
}

void AstrologyFormHost::followDraft(bool restore) {
    const QList<QLineEdit*> edits = _form->findChildren<QLineEdit*>();
    const GptAstrologyCubit::FormDraft& draft = _cubit->formDraft();
    if (restore && draft.tab == _tab && draft.texts.size() == edits.size())
        for (qsizetype i = 0; i < edits.size(); ++i)
            if (!draft.texts[i].isEmpty()) edits[i]->setText(draft.texts[i]);
    for (QLineEdit* e : edits) connect(e, &QLineEdit::textChanged, this, [this] { saveDraft(); });
    saveDraft();
}

void AstrologyFormHost::saveDraft() {
    if (!_form) return;
    GptAstrologyCubit::FormDraft draft{_tab, {}};
    for (QLineEdit* e : _form->findChildren<QLineEdit*>()) draft.texts << e->text();
    _cubit->keepFormDraft(std::move(draft));
}

}  // namespace tovik::gpt_astrology
