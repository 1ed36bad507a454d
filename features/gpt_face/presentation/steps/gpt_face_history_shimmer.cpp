/*
 * Fills a row with four placeholders the size of a history tile's width and nearly its height,
 * kept to the left by a trailing stretch.
 */
#include "features/gpt_face/presentation/steps/gpt_face_history_shimmer.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

namespace tovik::gpt_face {

GptFaceHistoryShimmer::GptFaceHistoryShimmer() {
    auto* sr = ui::hbox(this, 10);
    for (int i = 0; i < 4; ++i) {
        shimmer::AppShimmer::Options so;
        so.width = 110;
        so.height = 120;
        so.radius = 14;
        auto* sh = new shimmer::AppShimmer(so);
        sh->setObjectName(QStringLiteral("face-history-shimmer"));
        // Pins the widget to the painted size, so the row's layout cannot stretch or squeeze it.
        sh->setFixedSize(110, 120);
        sr->addWidget(sh);
    }
    sr->addStretch();
}

}  // namespace tovik::gpt_face
