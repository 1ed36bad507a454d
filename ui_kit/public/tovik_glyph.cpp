/*
 * Paints one icon over a fixed square. The colour comes from a function of the current scheme when
 * one is set, else from the stored colour; the setters replace this state and ask for a repaint.
 * The label variant instead draws the icon once into a pixmap, which keeps its colour when the
 * theme changes.
 */
#include "ui_kit/public/tovik_glyph.h"

#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/theme_of.h"

#include <QLabel>
#include <QPainter>

namespace tovik::ui {

TovikGlyph::TovikGlyph(TovikIcon icon, double size, QColor color, QWidget* parent)
    : QWidget(parent), _icon(std::move(icon)), _size(size), _color(std::move(color)) {
    setFixedSize(int(size), int(size));
}

TovikGlyph::TovikGlyph(TovikIcon icon, double size, ColorOf colorOf, QWidget* parent)
    : QWidget(parent), _icon(std::move(icon)), _size(size), _colorOf(std::move(colorOf)) {
    setFixedSize(int(size), int(size));
}

void TovikGlyph::setIcon(TovikIcon icon) {
    _icon = std::move(icon);
    update();
}

void TovikGlyph::setColor(QColor color) {
    _color = std::move(color);
    // paintEvent prefers the function, so it has to go or the new colour would never show.
    _colorOf = nullptr;
    update();
}

void TovikGlyph::setLook(char32_t glyph, QColor color) {
    // The repaint that setColor asks for covers the new icon as well.
    _icon = TovikIcon::material(glyph);
    setColor(std::move(color));
}

void TovikGlyph::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    _icon.paint(p, QRectF(rect()), _size, _colorOf ? _colorOf(schemeOf(this)) : _color);
}

QLabel* glyphLabel(char32_t glyph, int size, QColor color, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Drawn at the parent's pixel ratio to stay sharp on a dense screen, so `parent` must not be
    // null.
    l->setPixmap(iconPixmap(TovikIcon::material(glyph), size, color, parent->devicePixelRatioF()));
    l->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    return l;
}

}  // namespace tovik::ui
