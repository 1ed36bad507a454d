/*
 * Shows one image through two values: a scale relative to the fitted size and an offset of the
 * picture's centre from the widget's centre. Wheel, double click and pinch go through zoomTo, a
 * drag changes the offset directly, and both routes end in clampOffset and a repaint. Painting
 * derives the target rectangle from those values each time, so nothing else has to be kept in
 * step. A fetch ends in the same setters that a direct caller uses, and a child overlay covers the
 * view while it loads or after an error.
 */
#include "ui_kit/components/images/tovik_zoom_view.h"

#include "ui_kit/components/images/tovik_images.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tovik::ui {

TovikZoomView::TovikZoomView(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    // The floor of 0.1 keeps the scale above zero, since zoomTo divides by it. Raising the maximum
    // to the minimum keeps the range valid for std::clamp, which is undefined when low exceeds
    // high.
    _options.minScale = std::max(0.1, _options.minScale);
    _options.maxScale = std::max(_options.minScale, _options.maxScale);
    _scale = _options.minScale;
    grabGesture(Qt::PinchGesture);
    setOverlay(_options.loadingBuilder ? _options.loadingBuilder(this) : nullptr);
}

void TovikZoomView::setOverlay(QWidget* w) {
    delete _overlay;
    _overlay = w;
    if (_overlay) {
        // The builder may have given the widget another parent; this makes the view its owner.
        // show() must follow, because setParent hides a widget.
        _overlay->setParent(this);
        _overlay->setGeometry(rect());
        _overlay->show();
    }
}

void TovikZoomView::setImage(QImage image) {
    _image = std::move(image);
    _scale = _options.minScale;
    _offset = {};
    setOverlay(nullptr);
    update();
}

void TovikZoomView::setError(const QString& error) {
    // With a null image paintEvent draws nothing beneath the error view.
    _image = {};
    setOverlay(_options.errorBuilder ? _options.errorBuilder(this, error) : nullptr);
    update();
}

void TovikZoomView::setImageOrError(QImage image) {
    if (image.isNull())
        setError(QStringLiteral("Failed to load image"));
    else
        setImage(std::move(image));
}

void TovikZoomView::load(QUrl url, int decodeWidth) {
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the lambda when load returns.
    auto run = [](TovikZoomView* self, LifetimeGuard::Token alive, QUrl at, int width) -> QCoro::Task<void> {
        QImage loaded;
        // A failure leaves `loaded` null, which setImageOrError turns into the error view.
        try {
            QCoro::Task<QImage> loading = NetworkImageProvider::instance().load(at, width);
            loaded = co_await loading;
        } catch (...) {
        }
        // The view may have been destroyed during the await, so the token is checked before `self`
        // is touched.
        if (alive) self->setImageOrError(std::move(loaded));
    };
    run(this, _lifetime.token(), std::move(url), decodeWidth);
}

QRectF TovikZoomView::fitted() const {
    if (_image.isNull() || width() <= 0 || height() <= 0) return {};
    // A 400x200 picture in a 200x200 view becomes 200x100 when contained and 400x200 when
    // covering.
    const QSizeF s =
        QSizeF(_image.size())
            .scaled(QSizeF(size()), _options.cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return QRectF(QPointF(), s);
}

QRectF TovikZoomView::imageRect() const {
    const QRectF f = fitted();
    if (f.isEmpty()) return {};
    const QSizeF s = f.size() * _scale;
    const QPointF centre = QRectF(rect()).center() + _offset;
    return QRectF(centre - QPointF(s.width() / 2, s.height() / 2), s);
}

void TovikZoomView::clampOffset() {
    const QSizeF s = fitted().size() * _scale;
    // The offset may reach half the overhang. A 200x100 fit at scale 3 is 600x300, so a 200x200
    // view allows 200 sideways and 50 up or down. An axis without overhang gets 0 and stays
    // centred.
    const double maxX = std::max(0.0, (s.width() - width()) / 2),
                 maxY = std::max(0.0, (s.height() - height()) / 2);
    _offset.setX(std::clamp(_offset.x(), -maxX, maxX));
    _offset.setY(std::clamp(_offset.y(), -maxY, maxY));
}

void TovikZoomView::zoomTo(double scale, QPointF anchor) {
    scale = std::clamp(scale, _options.minScale, _options.maxScale);
    if (_image.isNull() || scale == _scale) return;
    // The picture point under the anchor stays under it.
    const QPointF centre = QRectF(rect()).center() + _offset;
    // For an anchor 50 right of the centre and a scale going from 1 to 2, the offset changes by 50
    // - 100 = -50; the point is then 100 from the moved centre, still under the anchor. The clamp
    // below can shift it near an edge.
    const QPointF fromCentre = anchor - centre;
    _offset += fromCentre - fromCentre * (scale / _scale);
    _scale = scale;
    clampOffset();
    update();
}

void TovikZoomView::paintEvent(QPaintEvent*) {
    if (_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(imageRect(), _image);
}

void TovikZoomView::resizeEvent(QResizeEvent*) {
    // The fitted size follows the widget's, so an offset that was allowed before may now be too
    // large.
    if (_overlay) _overlay->setGeometry(rect());
    clampOffset();
}

void TovikZoomView::wheelEvent(QWheelEvent* e) {
    // A usual wheel notch reports 120, so one notch multiplies or divides the scale by 1.2; finer
    // wheels give fractions of a step.
    const double steps = e->angleDelta().y() / 120.0;
    zoomTo(_scale * std::pow(1.2, steps), e->position());
    e->accept();
}

void TovikZoomView::mouseDoubleClickEvent(QMouseEvent* e) {
    zoomTo(_scale > _options.minScale ? _options.minScale : _options.minScale * 2, e->position());
}

void TovikZoomView::mousePressEvent(QMouseEvent* e) {
    _dragFrom = e->position();
}

void TovikZoomView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    _offset += e->position() - _dragFrom;
    // Moving the start along makes each event add just its own distance. Travel beyond the clamp
    // is dropped, so a drag back moves the picture at once.
    _dragFrom = e->position();
    clampOffset();
    update();
}

bool TovikZoomView::event(QEvent* e) {
    if (e->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(e);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            // scaleFactor is the change since the last pinch event, hence the product with the
            // current scale. The centre comes in screen coordinates.
            zoomTo(_scale * pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint().toPoint()));
            return true;
        }
    }
    return QWidget::event(e);
}

}  // namespace tovik::ui
