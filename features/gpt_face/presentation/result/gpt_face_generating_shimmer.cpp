/*
 * Builds the whole placeholder once, in the constructor: the banner, then grey boxes standing in
 * for the picture card, the heading row and one product. It takes no state and changes nothing
 * later; the layout drops it when it rebuilds for the next state. Colours come from the context
 * widget, sizes are fixed numbers, and only the picture box depends on the expanded flag.
 */
#include "features/gpt_face/presentation/result/gpt_face_generating_shimmer.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/gpt_face/presentation/widgets/face_box.h"
#include "features/gpt_face/presentation/widgets/face_look.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>

namespace tovik::gpt_face {

GptFaceGeneratingShimmer::GptFaceGeneratingShimmer(bool expanded, QWidget* context) {
    const auto& cs = ui::schemeOf(context);
    setObjectName(QStringLiteral("face-generating"));
    auto* l = ui::vbox(this, 16);
    auto* banner = new FaceBox(paint::withAlpha(cs.primary, 0.08), paint::withAlpha(kFaceAccent, 0.5), 16);
    auto* br = ui::hbox(banner, 12, QMargins(14, 12, 14, 12));
    // Stays at the top edge when the two texts beside it grow taller than the glyph.
    br->addWidget(new ui::GlyphView(glyph::autoAwesomeRounded, 24, kFaceAccent), 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* tc = ui::vbox(texts, 2);
    tc->addWidget(
        assistant_kit::assistantText(QStringLiteral("AI is crafting your look..."), 15, 600, kFaceAccent, 1));
    tc->addWidget(
        assistant_kit::assistantText(QStringLiteral("Analyzing facial features and applying selected style"),
                                     13, 300, cs.onSurfaceVariant));
    br->addWidget(texts, 1);
    l->addWidget(banner);
    // A width of 0 means no fixed width, so the layout stretches the box, while the height is
    // fixed in either case: (0, 14, 7) fills its column at 14 high, (140, 12, 6) stays 140 wide.
    auto shimmerBox = [](double width, double height, double radius) {
        shimmer::AppShimmer::Options o;
        o.width = width;
        o.height = height;
        o.radius = radius;
        auto* s = new shimmer::AppShimmer(o);
        s->setFixedHeight(int(height));
        if (width > 0) s->setFixedWidth(int(width));
        return s;
    };
    auto* card = new FaceBox(cardColor(context), cs.outlineVariant, 20);
    auto* cl = ui::vbox(card, 12, QMargins(14, 14, 14, 14));
    cl->addWidget(shimmerBox(0, expanded ? 400 : 340, 16));
    auto* bottom = new QWidget;
    auto* bl = ui::hbox(bottom);
    bl->addWidget(shimmerBox(120, 14, 7));
    // Pushes the two boxes to opposite edges of the card.
    bl->addStretch();
    bl->addWidget(shimmerBox(110, 36, 18));
    cl->addWidget(bottom);
    l->addWidget(card);
    auto* heading = new QWidget;
    auto* hl = ui::hbox(heading);
    hl->addWidget(shimmerBox(180, 16, 8));
    hl->addStretch();
    hl->addWidget(shimmerBox(70, 16, 8));
    l->addWidget(heading);
    auto* product = new FaceBox(cardColor(context), cs.outlineVariant, 18);
    auto* pr = ui::hbox(product, 12, QMargins(12, 12, 12, 12));
    pr->addWidget(shimmerBox(90, 90, 12));
    auto* lines = new QWidget;
    auto* ll = ui::vbox(lines, 8);
    ll->addWidget(shimmerBox(0, 14, 7));
    ll->addWidget(shimmerBox(140, 12, 6));
    ll->addWidget(shimmerBox(90, 24, 12));
    // The lines take 14 + 12 + 24 plus two gaps of 8, so 66 beside a 90 high box; the stretch
    // takes up the other 24 and keeps them at the top.
    ll->addStretch();
    pr->addWidget(lines, 1);
    l->addWidget(product);
}

}  // namespace tovik::gpt_face
