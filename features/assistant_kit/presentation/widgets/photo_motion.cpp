/*
 * Runs a button's press and a row's change of selection on Qt's animation clock. A press is a
 * depth from 0 (rest) to 1 (sunk), kept by a child object of the button and turned into a scale.
 * SelectionGlide paints nothing: it keeps a clock that rebuilt views read. Its linear progress()
 * fits the `from` of runGlide(), which eases only when painting, so a new widget goes on along the
 * same curve.
 */
#include "features/assistant_kit/presentation/widgets/photo_motion.h"

#include "features/assistant_kit/presentation/widgets/scale_effect.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QEvent>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tovik::assistant_kit {

namespace {

constexpr int kSinkMs = 90;
constexpr int kSpringMs = 140;

// `_value` is the depth shown now and `_sunk` the depth last aimed at. They differ while a run is
// under way.
class PressScaler final : public QObject {
  public:
    PressScaler(QAbstractButton* button, double scale) : QObject(button), _button(button), _scale(scale) {
        setObjectName(QStringLiteral("press-scaler"));
        _run.setEasingCurve(QEasingCurve::OutCubic);
        connect(&_run, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { apply(v.toDouble()); });
        connect(&_run, &QVariantAnimation::finished, this, [this] {
            // A quick tap sinks fully before it springs back.
            if (_sunk >= 1 && !_button->isDown()) go(0, kSpringMs);
        });
        connect(button, &QAbstractButton::pressed, this, [this] { go(1, kSinkMs); });
        connect(button, &QAbstractButton::released, this, [this] { release(); });
        button->installEventFilter(this);
        button->setProperty("pressScale", 1.0);
    }
    void release() {
        // A tap let go after 30 ms still has 60 ms to sink. The run is left alone, and its
        // finished handler sees the button up and starts the way back.
        if (_run.state() == QAbstractAnimation::Running && _run.endValue().toDouble() >= 1)
            return;  // sinking: springs after
        go(0, kSpringMs);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) {  // nothing moves while it cannot be seen
            _run.stop();
            // Without this a button hidden while pressed would still be drawn sunk when shown
            // again.
            apply(0);
        }
        return false;
    }

  private:
    void go(double target, int fullMs) {
        _run.stop();
        _sunk = target;
        // The time shrinks with the way left: pressed again at depth 0.5, the button sinks in 45
        // ms instead of 90.
        const int ms = int(std::lround(std::abs(target - _value) * fullMs));
        if (ms <= 0) return apply(target);
        _run.setStartValue(_value);
        _run.setEndValue(target);
        _run.setDuration(ms);
        _run.start();
    }
    void apply(double v) {
        _value = v;
        // With `_scale` 0.96, depth 0.5 gives 0.98 and depth 1 gives 0.96.
        const double scale = 1 - (1 - _scale) * v;
        _button->setProperty("pressScale", scale);
        if (v <= 0) {
            if (_effect) _button->setGraphicsEffect(nullptr);  // deletes it: nothing extra at rest
            return;
        }
        if (!_effect) {
            _effect = new ScaleEffect(_button);
            // A widget holds one graphics effect and deletes the old one when another is set, so a
            // button with a press scale cannot keep an effect of its own.
            _button->setGraphicsEffect(_effect);
        }
        _effect->setScale(scale);
    }

    QAbstractButton* _button;
    double _scale;
    double _value = 0;
    double _sunk = 0;
    QVariantAnimation _run;
    QPointer<ScaleEffect> _effect;
};

// A glide that jumps to its end when its owner hides.
class GlideRun final : public QVariantAnimation {
  public:
    explicit GlideRun(QWidget* owner) : QVariantAnimation(owner) { owner->installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Going to the end time delivers the last value and then finished, so the final look is
        // painted and `done` still runs.
        if (e->type() == QEvent::Hide && state() == Running) setCurrentTime(duration());
        return false;
    }
};

}  // namespace

void addPressScale(QAbstractButton* button, double scale) {
    new PressScaler(button, scale);
}

void releasePressScale(QAbstractButton* button) {
    // The cast relies on the name alone, so no other direct child of the button may be called
    // this.
    if (auto* s = button->findChild<QObject*>(QStringLiteral("press-scaler"), Qt::FindDirectChildrenOnly))
        static_cast<PressScaler*>(s)->release();
}

void SelectionGlide::note(const QString& selected) {
    if (!_noted) {
        _noted = true;
        _on = selected;
        return;
    }
    // A rebuild with the same key leaves the clock running. Restarting it here would hold the
    // glide back at each state.
    if (selected == _on) return;
    _before = _on;
    _on = selected;
    _clock = std::make_shared<QVariantAnimation>();
    _clock->setDuration(std::max(_ms, 1));
    _clock->setStartValue(0.0);
    _clock->setEndValue(1.0);
    _clock->start();
}

double SelectionGlide::progress() const {
    if (!_clock || _ms <= 0 || _clock->state() != QAbstractAnimation::Running) return 1;
    return std::min(1.0, double(_clock->currentTime()) / _ms);
}

// With 200 ms in all and 50 gone, progress is 0.25, eased to about 0.58: the new key shows 0.58,
// the former one 0.42 and the others 0.
double SelectionGlide::shownOn(const QString& key) const {
    const double k = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress());
    if (key == _on) return _before == _on ? 1 : k;
    if (key == _before) return 1 - k;
    return 0;
}

void runGlide(QWidget* owner, double from, int ms, std::function<void(double)> paint,
              std::function<void()> done) {
    from = std::clamp(from, 0.0, 1.0);
    const QEasingCurve curve(QEasingCurve::OutCubic);
    // Painted before the run starts, so a new widget has the right look from its first frame.
    paint(curve.valueForProgress(from));
    // From 0.25 with 200 ms, 150 are left. With nothing left, `done` is called before this
    // function returns.
    const int rest = int(std::lround(ms * (1 - from)));
    if (rest <= 0) {
        if (done) done();
        return;
    }
    auto* run = new GlideRun(owner);
    run->setDuration(rest);
    run->setStartValue(from);
    run->setEndValue(1.0);
    QObject::connect(run, &QVariantAnimation::valueChanged, owner,
                     [paint, curve](const QVariant& v) { paint(curve.valueForProgress(v.toDouble())); });
    if (done) QObject::connect(run, &QVariantAnimation::finished, owner, done);
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tovik::assistant_kit
