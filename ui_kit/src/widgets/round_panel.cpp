#include "ui_kit/src/widgets/round_panel.h"

#include <QEvent>
#include <QPainter>

namespace tovik::ui {

RoundPanel::RoundPanel(QColor fill, QColor border, double radius, QWidget* parent, double borderWidth)
    : QWidget(parent), _fill(fill), _border(border), _radius(radius), _width(borderWidth) {}

void RoundPanel::setFill(QColor fill) {
    _fill = fill;
    update();
}

void RoundPanel::setColors(QColor fill, QColor border) {
    _fill = fill;
    _border = border;
    update();
}

void RoundPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(_border.alpha() ? QPen(_border, _width) : QPen(Qt::NoPen));
    p.setBrush(_fill);
    const double h = _width / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(h, h, -h, -h), _radius, _radius);
}

bool TapFilter::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && _onTap) _onTap();
    return false;
}

}  // namespace tovik::ui
