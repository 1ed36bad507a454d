#pragma once
// The four reading tabs as chips; a tap selects its tab in the state holder.
#include "features/assistant_kit/presentation/widgets/kind_chips.h"
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <memory>

namespace tovik::gpt_astrology {

class GptAstrologyCubit;
struct GptAstrologyState;

class AstrologyTabSelector : public assistant_kit::KindChips<AstrologyTabType> {
  public:
    explicit AstrologyTabSelector(std::shared_ptr<GptAstrologyCubit> cubit);
    void apply(const GptAstrologyState& s);
};

}  // namespace tovik::gpt_astrology
