/*
 * Turns an icon name into SVG text, the SVG into a tinted pixmap, and the pixmap into the face of
 * a square button. The shapes are black on transparent and only their coverage matters, because
 * tintedIcon() swaps the black for the wanted colour. ChromeIconButton runs that path anew in each
 * paint, with the theme, enabled state and screen ratio of that moment, so it holds no image that
 * could go stale.
 */
#include "rovivod_ai/src/widgets/browser/browser_chrome.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tovik::rovivod_ai::browser_pane {

namespace {

QByteArray stroked(const char* elements) {
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#000' "
                      "stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>") +
           elements + "</svg>";
}

}  // namespace

QByteArray chromeIconSvg(ChromeIcon icon) {
    switch (icon) {
        case ChromeIcon::plus: return stroked("<path d='M5 12h14'/><path d='M12 5v14'/>");
        case ChromeIcon::globe:
            return stroked("<circle cx='12' cy='12' r='10'/><path d='M12 2a14.5 14.5 0 0 0 0 20 14.5 14.5 0 0 0 0-20'/>"
                           "<path d='M2 12h20'/>");
        case ChromeIcon::cross: return stroked("<path d='M18 6 6 18'/><path d='m6 6 12 12'/>");
        case ChromeIcon::chevronLeft: return stroked("<path d='m15 18-6-6 6-6'/>");
        case ChromeIcon::chevronRight: return stroked("<path d='m9 18 6-6-6-6'/>");
        case ChromeIcon::rotate:
            return stroked("<path d='M21 12a9 9 0 1 1-9-9c2.52 0 4.93 1 6.74 2.74L21 8'/><path d='M21 3v5h-5'/>");
        case ChromeIcon::arrow:
            return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path fill='#000' "
                   "d='M3 3l7.07 16.97 2.51-7.39 7.39-2.51L3 3z'/></svg>";
        case ChromeIcon::closeFullscreen:
            return stroked("<path d='M4 14h6v6'/><path d='M20 10h-6V4'/><path d='m14 10 7-7'/><path d='m3 21 7-7'/>");
        case ChromeIcon::arrowsHorizontal:
            return stroked("<path d='m18 8 4 4-4 4'/><path d='m6 8-4 4 4 4'/><path d='M2 12h20'/>");
    }
    // Reached only by a value outside the enum; an empty SVG renders nothing, so the tinted pixmap
    // stays transparent.
    return {};
}

QPixmap tintedIcon(ChromeIcon icon, double size, QColor color, double dpr) {
    // Rounded up to whole device pixels and at least 1: size 15 at ratio 1.5 is 22.5, so 23.
    const int px = std::max(1, int(std::ceil(size * dpr)));
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(chromeIconSvg(icon));
    paint::SmoothPainter p(&pm);
    renderer.render(&p, QRectF(0, 0, px, px));
    // SourceIn keeps the fill only where the icon already has coverage, so the icon must be
    // rendered first.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
    p.end();
    // Set after drawing, so the painter above works in device pixels.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

ChromeIconButton::ChromeIconButton(ChromeIcon icon, const QString& tooltip, std::optional<QColor> color,
                                   double iconSize, int boxSize, QWidget* parent)
    : QAbstractButton(parent), _icon(icon), _color(color), _iconSize(iconSize), _box(boxSize) {
    setFixedSize(boxSize, boxSize);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint on enter and leave, which the underMouse() test in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
}

QColor ChromeIconButton::iconColor() const {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    QColor c = _color.value_or(paint::withAlpha(scheme.onSurface, 0.78));
    // Scales the alpha it was given: the default 0.78 drops to about 0.25.
    if (!isEnabled()) c = paint::withAlpha(c, c.alphaF() * 0.32);
    return c;
}

void ChromeIconButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    if (isEnabled() && (underMouse() || isDown())) {
        const auto scheme = core::ThemeScope::refOf(this)->scheme;
        p.setPen(Qt::NoPen);
        p.setBrush(paint::withAlpha(scheme.onSurface, isDown() ? 0.12 : 0.07));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QPixmap pm = tintedIcon(_icon, _iconSize, iconColor(), devicePixelRatioF());
    // Logical size, in the same units as width(): 23 pixels at ratio 1.5 count as 15.33, leaving
    // 5.33 on each side of a 26 box.
    const QSizeF s = pm.deviceIndependentSize();
    p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), pm);
}

}  // namespace tovik::rovivod_ai::browser_pane
