/*
 * Drives two opacities from one animation running from 0 to 1. A change begins in start, may have
 * its views swapped by follow, and ends in finish, whether the animation ran out, the host was
 * hidden or another change began. The active flag marks the time between, and calls to follow or
 * finish outside it do nothing.
 */
#include "ui_kit/src/widgets/cross_fade.h"

#include "core/theme/platform_appearance.h"
#include "ui_kit/public/theme_of.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <utility>

namespace tovik::ui {
namespace {

QGraphicsOpacityEffect* opacityOf(QWidget* w) {
    return w ? qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()) : nullptr;
}

void setOpacity(QWidget* w, double opacity) {
    QGraphicsOpacityEffect* effect = opacityOf(w);
    // A widget holds one graphics effect, so one of another kind is replaced here.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

}  // namespace

CrossFade::CrossFade(QWidget* host, const QString& name) : QObject(host), _host(host) {
    _animation.setObjectName(name);
    _animation.setDuration(kDurationMs);
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    connect(&_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { show(v.toDouble()); });
    connect(&_animation, &QVariantAnimation::finished, this, &CrossFade::finish);
    host->installEventFilter(this);
}

void CrossFade::setCurves(QEasingCurve in, QEasingCurve out) {
    _in = std::move(in);
    _out = std::move(out);
}

bool CrossFade::animates() const {
    return ui::animates(_host);
}

void CrossFade::start(QWidget* incoming, QWidget* leaving, double leavingFrom) {
    // Must come before the pointers are overwritten, or the earlier leaving view would be neither
    // hidden nor reported.
    finish();
    _incoming = incoming;
    _leaving = leaving;
    _leavingFrom = leavingFrom;
    _active = true;
    // The change is already marked active, so finish still hides the leaving view and emits ended.
    if (!animates()) return finish();
    // Sets the opening opacities before the first frame, so the new view does not flash at full
    // strength.
    show(0);
    _animation.start();
}

void CrossFade::follow(QWidget* incoming, QWidget* leaving) {
    if (!_active) return;
    _incoming = incoming;
    _leaving = leaving;
    show(_animation.currentValue().toDouble());
}

void CrossFade::finish() {
    if (!_active) return;
    _active = false;
    _animation.stop();
    if (opacityOf(_incoming)) _incoming->setGraphicsEffect(nullptr);  // deletes it: nothing extra at rest
    // Copied and cleared before the signal, so that a slot of ended can start another change
    // without its views being wiped here.
    QWidget* left = _leaving;
    _incoming = nullptr;
    _leaving = nullptr;
    if (left) {
        left->hide();
        emit ended(left);
    }
}

void CrossFade::show(double progress) {
    if (_incoming) setOpacity(_incoming, _in.valueForProgress(progress));
    // The curve is read backwards, so progress 0 gives exactly the starting opacity. With the
    // default curves at 0.25 the new view has 1 - 0.75³, about 0.58, and a view left from 1 has
    // 0.75³, about 0.42.
    if (_leaving) setOpacity(_leaving, _leavingFrom * _out.valueForProgress(1 - progress));
}

double CrossFade::incomingOpacity() const {
    const QGraphicsOpacityEffect* effect = _active ? opacityOf(_incoming) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

double CrossFade::leavingOpacity() const {
    const QGraphicsOpacityEffect* effect = _active ? opacityOf(_leaving) : nullptr;
    return effect ? effect->opacity() : 0.0;
}

QLabel* CrossFade::pictureLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->hide();
    return label;
}

bool CrossFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Hide) finish();  // off screen: the new view alone
    return QObject::eventFilter(watched, event);
}

}  // namespace tovik::ui
