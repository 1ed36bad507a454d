#pragma once
// What a picture on screen holds, for tests that tell a drawn picture from an empty box, and
// small pictures for tests to serve.
#include <QBuffer>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QWidget>

namespace tovik::test {

// The PNG bytes of a picture of `size` in one colour.
inline QByteArray pngOf(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The number of distinct colours in `area` of `image` (device pixels): a drawn scene holds dozens,
// an empty card one or two.
inline int coloursIn(const QImage& image, const QRect& area) {
    QSet<QRgb> seen;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// The colours in the middle (`size` logical pixels) of what `widget` shows.
inline int coloursInTheMiddle(QWidget* widget, QSize size) {
    const QImage shown = widget->grab().toImage();
    const double dpr = shown.devicePixelRatio();
    const QPoint centre = QRect(QPoint(0, 0), shown.size()).center();
    const QSize device(int(size.width() * dpr), int(size.height() * dpr));
    return coloursIn(shown, QRect(centre - QPoint(device.width() / 2, device.height() / 2), device));
}

// The number of pixels of what `widget` shows within `tolerance` of `colour` on each channel: how
// much of a glyph or a border is drawn in it.
inline int pixelsNear(QWidget* widget, const QColor& colour, int tolerance = 24) {
    const QImage shown = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
                qAbs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

// True when the window, as drawn now, shows at `w`'s top left corner what it shows just left of
// it: a pill or badge drawn with round ends, not a square one.
inline bool roundAtItsCorner(QWidget* window, const QWidget* w) {
    const QImage seen = window->grab().toImage();
    const QPoint corner = w->mapTo(window, QPoint(0, 0)) * seen.devicePixelRatio();
    return seen.pixelColor(corner) == seen.pixelColor(corner - QPoint(2, 0));
}

}  // namespace tovik::test
