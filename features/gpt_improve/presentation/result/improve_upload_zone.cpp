/*
 * Draws a dashed drop area and fills it with the tool's texts and a button. A photo can enter in
 * two ways, dropped on the area or picked through the button, and both end in a call to the cubit.
 * The widget keeps no picture itself and its texts are set once, so another tool needs a new zone.
 * While files are dragged over it, painting switches to the highlighted look.
 */
#include "features/gpt_improve/presentation/result/improve_upload_zone.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"
#include "platform/paint/color_mix.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::gpt_improve {

// The base class is initialised before the member, so the drop handler must copy the pointer;
// moving it there would leave _cubit empty.
ImproveUploadZone::ImproveUploadZone(std::shared_ptr<GptImproveCubit> cubit, ImproveToolType tool,
                                     bool compact)
    : PhotoDropTarget([c = cubit](const QStringList& files) { c->handleDroppedFiles(files); }),
      _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("improve-upload"));
    auto* col = ui::vbox(this, 10, QMargins(24, 24, 24, 24));
    // Paired with the stretch at the end, this keeps the group centred when the canvas fixes a
    // greater height.
    col->addStretch(1);
    auto* icon = new QLabel;
    icon->setFixedSize(compact ? 52 : 64, compact ? 52 : 64);
    // The device pixel ratio is passed along so that the icon is rendered for the screen's real
    // resolution.
    icon->setPixmap(assistant_kit::glyphOnTint(glyph::fileUpload, icon->width(), compact ? 28 : 34,
                                               schemeOf(this).primary, devicePixelRatioF()));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    const ToolTexts t = textsOf(tool);
    auto* title = assistant_kit::plainLabel(t.upload, compact ? 1.1 : 1.25, QFont::DemiBold);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    auto* sub = assistant_kit::plainLabel(t.uploadSub, 0.9);
    sub->setAlignment(Qt::AlignCenter);
    col->addWidget(sub);
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    o.expand = false;
    o.prefix = ui::TovikIcon::material(glyph::addPhoto);
    // The button's handler keeps its own share of the cubit and so does not depend on this
    // widget's member.
    auto cubitRef = _cubit;
    auto* choose = ui::TovikAppButton::elevated(
        QStringLiteral("Choose Image"), [cubitRef] { (void)cubitRef->pickImage(); }, o);
    choose->setObjectName(QStringLiteral("improve-choose"));
    col->addWidget(choose, 0, Qt::AlignHCenter);
    auto* note = assistant_kit::plainLabel(QStringLiteral("Supported: JPG, PNG, WEBP, HEIC • Max 10MB"), 0.8);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color:#696D77"));
    col->addWidget(note);
    col->addStretch(1);
}

void ImproveUploadZone::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& s = schemeOf(this);
    const bool over = dragging();
    QColor fill = over ? s.primary : s.surface;
    // The highlight reuses the primary colour at 6%, faint enough for the texts to stay readable;
    // at rest the fill is the solid surface colour.
    if (over) fill.setAlphaF(0.06);
    QColor line = over ? s.primary : s.outline;
    if (!over) line.setAlphaF(0.6);
    QPen pen(line, over ? 2 : 1.2);
    // Qt measures dashes in pen widths, so dividing gives 6 px dashes and 4 px gaps at both
    // widths: at width 2 the pattern is 3 and 2, which is 6 and 4 px again.
    pen.setDashPattern({6.0 / pen.widthF(), 4.0 / pen.widthF()});
    p.setPen(pen);
    p.setBrush(fill);
    // A stroke lies half on each side of its path. The inset of 1 px holds the outer half of the 2
    // px pen, which the widget's edge would otherwise cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
}

}  // namespace tovik::gpt_improve
