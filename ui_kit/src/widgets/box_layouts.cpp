#include "ui_kit/src/widgets/box_layouts.h"

#include <QPainter>

namespace tovik::ui {

QVBoxLayout* vbox(QWidget* on, int spacing, QMargins margins) {
    auto* l = new QVBoxLayout(on);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

QHBoxLayout* hbox(QWidget* on, int spacing, QMargins margins) {
    auto* l = new QHBoxLayout(on);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

GlyphView::GlyphView(char32_t glyph, double size, QColor color, QWidget* parent)
    : QWidget(parent), _icon(TovikIcon::material(glyph)), _size(size), _color(color) {
    setFixedSize(int(size), int(size));
}

void GlyphView::setLook(char32_t glyph, QColor color) {
    _icon = TovikIcon::material(glyph);
    _color = color;
    update();
}

void GlyphView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    _icon.paint(p, rect(), _size, _color);
}

}  // namespace tovik::ui
