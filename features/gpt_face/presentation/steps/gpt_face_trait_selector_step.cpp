/*
 * Serves six question steps with one widget: the state's step number picks which option list,
 * chosen value and cubit method are joined together. Most of that goes through grid(), which turns
 * the three into a set of tappable cards. Marks come from the state given to the constructor, and
 * a tap only calls the cubit, so a new mark needs a newly built step.
 */
#include "features/gpt_face/presentation/steps/gpt_face_trait_selector_step.h"

#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "features/gpt_face/presentation/widgets/aspect_grid.h"
#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "features/gpt_face/presentation/widgets/gpt_face_option_card.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>

namespace tovik::gpt_face {
namespace {

// The title takes the spare width, which pushes the hint to the right edge. The result has no
// parent until the caller adds it to a layout.
QWidget* sectionHeader(const QString& title, const QString& hint, QWidget* context) {
    auto* w = new QWidget;
    auto* r = ui::hbox(w, 8);
    auto* bar = new FaceBox(kFaceAccent, QColor(Qt::transparent), 2);
    bar->setFixedSize(4, 18);
    r->addWidget(bar);
    r->addWidget(assistant_kit::assistantText(title, 15, 600, ui::schemeOf(context).onSurface, 1), 1);
    r->addWidget(assistant_kit::assistantText(hint, 12, 300, ui::schemeOf(context).onSurfaceVariant, 1));
    return w;
}

}  // namespace

GptFaceTraitSelectorStep::GptFaceTraitSelectorStep(std::shared_ptr<GptFaceCubit> cubit, const GptFaceState& s,
                                                   bool expanded, QWidget* context)
    : _c(std::move(cubit)), _ctx(context) {
    const bool x = expanded;
    const int compactColumns = s.currentStep == 5 ? 2 : 3;
    setObjectName(QStringLiteral("face-step-%1").arg(s.currentStep));
    auto* l = ui::vbox(this, 14);
    // There is no default case: a step number outside 1 to 6 leaves the widget with an empty
    // layout.
    switch (s.currentStep) {
        case 1:
            // Steps 1, 2, 3 and 6 share this pattern: 3 columns when compact, more when expanded,
            // and dense cards only when expanded.
            l->addWidget(grid(skinToneOptions(), s.skinTone, &GptFaceCubit::selectSkinTone,
                              x ? 5 : compactColumns, x ? 1.15 : 0.9, x));
            break;
        case 2:
            l->addWidget(grid(eyeColorOptions(), s.eyeColor, &GptFaceCubit::selectEyeColor,
                              x ? 6 : compactColumns, x ? 1.0 : 0.9, x));
            break;
        case 3:
            l->addWidget(grid(hairColorOptions(), s.hairColor, &GptFaceCubit::selectHairColor,
                              x ? 4 : compactColumns, x ? 1.4 : 0.9, x));
            break;
        case 4:
            // The makeup cards go straight into the column, one per row, so this loop does for
            // itself what grid() does for the other traits.
            for (const FaceOptionItemEntity& o : makeupOptions())
                l->addWidget(makeGptFaceOptionCard(
                    o, s.makeup == o.value, [c = _c, v = o.value] { c->selectMakeup(v); }, true, false,
                    _ctx));
            break;
        case 5:
            // The three sections are independent: each compares with its own field and calls its
            // own method, so one choice can be marked in each. Their cards are dense in both
            // layouts, unlike those of the other grid steps.
            l->addWidget(sectionHeader(QStringLiteral("Eyeliners"), QStringLiteral("Select finish"), _ctx));
            l->addWidget(grid(eyelinerOptions(), s.eyelinerTone, &GptFaceCubit::selectEyeliner, x ? 4 : 2,
                              1.45, true));
            l->addWidget(sectionHeader(QStringLiteral("Lip Textures & Finishes"),
                                       QStringLiteral("Select tone"), _ctx));
            l->addWidget(grid(lipOptions(), s.lipTone, &GptFaceCubit::selectLip, x ? 4 : 2, 1.45, true));
            l->addWidget(sectionHeader(QStringLiteral("Eyeshadows"), QStringLiteral("Select shade"), _ctx));
            l->addWidget(grid(eyeshadowOptions(), s.eyeshadowTone, &GptFaceCubit::selectEyeshadow, x ? 4 : 2,
                              1.45, true));
            // Its text is fixed and does not depend on what was chosen above.
            l->addWidget(synthesisCard());
            break;
        case 6:
            l->addWidget(grid(blushOptions(), s.blushTone, &GptFaceCubit::selectBlush, x ? 5 : compactColumns,
                              x ? 1.15 : 0.9, x));
            break;
    }
}

// The trait is given as a pointer to a cubit method, so one function covers them all. The call
// goes through get() because std::shared_ptr has no ->* operator. When nothing is chosen yet the
// optional is empty and no card is marked.
QWidget* GptFaceTraitSelectorStep::grid(const QList<FaceOptionItemEntity>& options,
                                        const std::optional<QString>& chosen, Select select, int columns,
                                        double ratio, bool dense) {
    // Two tile margins are taken off, since neighbouring cards bring one each; the visible gap
    // comes to 10 px.
    auto* g = new AspectGrid(columns, ratio, 10 - 2 * kTileMargin);
    for (const FaceOptionItemEntity& o : options)
        g->add(makeGptFaceOptionCard(
            o, chosen && *chosen == o.value, [c = _c, select, v = o.value] { (c.get()->*select)(v); }, false,
            dense, _ctx));
    return g;
}

QWidget* GptFaceTraitSelectorStep::synthesisCard() {
    const auto& cs = ui::schemeOf(_ctx);
    auto* card = new FaceBox(paint::withAlpha(cs.primary, 0.08), paint::withAlpha(cs.primary, 0.5), 16);
    auto* r = ui::hbox(card, 12, QMargins(14, 12, 14, 12));
    // A radius of 18 is half of the 36 px side, which makes the box a disc. The 20 px glyph is
    // centred by hand at (36 - 20) / 2 = 8.
    auto* dot = new FaceBox(kFaceAccent, QColor(Qt::transparent), 18);
    dot->setFixedSize(36, 36);
    auto* icon = new ui::GlyphView(glyph::autoAwesomeRounded, 20, Qt::white);
    icon->setParent(dot);
    icon->move(8, 8);
    // Holds the disc level with the heading when the text beside it wraps over several lines.
    r->addWidget(dot, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* tc = ui::vbox(texts, 4);
    auto* head = new QWidget;
    auto* hr = ui::hbox(head, 8);
    hr->addWidget(
        assistant_kit::assistantText(QStringLiteral("Harmonic Synthesis"), 15, 600, cs.onSurface, 1));
    auto* badge = new FaceBox(kFaceAccent, QColor(Qt::transparent), 6);
    ui::hbox(badge, 0, QMargins(6, 2, 6, 2))
        ->addWidget(assistant_kit::assistantText(QStringLiteral("DYNAMIC MATCH"), 10, 700, Qt::white, 1));
    hr->addWidget(badge);
    // Keeps the badge right after the heading instead of letting the two spread over the row.
    hr->addStretch();
    tc->addWidget(head);
    tc->addWidget(assistant_kit::assistantText(
        QStringLiteral("AI precision balance blends eyeliner smudge resistance with long-wear "
                       "hydrating lip pigments to complement your step 5 tone score."),
        13, 300, cs.onSurfaceVariant));
    r->addWidget(texts, 1);
    return card;
}

}  // namespace tovik::gpt_face
