#include "features/gpt_improve/presentation/pages/gpt_improve_compact_layout.h"

namespace tovik::gpt_improve {

GptImproveCompactLayout::GptImproveCompactLayout(std::shared_ptr<GptImproveCubit> cubit) {
    addColumn(cubit, true);
}

}  // namespace tovik::gpt_improve
