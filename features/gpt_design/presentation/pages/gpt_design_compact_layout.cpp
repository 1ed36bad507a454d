#include "features/gpt_design/presentation/pages/gpt_design_compact_layout.h"

namespace tovik::gpt_design {

QWidget* GptDesignCompactLayout::studio(const GptDesignState& s) {
    return studioColumn(s);
}

}  // namespace tovik::gpt_design
