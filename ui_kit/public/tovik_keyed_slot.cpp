/*
 * Holds one child at the slot's width and eases the slot's height when that child is replaced. A
 * single progress value, 0 to 1, drives both the new child's opacity and the blend from the old
 * height to the new; at rest it is 1 and the height is the child's own. When the height may have
 * changed, the ancestors are told to measure again. In fill mode the slot takes the rectangle it
 * is given and leaves the ancestors alone.
 */
#include "ui_kit/public/tovik_keyed_slot.h"

#include "ui_kit/public/theme_of.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QVariantAnimation>
#include <cmath>

namespace tovik::ui {

int heightForWidthOf(const QWidget* w, int width) {
    // Tests isHidden rather than isVisible, so a child on a page that is not on screen yet still
    // gets its height.
    if (!w || w->isHidden()) return 0;
    if (w->hasHeightForWidth()) return w->heightForWidth(width);
    if (w->layout() && w->layout()->hasHeightForWidth()) return w->layout()->totalHeightForWidth(width);
    return w->sizeHint().height();
}

TovikKeyedSlot::TovikKeyedSlot(QWidget* parent) : QWidget(parent) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void TovikKeyedSlot::setFills(bool fills) {
    _fills = fills;
    QSizePolicy p = fills ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding)
                          : QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A filling slot gets its height from the page, so it must not ask for one that depends on its
    // width.
    p.setHeightForWidth(!fills);
    setSizePolicy(p);
}

int TovikKeyedSlot::childHeight(int width) const {
    return heightForWidthOf(_child, width);
}

int TovikKeyedSlot::heightForWidth(int width) const {
    const double target = childHeight(width);
    // From 100 to a child of 200, progress 0.25 gives 125. At progress 1 the old height no longer
    // counts.
    return int(std::lround(_fromHeight + (target - _fromHeight) * _t));
}

QSize TovikKeyedSlot::sizeHint() const {
    if (_fills) return _child ? _child->sizeHint() : QSize();
    // Before the first layout the slot has no width; 600 stands in so that a height can be worked
    // out.
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

// Box layouts squeeze items to their minimum when the page above hands out less than the heights
// asked for at a width; the slot's own height is its minimum, so nothing is cut.
QSize TovikKeyedSlot::minimumSizeHint() const {
    if (_fills) return {0, 0};
    return {0, heightForWidth(width() > 0 ? width() : 600)};
}

void relayoutUp(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // Layouts inside the scroll area drop their cached heights; the walk ends there, so what
        // surrounds the area is not laid out again.
        if (qobject_cast<QAbstractScrollArea*>(w)) break;
        if (w->layout()) w->layout()->invalidate();
        w->updateGeometry();
    }
}

void TovikKeyedSlot::clear() {
    // Stopped first, or a running fade would write its progress over the state reset below.
    if (_motion) _motion->stop();
    if (_child) {
        _child->hide();
        _child->deleteLater();
    }
    _child = nullptr;
    _key.clear();
    _fromHeight = 0;
    _t = 1;
    if (!_fills) relayoutUp(this);
}

void TovikKeyedSlot::replace(const QString& key, QWidget* child) {
    // Measured before the swap, as it depends on the current child. In the middle of a fade it
    // yields the blended height, so a quick second change starts from what is on screen.
    const double before = width() > 0 ? heightForWidth(width()) : 0;
    if (_child) {
        _child->hide();
        // Deleted from the event loop rather than here, since the change may come from a handler
        // of the old child itself.
        _child->deleteLater();
    }
    _key = key;
    _child = child;
    child->setParent(this);
    child->show();
    // Null asks for the desktop's setting alone; the slot's own visibility is tested in the next
    // step.
    const bool allowed = _motionAllowed ? _motionAllowed() : animates(nullptr);
    if (_transitionMs > 0 && allowed && isVisible()) {
        _fromHeight = before;
        _t = 0;
        auto* effect = new QGraphicsOpacityEffect(child);
        effect->setOpacity(0);
        child->setGraphicsEffect(effect);
        // Made once and reused. Its handlers look up the current child each time they run, so they
        // serve later children too.
        if (!_motion) {
            _motion = new QVariantAnimation(this);
            _motion->setStartValue(0.0);
            _motion->setEndValue(1.0);
            _motion->setEasingCurve(QEasingCurve::OutCubic);
            connect(_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                _t = v.toDouble();
                if (_child)
                    if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(_child->graphicsEffect()))
                        e->setOpacity(_t);
                if (!_fills) relayoutUp(this);
            });
            connect(_motion, &QVariantAnimation::finished, this, [this] {
                _t = 1;
                // Taking the effect off deletes it, and the resting child is painted directly
                // again.
                if (_child) _child->setGraphicsEffect(nullptr);
                resizeEvent(nullptr);
                if (!_fills) relayoutUp(this);
            });
        }
        // Starting an animation that is already running does nothing, so it is stopped first to
        // begin again from 0.
        _motion->stop();
        _motion->setDuration(_transitionMs);
        _motion->start();
    } else {
        _t = 1;
    }
    resizeEvent(nullptr);
    if (!_fills) relayoutUp(this);
}

bool TovikKeyedSlot::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        // The child's needs changed though the slot's size may not have, so it is placed by hand;
        // the handler ignores its argument, hence the null.
        resizeEvent(nullptr);
        if (!_fills) relayoutUp(this);
    }
    return QWidget::event(e);
}

void TovikKeyedSlot::resizeEvent(QResizeEvent*) {
    // Outside fill mode the child has its full height even while the slot is still growing: at 125
    // of 200 its foot is clipped, not its content squeezed.
    if (_child && _fills)
        _child->setGeometry(rect());
    else if (_child) _child->setGeometry(0, 0, width(), childHeight(width()));
}

}  // namespace tovik::ui
