/*
 * Sets up the narrow arrangement: the base constructor makes the bar and body, then addColumn
 * fills the body.
 */
#include "features/gpt_improve/presentation/pages/gpt_improve_compact_layout.h"

namespace tovik::gpt_improve {

GptImproveCompactLayout::GptImproveCompactLayout(const GptImproveViewContext& context)
    : GptImproveLayout(context, ImproveArrangement::compact) {
    setObjectName(QStringLiteral("improve-compact-layout"));
    addColumn(true);
}

}  // namespace tovik::gpt_improve
