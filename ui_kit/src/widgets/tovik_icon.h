#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <optional>

class QImage;
class QPainter;
class QPixmap;

namespace tovik::ui {

// An icon drawn by code: a glyph of the Material icon font or an SVG asset (tinted unless it
// keeps its own colours). A size or colour of its own wins over what the place that draws it
// asks for.
struct TovikIcon {
    char32_t glyph = 0;
    QString svgPath;
    bool keepOriginalColors = false;
    std::optional<double> size;
    std::optional<QColor> color;

    static TovikIcon material(char32_t codePoint) { return TovikIcon{codePoint}; }
    static TovikIcon svg(QString path, bool keepColors = false) {
        return TovikIcon{0, std::move(path), keepColors};
    }
    TovikIcon withSize(double s) const {
        TovikIcon i = *this;
        i.size = s;
        return i;
    }
    TovikIcon withColor(QColor c) const {
        TovikIcon i = *this;
        i.color = c;
        return i;
    }

    bool isNull() const { return glyph == 0 && svgPath.isEmpty(); }
    double sizeOr(double fallback) const { return size.value_or(fallback); }
    // Draws centred in `box` at the icon's size (else `defaultSize`) and colour (else `defaultColor`).
    void paint(QPainter& painter, const QRectF& box, double defaultSize, const QColor& defaultColor) const;
    bool operator==(const TovikIcon&) const = default;
};

// An icon as a raster for the toolkit's own icon slots (labels, stock-style buttons), at a
// logical size and the given device pixel ratio.
QPixmap iconPixmap(const TovikIcon& icon, double size, const QColor& color, qreal devicePixelRatio = 1);

// A tinted raster of an SVG asset at a device size, cached so repaints draw a bitmap.
QImage svgRaster(const QString& assetPath, const QSize& logicalSize, qreal devicePixelRatio,
                 const std::optional<QColor>& tint);
// The asset's own size (zero when it cannot be read; 24 x 24 for a Material stand-in).
QSizeF svgDefaultSize(const QString& assetPath);
// Whether an icon asset draws anything: its own drawing, else the Material glyph that stands in for
// an asset the build carries no drawing of.
bool iconAssetDraws(const QString& assetPath);

}  // namespace tovik::ui
