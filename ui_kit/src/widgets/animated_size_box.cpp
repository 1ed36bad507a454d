#include "ui_kit/src/widgets/animated_size_box.h"

#include "core/theme/platform_appearance.h"
#include "ui_kit/public/theme_of.h"

#include <QEvent>
#include <cmath>

namespace tovik::ui {

AnimatedSizeBox::AnimatedSizeBox(QWidget* child, int durationMs, QEasingCurve curve, QWidget* parent)
    : QWidget(parent), _child(child) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _child->setParent(this);
    _child->installEventFilter(this);
    _animation.setDuration(durationMs);
    _animation.setEasingCurve(curve);
    connect(&_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setHeight(v.toDouble()); });
    _target = targetHeight();
    _height = _target;
}

int AnimatedSizeBox::targetHeight() const {
    if (_child->isHidden()) return 0;
    const int w = width() > 0 ? width() : _child->sizeHint().width();
    return _child->hasHeightForWidth() ? _child->heightForWidth(w) : _child->sizeHint().height();
}

void AnimatedSizeBox::retarget() {
    const int target = targetHeight();
    if (target == _target) return;
    _target = target;
    placeChild();
    _animation.stop();
    if (!ui::animates(this)) {
        setHeight(target);
        return;
    }
    // From wherever the box is now, also from the middle of a previous change.
    _animation.setStartValue(_height);
    _animation.setEndValue(double(target));
    _animation.start();
}

void AnimatedSizeBox::setHeight(double height) {
    if (height == _height) return;
    _height = height;
    updateGeometry();
}

QSize AnimatedSizeBox::sizeHint() const {
    return {_child->isHidden() ? 0 : _child->sizeHint().width(), int(std::ceil(_height))};
}

QSize AnimatedSizeBox::minimumSizeHint() const {
    return {0, int(std::ceil(_height))};
}

bool AnimatedSizeBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _child) {
        switch (event->type()) {
            case QEvent::LayoutRequest:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                retarget();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool AnimatedSizeBox::event(QEvent* event) {
    // The child's size hint changed (its updateGeometry lands here: the box has no layout).
    if (event->type() == QEvent::LayoutRequest) retarget();
    return QWidget::event(event);
}

void AnimatedSizeBox::resizeEvent(QResizeEvent*) {
    retarget();  // a child whose height follows its width
    placeChild();
}

void AnimatedSizeBox::placeChild() {
    // The child keeps its full height; the box's edge cuts it while the box is shorter.
    _child->setGeometry(0, 0, width(), _target);
}

}  // namespace tovik::ui
