/*
 * Builds the shared layout with the compact flag off, and gives the widget its object name.
 */
#include "features/gpt_design/presentation/pages/gpt_design_expanded_layout.h"

namespace tovik::gpt_design {

GptDesignExpandedLayout::GptDesignExpandedLayout(GptDesignViewParts parts) : GptDesignLayout(std::move(parts), false) {
    setObjectName(QStringLiteral("design-expanded-layout"));
}

}  // namespace tovik::gpt_design
