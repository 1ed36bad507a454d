#include "ui_kit/src/widgets/tovik_icon.h"

#include "ui_kit/src/platform/app_fonts.h"
#include "ui_kit/src/platform/assets.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <memory>

namespace tovik::ui {

namespace {

std::shared_ptr<QSvgRenderer> rendererFor(const QString& assetPath) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    if (auto it = renderers.constFind(assetPath); it != renderers.constEnd()) return *it;
    auto renderer = std::make_shared<QSvgRenderer>(resolveAsset(assetPath));
    if (!renderer->isValid()) renderer.reset();
    renderers.insert(assetPath, renderer);
    return renderer;
}

}  // namespace

QSizeF svgDefaultSize(const QString& assetPath) {
    const auto r = rendererFor(assetPath);
    return r ? QSizeF(r->defaultSize()) : QSizeF();
}

QImage svgRaster(const QString& assetPath, const QSize& logicalSize, qreal dpr,
                 const std::optional<QColor>& tint) {
    static QCache<QString, QImage> cache(8 * 1024 * 1024);  // bytes
    if (logicalSize.isEmpty()) return {};
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(assetPath)
                            .arg(logicalSize.width())
                            .arg(logicalSize.height())
                            .arg(dpr)
                            .arg(tint ? tint->rgba() : 0u, 0, 16)
                            .append(tint ? QStringLiteral("t") : QString());
    if (const QImage* hit = cache.object(key)) return *hit;
    const auto renderer = rendererFor(assetPath);
    if (!renderer) return {};
    const QSize device = (QSizeF(logicalSize) * dpr).toSize();
    auto* image = new QImage(device, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    {
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(device)));
        if (tint) {
            // Source-in: every painted pixel takes the colour, keeping its coverage.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image->rect(), *tint);
        }
    }
    image->setDevicePixelRatio(dpr);
    const QImage result = *image;
    cache.insert(key, image, qMax<qsizetype>(1, image->sizeInBytes()));
    return result;
}

void TovikIcon::paint(QPainter& painter, const QRectF& box, double defaultSize,
                      const QColor& defaultColor) const {
    if (isNull()) return;
    const double s = size.value_or(defaultSize);
    const QColor c = color.value_or(defaultColor);
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    if (glyph) {
        AppFonts::ensureRegistered();
        QFont f(AppFonts::iconFamily());
        f.setPixelSize(qMax(1, qRound(s)));
        painter.save();
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(r, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
        painter.restore();
        return;
    }
    const QSize logical(qCeil(s), qCeil(s));
    const QImage img = svgRaster(svgPath, logical, painter.device()->devicePixelRatioF(),
                                 keepOriginalColors ? std::nullopt : std::optional<QColor>(c));
    if (!img.isNull()) painter.drawImage(QRectF(r.topLeft(), QSizeF(logical)), img);
}

}  // namespace tovik::ui

namespace tovik::ui {

QPixmap iconPixmap(const TovikIcon& icon, double size, const QColor& color, qreal devicePixelRatio) {
    const int px = qCeil(size * devicePixelRatio);
    QPixmap pixmap(px, px);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    icon.paint(p, QRectF(0, 0, size, size), size, color);
    return pixmap;
}

}  // namespace tovik::ui
