/*
 * Draws a pulsing ball with its rings and a row of bars, both paced by a back-and-forth animation
 * value. The animation stores each new value and asks its widget to repaint; paintEvent then reads
 * that value and turns it into sizes and opacities through two pure functions. Activity and
 * visibility together decide whether the animation runs. Stopping it puts the value back to 0, the
 * resting look.
 */
#include "features/voice_mode/views/voice_visuals.h"

#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/theme_of.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::voice_mode {

namespace {
constexpr double kSphereBox = 260;  // the outer ring at its largest, with a little room
constexpr int kBars = 9;
}  // namespace

// v = 0 is the resting look and v = 1 the fullest. The outermost ring goes from opacity 0.03 and
// scale 1 to 0.06 and 1.12, so its radius of 115 grows to 128.8 and still fits the 260 box; larger
// factors here need a larger kSphereBox.
SphereFrame sphereFrame(double v) {
    SphereFrame f;
    for (int i = 1; i <= 3; ++i) {
        f.ringOpacity[i - 1] = (0.15 - 0.03 * i) * (0.5 + 0.5 * v);
        f.ringScale[i - 1] = 1 + 0.04 * i * v;
    }
    f.shadowSpread = 2 + 5 * v;
    f.shadowBlur = 20 + 10 * v;
    f.shadowOpacity = 0.3 + 0.2 * v;
    return f;
}

// The base is 24 in the middle and falls by 4 a bar to 8 at the ends. While active the middle bar
// swings between 16 and 32, and an end bar would reach 0 without the floor of 4. The 0.5 radian
// offset per bar makes the swing travel along the row.
double waveformBarHeight(int i, double t, bool active) {
    const double base = 24 - 4 * std::abs(i - 4);
    const double h = active ? base + 8 * std::sin(2 * std::numbers::pi * t + 0.5 * i) : base / 2;
    return std::max(4.0, h);
}

PingPong::PingPong(int periodMs, std::function<void()> onFrame, QObject* parent)
    : QObject(parent), _anim(new QVariantAnimation(this)), _onFrame(std::move(onFrame)) {
    _anim->setStartValue(0.0);
    _anim->setEndValue(1.0);
    _anim->setDuration(periodMs);
    // One loop per leg, because finished, which turns the direction round, comes only after the
    // last loop.
    _anim->setLoopCount(1);
    QObject::connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _value = v.toDouble();
        if (_onFrame) _onFrame();
    });
    // Back and forth: each leg ends by turning round and starting again.
    QObject::connect(_anim, &QVariantAnimation::finished, this, [this] {
        _anim->setDirection(_anim->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                              : QAbstractAnimation::Forward);
        _anim->start();
    });
}

void PingPong::setRunning(bool on) {
    // A repeated call must not send a running animation back to 0.
    if (on == running()) return;
    if (on) {
        _anim->setDirection(QAbstractAnimation::Forward);
        _anim->start();
    } else {
        _anim->stop();
        _value = 0;
        if (_onFrame) _onFrame();
    }
}

bool PingPong::running() const {
    return _anim->state() == QAbstractAnimation::Running;
}

VoiceMotionWidget::VoiceMotionWidget(int periodMs, QWidget* parent)
    : QWidget(parent),
      _motion(new PingPong(
          periodMs, [this] { update(); }, this)) {}

void VoiceMotionWidget::setActive(bool on) {
    _active = on;
    _motion->setRunning(on && isVisible());
    // The active flag alone changes the bar heights, so a repaint is needed even when the motion
    // did not change.
    update();
}

void VoiceMotionWidget::showEvent(QShowEvent*) {
    _motion->setRunning(_active);
}

void VoiceMotionWidget::hideEvent(QHideEvent*) {
    _motion->setRunning(false);
}

VoiceSphere::VoiceSphere(std::function<void()> onTap, QWidget* parent)
    : VoiceMotionWidget(1500, parent), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("voice-sphere"));
    setAccessibleName(QStringLiteral("Start or stop"));
    setCursor(Qt::PointingHandCursor);
    // The centre group shrinks to the height it gets; the drawing scales with it.
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize VoiceSphere::sizeHint() const {
    return {int(kSphereBox), int(kSphereBox)};
}

void VoiceSphere::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const double s = std::min(width(), height()) / kSphereBox;
    p.translate(rect().center());
    p.scale(s, s);
    const SphereFrame f = sphereFrame(motion());
    const QColor ink = ui::schemeOf(this).onSurface;
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        QColor ring = ink;
        ring.setAlphaF(f.ringOpacity[size_t(i)]);
        p.setPen(QPen(ring, 1.2));
        const double r = (170 + 30 * i) / 2.0 * f.ringScale[size_t(i)];
        p.drawEllipse(QPointF(0, 0), r, r);
    }
    // The drop shadow: a disc grown by the spread, fading out over the blur in rings.
    p.setPen(Qt::NoPen);
    const double ball = 70;
    QRadialGradient shade(QPointF(0, 4), ball + f.shadowSpread + f.shadowBlur);
    // The shadow keeps full strength up to this share of the radius, 72 / 92 or about 0.78 at
    // rest, and fades from there to the edge.
    const double solid = (ball + f.shadowSpread) / (ball + f.shadowSpread + f.shadowBlur);
    shade.setColorAt(0, QColor(0, 0, 0, int(255 * f.shadowOpacity)));
    shade.setColorAt(solid, QColor(0, 0, 0, int(255 * f.shadowOpacity)));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawEllipse(QPointF(0, 4), ball + f.shadowSpread + f.shadowBlur, ball + f.shadowSpread + f.shadowBlur);
    // The light sits up and left of the centre; the ball's far edge is about 112 of 120 away from
    // it, so it comes out nearly black.
    QRadialGradient g(QPointF(-30, -30), 120);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, Qt::black);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), ball, ball);
}

void VoiceSphere::mouseReleaseEvent(QMouseEvent*) {
    if (_onTap) _onTap();
}

VoiceWaveform::VoiceWaveform(QWidget* parent) : VoiceMotionWidget(1200, parent) {
    setObjectName(QStringLiteral("voice-waveform"));
    setFixedHeight(32);
}

QSize VoiceWaveform::sizeHint() const {
    return {kBars * (3 + 8), 32};
}

void VoiceWaveform::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::schemeOf(this).onSurface);
    const double step = 3 + 8;  // a bar and 4 px on each side
    // Centres the row: at a width of 99 the first bar starts at 4, after its own left gap.
    double x = (width() - kBars * step) / 2 + 4;
    for (int i = 0; i < kBars; ++i, x += step) {
        const double h = std::min(32.0, waveformBarHeight(i, motion(), active()));
        p.drawRoundedRect(QRectF(x, (height() - h) / 2, 3, h), 1.5, 1.5);
    }
}

}  // namespace tovik::voice_mode
