#include "features/gpt_astrology/presentation/forms/astrology_form_host.h"

#include "features/gpt_astrology/presentation/forms/compatibility_form_section.h"
#include "features/gpt_astrology/presentation/forms/natal_chart_form_section.h"
#include "features/gpt_astrology/presentation/forms/numerology_form_section.h"
#include "features/gpt_astrology/presentation/forms/tarot_form_section.h"
#include "features/gpt_astrology/presentation/gpt_astrology_state.h"
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::gpt_astrology {

AstrologyFormHost::AstrologyFormHost(std::shared_ptr<GptAstrologyCubit> cubit) : _cubit(std::move(cubit)) {
    _layout = ui::vbox(this);
}

void AstrologyFormHost::apply(const GptAstrologyState& s) {
    if (!_form || _tab != s.selectedTab) {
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
    }
    _form->apply(s);
}

}  // namespace tovik::gpt_astrology
