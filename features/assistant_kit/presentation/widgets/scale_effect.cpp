/*
 * Draws a widget or item scaled about its centre without touching its geometry. At exactly 1 the
 * source is painted directly, with no pixmap in between.
 */
#include "features/assistant_kit/presentation/widgets/scale_effect.h"

#include <QPainter>

namespace tovik::assistant_kit {

ScaleEffect::ScaleEffect(QObject* parent, PixmapPadMode pad) : QGraphicsEffect(parent), _pad(pad) {}

void ScaleEffect::setScale(double scale) {
    _scale = scale;
    update();
}

void ScaleEffect::draw(QPainter* painter) {
    if (_scale == 1.0) return drawSource(painter);
    QPoint offset;
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, _pad);
    // The offset and the logical size together give the centre, so it stays right when padding
    // moves the pixmap's corner or the screen's ratio is above 1.
    const QPointF centre = QRectF(offset, pm.deviceIndependentSize()).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(centre);
    painter->scale(_scale, _scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, pm);
    painter->restore();
}

}  // namespace tovik::assistant_kit
