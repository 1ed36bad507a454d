#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <optional>

class QPainter;

namespace tovik::ui {

struct CornerRadii {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static CornerRadii all(double r) { return {r, r, r, r}; }
    bool isZero() const { return topLeft == 0 && topRight == 0 && bottomRight == 0 && bottomLeft == 0; }
    bool operator==(const CornerRadii&) const = default;
};

// How a radius larger than half the box's shorter side is drawn: narrowed to that half, or kept as
// given (a style sheet keeps it, dropping only radii that do not fit side by side).
enum class RadiusFit { halfSide, asGiven };
QPainterPath roundedPath(const QRectF& rect, const CornerRadii& radii, RadiusFit fit = RadiusFit::halfSide);

struct BoxShadow {
    QColor color;
    double blurRadius = 0;
    double spreadRadius = 0;
    QPointF offset;
    bool operator==(const BoxShadow&) const = default;
};

// A decorated box: fill, rounded corners, a border drawn inside the edge, shadows.
struct BoxDecoration {
    std::optional<QColor> color;
    CornerRadii radii;
    std::optional<QColor> borderColor;
    double borderWidth = 1;
    QList<BoxShadow> shadows;
    bool operator==(const BoxDecoration&) const = default;
};

// Paints decorations, keeping the blurred shadow bitmaps of the last size so that a repaint
// of an unchanged box allocates nothing.
class DecorationPainter {
  public:
    void paint(QPainter& painter, const QRectF& rect, const BoxDecoration& decoration);

  private:
    struct Cached {
        QSizeF size;
        BoxDecoration decoration;
        qreal dpr = 0;
        QList<QImage> images;
        QList<QPointF> origins;
    } _cache;
};

// A blurred silhouette of a rounded box, for shadows (blur as the component set measures it).
QImage blurredShadow(const QSizeF& size, const CornerRadii& radii, const BoxShadow& shadow, qreal dpr,
                     QPointF* origin);

}  // namespace tovik::ui
