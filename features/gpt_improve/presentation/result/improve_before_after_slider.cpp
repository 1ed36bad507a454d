/*
 * Shows two pictures in the same place, the input clipped to the left of a divider and the result
 * in full beneath it. The constructor starts both loads, and a repaint follows as each picture
 * arrives, so a missing one leaves its side bare for a while. The divider is kept as a fraction of
 * the width, which lets it survive a resize. Mouse drags change that fraction and report it
 * through the callback, while setPosition takes a value from outside.
 */
#include "features/gpt_improve/presentation/result/improve_before_after_slider.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>

namespace tovik::gpt_improve {

namespace {

// A local file is read at once and wins over the URL, which is fetched and delivered through the
// same callback. That callback holds bare pointers to the slider and its image, so the fetch also
// gets the lifetime token. With neither source the image stays null.
void loadSliderPicture(QWidget* slider, LifetimeGuard::Token alive, QImage* into,
                       const std::optional<QString>& file, const std::optional<QString>& url) {
    auto shown = [slider, into](QImage got) {
        *into = std::move(got);
        slider->update();
    };
    if (file && QFileInfo(*file).isFile())
        shown(assistant_kit::readPhotoAtWidth(*file, 1600));
    else if (url && !url->isEmpty())
        assistant_kit::fetchWebPicture(QUrl(*url), 1600, std::move(alive), shown);
}

}  // namespace

ImproveBeforeAfterSlider::ImproveBeforeAfterSlider(std::optional<QString> inputFile,
                                                   std::optional<QString> inputUrl, QString resultUrl,
                                                   double position, std::function<void(double)> onChanged,
                                                   QWidget* parent)
    : QWidget(parent), _position(position), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("improve-slider"));
    setMouseTracking(true);
    loadSliderPicture(this, _lifetime.token(), &_result, std::nullopt, resultUrl);
    const bool local = inputFile && QFileInfo(*inputFile).isFile();
    loadSliderPicture(this, _lifetime.token(), &_input, inputFile, local ? std::nullopt : inputUrl);
}

// Works in pixels and returns a fraction: position 0.5 at width 400 with delta 40 gives (200 + 40)
// / 400 = 0.6. The clamp keeps the handle from leaving the view at either end.
double ImproveBeforeAfterSlider::dragged(double position, double width, double delta) {
    // A widget without width would divide by zero, so the position stays as it was.
    if (width <= 0) return position;
    return std::clamp((position * width + delta) / width, 0.02, 0.98);
}

// Does not call the callback, so a position that comes back from the state after a drag cannot
// start a loop.
void ImproveBeforeAfterSlider::setPosition(double p) {
    _position = p;
    update();
}

void ImproveBeforeAfterSlider::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits a picture whole and centred: 1000 x 500 in a 400 x 400 view becomes 400 x 200, starting
    // at y = 100. Input and result line up at the divider when their proportions match.
    auto contained = [this](const QImage& img) {
        QSizeF s = img.size();
        s.scale(size(), Qt::KeepAspectRatio);
        return QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    };
    if (!_result.isNull()) p.drawImage(contained(_result), _result);
    const double x = _position * width();
    if (!_input.isNull()) {
        p.save();
        // The clip cuts the input at the divider without rescaling it; restore lifts it before the
        // handle and tags are drawn.
        p.setClipRect(QRectF(0, 0, x, height()));
        p.drawImage(contained(_input), _input);
        p.restore();
    }
    p.fillRect(QRectF(x - 1.25, 0, 2.5, height()), QColor(255, 255, 255, 230));
    const QRectF knob(x - 18, height() / 2.0 - 18, 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(knob.translated(0, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
    assistant_kit::paintGlyph(p, glyph::compareArrows, knob, 20, kBlue);
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    f.setPointSizeF(f.pointSizeF() * 0.85);
    p.setFont(f);
    const QFontMetricsF fm(f);
    auto tag = [&](const QString& text, bool left, const QColor& bg) {
        const double w = fm.horizontalAdvance(text) + 20;
        // Along the bottom edge: the canvas's own buttons sit over the top.
        const QRectF r(left ? 14 : width() - 14 - w, height() - 40, w, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(r, 13, 13);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text);
    };
    tag(QStringLiteral("Original"), true, QColor(0, 0, 0, 166));
    tag(QStringLiteral("Improved"), false, QColor(1, 131, 255, 217));
}

void ImproveBeforeAfterSlider::mousePressEvent(QMouseEvent* e) {
    const double x = _position * width();
    // The grip is 18 px to either side of the divider, the knob's radius, but over the full
    // height. A press elsewhere starts no drag.
    if (std::abs(e->position().x() - x) <= 18) _dragX = e->position().x();
}

void ImproveBeforeAfterSlider::mouseMoveEvent(QMouseEvent* e) {
    const double x = _position * width();
    setCursor(std::abs(e->position().x() - x) <= 18 || _dragX ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (!_dragX) return;
    const double delta = e->position().x() - *_dragX;
    // The start point moves along with the mouse because the position already holds the earlier
    // steps; a fixed start would count them again.
    _dragX = e->position().x();
    _position = dragged(_position, width(), delta);
    update();
    if (_onChanged) _onChanged(_position);
}

void ImproveBeforeAfterSlider::mouseReleaseEvent(QMouseEvent*) {
    _dragX.reset();
}

}  // namespace tovik::gpt_improve
