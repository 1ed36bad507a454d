/*
 * Builds the shared layout with the compact flag on, and gives the widget its object name.
 */
#include "features/gpt_design/presentation/pages/gpt_design_compact_layout.h"

namespace tovik::gpt_design {

GptDesignCompactLayout::GptDesignCompactLayout(GptDesignViewParts parts) : GptDesignLayout(std::move(parts), true) {
    setObjectName(QStringLiteral("design-compact-layout"));
}

}  // namespace tovik::gpt_design
