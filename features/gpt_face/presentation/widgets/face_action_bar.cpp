/*
 * Builds the bar from one state; the step number, the photo and the submitting flag decide which
 * buttons it has and what they call. The main button is made in one of three branches and gets its
 * name and place after them.
 */
#include "features/gpt_face/presentation/widgets/face_action_bar.h"

#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

namespace tovik::gpt_face {

QWidget* makeFaceActionBar(const std::shared_ptr<GptFaceCubit>& c, const GptFaceState& s, bool expanded,
                           QWidget* context) {
    const auto& cs = ui::schemeOf(context);
    auto* bar = new FaceBox(cardColor(context), cs.outlineVariant, expanded ? 18 : 0);
    bar->setObjectName(QStringLiteral("face-action-bar"));
    auto* r = ui::hbox(bar, 12, expanded ? QMargins(16, 12, 16, 12) : QMargins(16, 12, 16, 16));
    const auto size = expanded ? ui::TovikAppButtonSize::medium : ui::TovikAppButtonSize::large;
    if (s.currentStep >= 1) {
        auto* back = button(
            false, QStringLiteral("Back"), [c] { c->previousStep(); }, size, std::nullopt, std::nullopt,
            expanded ? std::optional<double>(140) : std::nullopt);
        back->setObjectName(QStringLiteral("face-back"));
        r->addWidget(back, expanded ? 0 : 4);
    } else if (expanded) {
        // Step 0 has no Back button; the expanded bar leaves its 140 px empty instead.
        r->addSpacing(140);
    }
    if (expanded) r->addStretch();
    ui::TovikAppButton* main = nullptr;
    // Tested before the submitting flag: on step 0 without a photo the button offers the picker in
    // any case.
    if (s.currentStep == 0 && !s.hasImage()) {
        main = button(
            false, QStringLiteral("Select a photo to proceed"), [c] { c->pickImageFromDevice(); }, size,
            std::nullopt, glyph::arrowForwardRounded, expanded ? std::optional<double>(240) : std::nullopt);
    } else if (s.isSubmitting) {
        // No action is passed while generating, so a tap cannot call nextStep a second time.
        main = button(true, QStringLiteral("Generating..."), {}, size, glyph::autoAwesomeRounded,
                      std::nullopt, expanded ? std::optional<double>(200) : std::nullopt);
    } else {
        // Only the caption and the arrow differ on step 7; both forms call nextStep and leave it
        // to the cubit what follows.
        const bool last = s.currentStep == 7;
        main = button(
            true, last ? QStringLiteral("Generate Look") : QStringLiteral("Continue"), [c] { c->nextStep(); },
            size, std::nullopt, last ? std::nullopt : std::optional<char32_t>(glyph::arrowForwardRounded),
            expanded ? std::optional<double>(200) : std::nullopt);
    }
    main->setObjectName(QStringLiteral("face-main"));
    // When compact, Back and the main button share the width 4 to 6: in a row of 332 px the gap
    // takes 12, leaving 128 and 192. On step 0 the main button is alone and fills the row.
    r->addWidget(main, expanded ? 0 : (s.currentStep == 0 ? 1 : 6));
    return bar;
}

}  // namespace tovik::gpt_face
