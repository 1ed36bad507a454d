/*
 * Shows a hint chip above a grid of cards that toggle one by one, marked from the state's set of
 * concerns. The step keeps neither the cubit nor the context as a member; each card's action holds
 * its own share of the cubit.
 */
#include "features/gpt_face/presentation/steps/gpt_face_skin_concern_step.h"

#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/widgets/aspect_grid.h"
#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "features/gpt_face/presentation/widgets/gpt_face_option_card.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

namespace tovik::gpt_face {

GptFaceSkinConcernStep::GptFaceSkinConcernStep(std::shared_ptr<GptFaceCubit> cubit, const GptFaceState& s,
                                               bool expanded, QWidget* context) {
    const bool x = expanded;
    setObjectName(QStringLiteral("face-step-7"));
    auto* l = ui::vbox(this, 14);
    auto* chip = new FaceBox(ui::schemeOf(context).surfaceContainerLow, QColor(Qt::transparent), 12);
    ui::hbox(chip, 0, QMargins(12, 6, 12, 6))
        ->addWidget(
            assistant_kit::assistantText(QStringLiteral("Select all that apply to personalize your care"), 13,
                                         300, ui::schemeOf(context).onSurfaceVariant, 1));
    auto* chipRow = new QWidget;
    auto* cr = ui::hbox(chipRow);
    cr->addWidget(chip);
    // Without the row and its stretch the chip would be pulled across the full width of the
    // column.
    cr->addStretch();
    l->addWidget(chipRow);
    auto* g = new AspectGrid(x ? 3 : 2, x ? 1.85 : 1.45, 10 - 2 * kTileMargin);
    // The action copies the value, so it does not depend on the option list outliving the loop. It
    // toggles that one concern and leaves the others alone.
    for (const FaceOptionItemEntity& o : skinConcernOptions())
        g->add(makeGptFaceOptionCard(
            o, s.skinConcerns.contains(o.value), [c = cubit, v = o.value] { c->toggleSkinConcern(v); }, false,
            true, context));
    l->addWidget(g);
}

}  // namespace tovik::gpt_face
