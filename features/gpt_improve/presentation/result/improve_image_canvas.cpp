/*
 * Chooses one content widget from the state and replaces it when the key built from that state
 * changes. A new state enters through apply: a changed key leads to present, which drops the old
 * content and calls build, while an unchanged key merely moves the divider of a live slider.
 * Buttons and drags call the cubit and do not touch the widgets directly, so their effect returns
 * here as a new state. The height is part of the key, and a change of it takes the same path.
 */
#include "features/gpt_improve/presentation/result/improve_image_canvas.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"
#include "platform/paint/color_mix.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QFileInfo>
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
#include "features/gpt_improve/presentation/result/improve_before_after_slider.h"
#include "features/gpt_improve/presentation/result/improve_generating_shimmer.h"
#include "features/gpt_improve/presentation/result/improve_upload_zone.h"
#include "ui_kit/public/tovik_round_buttons.h"

namespace tovik::gpt_improve {

// Without a height each kind of content uses its own default, picked by compact; a given height
// overrides them.
ImproveImageCanvas::ImproveImageCanvas(std::shared_ptr<GptImproveCubit> cubit, std::optional<int> height,
                                       bool compact)
    : KeyedView(std::move(cubit)), _height(height), _compact(compact) {
    setObjectName(QStringLiteral("improve-canvas"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
}

void ImproveImageCanvas::setCanvasHeight(int h) {
    // Returning early on an equal height spares a needless pass, for instance when the caller
    // repeats the same value during a resize.
    if (_height == h) return;
    _height = h;  // part of the key: the next state rebuilds
    // Applies the current state at once, so the new height shows without waiting for the cubit to
    // change.
    apply(_cubit->state());
}

// The comparison position is handed on when nothing was rebuilt; after a rebuild the slider
// already got it in its constructor.
void ImproveImageCanvas::apply(const GptImproveState& s) {
    if (!presentIfNew(s) && _slider) _slider->setPosition(s.comparePosition);
}

void ImproveImageCanvas::present(const GptImproveState& s, const QString&) {
    if (_content) {
        // Deletion waits for the event loop, since a button inside the old content may have set
        // off this rebuild and its handler must be able to return. Hiding it at once keeps it from
        // sharing the layout with the new content until then.
        _content->hide();
        _content->deleteLater();
    }
    // The slider belongs to the old content and this pointer is not cleared by itself. It must be
    // reset before build, which sets it again for a comparison alone.
    _slider = nullptr;
    _content = build(s);
    _layout->addWidget(_content);
}

// Anything that build reads and that can change its result belongs in this key, or the canvas
// would keep stale content. comparePosition is left out on purpose: with it, each step of a drag
// would replace the slider under the mouse. The separator keeps neighbouring fields apart, so "ab"
// and "c" differ from "a" and "bc". An unset text counts as an empty one, and an unset height as
// -1.
QString ImproveImageCanvas::keyOf(const GptImproveState& s) const {
    return QStringList{QString::number(int(s.isProcessing)),    QString::number(int(s.selectedTool)),
                       s.selectedImageFile.value_or(QString()), s.originalImageUrl.value_or(QString()),
                       s.resultImageUrl.value_or(QString()),    QString::number(int(s.isComparing)),
                       QString::number(int(s.canCompare())),    QString::number(_height.value_or(-1))}
        .join(u'\x1f');
}

QWidget* ImproveImageCanvas::build(const GptImproveState& s) {
    // Used by the processing view and the picture frame, so the canvas keeps its height when a run
    // starts from a picture and ends.
    const int frameH = _height.value_or(_compact ? 320 : 500);
    // Comes before the other cases, so a pending run hides an earlier picture or result.
    if (s.isProcessing) return new ImproveGeneratingShimmer(s, frameH);
    const bool create = s.selectedTool == ImproveToolType::createImage;
    // The create tool needs no input picture, so it skips the upload zone and gets its own card
    // below.
    if (!create && !s.hasImage() && !s.hasResultImage()) {
        auto* zone = new ImproveUploadZone(_cubit, s.selectedTool, _compact);
        zone->setFixedHeight(_height.value_or(_compact ? 280 : 420));
        return zone;
    }
    if (create && !s.hasResultImage()) {
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("improve-create-card"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(
            QStringLiteral("#improve-create-card{background:%1;border:1px solid %2;border-radius:20px}")
                .arg(css(schemeOf(this).surface), css(schemeOf(this).outlineVariant)));
        // A given height is reduced by 32, so 500 makes a card of 468; the defaults are used as
        // they are.
        card->setFixedHeight(_height ? *_height - 32 : (_compact ? 240 : 340));
        auto* col = new QVBoxLayout(card);
        col->addStretch(1);
        auto* icon = new QLabel;
        icon->setFixedSize(68, 68);
        // Sized in device pixels to stay sharp: at a ratio of 2 the pixmap is 136 x 136 but is
        // still laid out as 68 x 68.
        QPixmap pm(QSize(68, 68) * devicePixelRatioF());
        pm.setDevicePixelRatio(devicePixelRatioF());
        // A new pixmap has undefined content, so it is cleared before the translucent circle is
        // drawn.
        pm.fill(Qt::transparent);
        {
            // The painter lives in its own block so that painting has ended before the pixmap is
            // given to the label.
            paint::SmoothPainter p(&pm);
            QColor tint = QColor(QRgb(0xF59E0B));
            tint.setAlphaF(0.14);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawEllipse(QRectF(0, 0, 68, 68));
            assistant_kit::paintGlyph(p, glyph::sparkle, QRectF(0, 0, 68, 68), 32, QColor(QRgb(0xF59E0B)));
        }
        icon->setPixmap(pm);
        col->addWidget(icon, 0, Qt::AlignHCenter);
        auto* title = assistant_kit::plainLabel(QStringLiteral("AI Image Generation"), _compact ? 1.2 : 1.4,
                                                QFont::DemiBold);
        title->setAlignment(Qt::AlignCenter);
        col->addWidget(title);
        auto* line = assistant_kit::plainLabel(
            QStringLiteral("Type your imagination below and let AI generate stunning "
                           "high-resolution artwork from scratch."),
            0.95);
        line->setObjectName(QStringLiteral("improve-create-note"));
        line->setAlignment(Qt::AlignCenter);
        ui::addCentred(col, line, 420);
        col->addStretch(1);
        return card;
    }
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("improve-frame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("#improve-frame{background:%1;border:1px solid %2;border-radius:20px}")
            .arg(css(schemeOf(this).surfaceContainerLow), css(schemeOf(this).outlineVariant)));
    frame->setFixedHeight(frameH);
    auto* grid = new QGridLayout(frame);
    // One pixel on each side keeps the picture from covering the frame's border.
    grid->setContentsMargins(1, 1, 1, 1);
    // The handlers hold this shared copy and not the canvas, so the cubit lives as long as they
    // do.
    auto cubit = _cubit;
    // Comparing counts only together with a result, because the slider takes the result's URL by
    // dereference. If the flag is set without one, the plain input is shown.
    if (s.isComparing && s.hasResultImage()) {
        _slider = new ImproveBeforeAfterSlider(s.selectedImageFile, s.originalImageUrl, *s.resultImageUrl,
                                               s.comparePosition,
                                               [cubit](double p) { cubit->updateComparePosition(p); });
        grid->addWidget(_slider, 0, 0);
    } else if (s.hasResultImage()) {
        auto* view = new assistant_kit::PictureView(std::nullopt, s.resultImageUrl,
                                                    assistant_kit::PictureView::Fit::contain, 0, 20);
        view->setObjectName(QStringLiteral("improve-result"));
        grid->addWidget(view, 0, 0);
    } else {
        const auto file = localIfExists(s.selectedImageFile);
        auto* view = new assistant_kit::PictureView(file, file ? std::nullopt : s.originalImageUrl,
                                                    assistant_kit::PictureView::Fit::contain, 0, 20);
        view->setObjectName(QStringLiteral("improve-input"));
        grid->addWidget(view, 0, 0);
    }
    // Shares the grid cell with the picture and is added after it, so the buttons lie on top. Its
    // top alignment leaves the area below free for the slider's drags.
    auto* top = new QWidget;
    auto* row = ui::hbox(top, 8, QMargins(12, 12, 12, 12));
    row->addWidget(badge(s.selectedTool, false), 0, Qt::AlignTop);
    row->addStretch(1);
    if (s.canCompare()) {
        row->addWidget(assistant_kit::roundButton(
                           s.isComparing ? glyph::splitscreen : glyph::compare,
                           s.isComparing ? QStringLiteral("Exit Split Compare")
                                         : QStringLiteral("Compare with Original"),
                           [cubit] { cubit->toggleCompare(); }, s.isComparing),
                       0, Qt::AlignTop);
    }
    if (s.hasResultImage())
        row->addWidget(assistant_kit::roundButton(glyph::download, QStringLiteral("Download High-Res"),
                                                  [cubit] { (void)cubit->downloadResult(); }),
                       0, Qt::AlignTop);
    // Also offered for a result without an input, as the create tool can leave, so that it can be
    // cleared too.
    if (s.hasImage() || s.hasResultImage())
        row->addWidget(assistant_kit::roundButton(glyph::refreshRounded, QStringLiteral("Clear / Re-upload"),
                                                  [cubit] { cubit->clearImage(); }),
                       0, Qt::AlignTop);
    grid->addWidget(top, 0, 0, Qt::AlignTop);
    return frame;
}

}  // namespace tovik::gpt_improve
