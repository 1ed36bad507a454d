/*
 * A looping animation runs from 0 to 1 each second; every change asks for a repaint, which reads
 * the value back as the arc's angle, and show and hide events start and stop it so a hidden
 * spinner costs no repaints.
 */
#include "ui_kit/src/widgets/tovik_spinner.h"

#include "core/theme/theme_scope.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tovik::ui {

TovikSpinner::TovikSpinner(double radius, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), _radius(radius), _color(color), _turn(new QVariantAnimation(this)) {
    _turn->setStartValue(0.0);
    _turn->setEndValue(1.0);
    _turn->setDuration(1000);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize TovikSpinner::sizeHint() const {
    const int side = qCeil(2 * _radius);
    return QSize(side, side);
}

void TovikSpinner::paintArc(QPainter& p, const QRectF& box, double turn, const QColor& color, double width) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The stroke straddles its path, so the path moves in by half the pen: at width 2, by 1 on
    // each side, or the outer edge would be clipped.
    const QRectF arc = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    // drawArc counts sixteenths of a degree, counter-clockwise; the minus turns it clockwise, so a
    // turn of 0.25 starts at -1440, or -90 degrees.
    p.drawArc(arc, qRound(-turn * 360 * 16), 270 * 16);
    p.restore();
}

void TovikSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintArc(p, rect(), _turn->currentValue().toDouble(),
             _color.value_or(core::ThemeScope::of(this).scheme.primary));
}

void TovikSpinner::showEvent(QShowEvent*) {
    _turn->start();
}
void TovikSpinner::hideEvent(QHideEvent*) {
    _turn->stop();
}

}  // namespace tovik::ui
