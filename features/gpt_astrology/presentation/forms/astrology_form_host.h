#pragma once
// The form of the selected tab, made anew when the tab changes (typed text lives in the form). A
// host made for a layout swap takes back what was typed in the other layout's form.
#include "features/assistant_kit/presentation/page/assistant_form_host.h"
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <memory>

namespace tovik::gpt_astrology {

class AstrologyFormSection;
class GptAstrologyCubit;
struct GptAstrologyState;

using AstrologyFormHost =
    assistant_kit::AssistantFormHost<GptAstrologyState, AstrologyFormSection, AstrologyTabType>;
AstrologyFormHost* makeAstrologyFormHost(std::shared_ptr<GptAstrologyCubit> cubit);

}  // namespace tovik::gpt_astrology
