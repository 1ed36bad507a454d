/*
 * Paints the composer's focus outline and microphone rings, and drives the dictation meter and the
 * microphone button. In the meter a 16 ms timer passes the clock's time to onTick, which turns it
 * into seconds, level samples and a scroll phase; paintEvent only reads those. The button keeps
 * one idle action for its whole life and adds a stop action while listening, whose tap goes
 * through the idle one. Its looping animation stores a progress value that paintEvent hands to
 * paintMicWave.
 */
#include "ui_kit/prompt/prompt_painters.h"

#include "core/speech/sound_level.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <cmath>

namespace tovik::ui {

void paintPromptOutline(QPainter& p, const QRectF& box, double spin, double focus, const QColor& highlight,
                        double radius) {
    if (focus <= 0) return;
    // The 2.25 px pen is centred on this path, so 1.125 px of it falls outside r, which is 0.375
    // px beyond box.
    const QRectF r = box.adjusted(0.75, 0.75, -0.75, -0.75);
    const QColor c = paint::scaleAlpha(highlight, 0.6 * std::min(focus, 1.0));
    // A clockwise sweep from the positive x axis turned by spin; QConicalGradient runs
    // counter-clockwise, so stops are mirrored (1 - t) and the angle negated.
    QConicalGradient g(box.center(), -spin * 360.0);
    // The same colour at zero alpha, so the ends of the arc fade without changing hue.
    QColor clear = c;
    clear.setAlpha(0);
    g.setColorAt(0.0, clear);
    g.setColorAt(1 - 1.0, clear);
    // After mirroring, the sweep is clear at 0, full at 0.12 and clear from 0.3 on: the lit part
    // covers 30 % of the turn.
    g.setColorAt(1 - 0.88, c);
    g.setColorAt(1 - 0.7, clear);
    g.setColorAt(1.0, clear);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(g), 2.25));
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

// Each ring is stroked twice under complementary clips, so the part over the button takes
// innerColor and the part outside it waveColor.
void paintMicWave(QPainter& p, const QRectF& canvas, double progress, const QColor& waveColor,
                  const QColor& innerColor, double buttonRadius) {
    const QPointF c = canvas.center();
    const double R = std::min(canvas.width(), canvas.height()) / 2;
    QPainterPath inner;
    inner.addEllipse(c, buttonRadius, buttonRadius);
    QPainterPath outer;
    outer.addRect(canvas);
    outer.addEllipse(c, buttonRadius, buttonRadius);
    // With odd-even filling the disc inside the rectangle counts as a hole, leaving the canvas
    // minus the button.
    outer.setFillRule(Qt::OddEvenFill);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 2; ++k) {
        // On a 40 x 40 canvas (R = 20) at progress 0.75, the first ring has r = 18.1 and opacity
        // 0.19; the second wraps from 1.25 to t = 0.25, giving r = 14.3 and opacity 0.56.
        const double t = std::fmod(progress + k / 2.0, 1.0);
        const double r = 0.62 * R + 0.38 * R * t;
        const double opacity = 0.75 * (1 - t);
        p.setClipPath(inner);
        p.setPen(QPen(paint::scaleAlpha(innerColor, opacity), 2));
        p.drawEllipse(c, r, r);
        p.setClipPath(outer);
        p.setPen(QPen(paint::scaleAlpha(waveColor, opacity), 2));
        p.drawEllipse(c, r, r);
    }
    p.restore();
}

// ---- TovikVoiceWaveform ----

TovikVoiceWaveform::TovikVoiceWaveform(core::SoundLevel* level, QColor barColor, QColor dotColor,
                                       QColor mutedColor, QWidget* parent)
    : QWidget(parent), _level(level), _bar(barColor), _dot(dotColor), _muted(mutedColor) {
    setFixedHeight(24);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(QStringLiteral("Recording"));
    _ticker.setTimerType(Qt::PreciseTimer);
    _ticker.setInterval(16);
    // The timer only asks for a frame; the time comes from the clock in microseconds, so late
    // timeouts do not slow the meter.
    connect(&_ticker, &QTimer::timeout, this, [this] { onTick(_clock.nsecsElapsed() / 1000); });
    _dotFade.setDuration(400);
    connect(&_dotFade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _clock.start();
}

void TovikVoiceWaveform::showEvent(QShowEvent*) {
    if (!_ticker.isActive()) _ticker.start();
}

// The clock runs on while hidden, so the first tick after showing again counts that time and fills
// in the samples missed.
void TovikVoiceWaveform::hideEvent(QHideEvent*) {
    _ticker.stop();
}

// Minutes are not folded into hours: 65 gives 1:05 and 3600 gives 60:00.
QString TovikVoiceWaveform::format(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TovikVoiceWaveform::onTick(qint64 elapsed) {
    const int seconds = int(elapsed / 1000000);
    if (seconds != _elapsedSeconds) {
        _elapsedSeconds = seconds;
        _dotFade.stop();
        _dotFade.setStartValue(seconds % 2 == 0 ? 0.35 : 1.0);
        _dotFade.setEndValue(seconds % 2 == 0 ? 1.0 : 0.35);
        _dotFade.start();
    }
    bool sampled = false;
    // Stepping by kSampleUs instead of jumping to elapsed keeps the grid fixed: a first tick at
    // 200000 takes two samples, leaves _lastSampleAt at 180000 and gives a phase of 0.22.
    while (elapsed - _lastSampleAt >= kSampleUs) {
        _lastSampleAt += kSampleUs;
        const double level = _level ? std::clamp(_level->value(), 0.0, 1.0) : 0.0;
        // Rises are taken at once and falls are eased: after a 1, silence reads 0.55, then 0.3025.
        _smoothedLevel = level >= _smoothedLevel ? level : 0.55 * _smoothedLevel + 0.45 * level;
        std::move(_samples.begin() + 1, _samples.end(), _samples.begin());
        _samples.back() = _smoothedLevel;
        sampled = true;
    }
    const double phase = _animationsDisabled ? 0.0 : double(elapsed - _lastSampleAt) / kSampleUs;
    // With animations disabled the phase stays 0, so only a new sample asks for a repaint here.
    if (sampled || phase != _scrollPhase) {
        _scrollPhase = phase;
        update();
    }
}

void TovikVoiceWaveform::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    // Between fades the parity of the second gives the value the last fade ended on, so the dot
    // does not jump.
    const double dotOpacity = _dotFade.state() == QAbstractAnimation::Running
                                  ? _dotFade.currentValue().toDouble()
                              : _elapsedSeconds % 2 == 0 ? 1.0
                                                         : 0.35;
    p.setPen(Qt::NoPen);
    p.setBrush(paint::scaleAlpha(_dot, dotOpacity));
    p.drawEllipse(QRectF(0, (height() - 7) / 2.0, 7, 7));
    AppTextStyle style =
        AppTheme::of(this) ? AppTheme::textStylesOf(this).text12 : AppTypography::textStyle(500, 12, 1.2, 0);
    style = asPublicSans(style, {.fontWeight = 500});
    const QString time = format(_elapsedSeconds);
    // Measured on a fixed text, so the bars do not shift when 9:59 becomes 10:00.
    const double tw = std::ceil(textWidth(QStringLiteral("00:00"), style));
    paintSingleLine(p, QRectF(13, 0, tw, height()), time, style, _muted, Qt::AlignLeft | Qt::AlignVCenter);
    const double left = 13 + tw + 10;
    const double W = width() - left, H = height();
    if (W <= 0) return;
    p.translate(left, 0);
    for (int i = 0; i < kSamples; ++i) {
        // The newest sample sits at the right, 5.5 px per step. At phase 1 bar i would stand where
        // bar i + 1 stands at phase 0, so a new sample causes no jump.
        const double x = W - 5.5 * i - 5.5 * _scrollPhase;
        if (x <= 0) break;
        const double level = _samples[size_t(kSamples - 1 - i)];
        const double h = 3 + level * (H - 3);
        // Bars fade out over the leftmost 28 px: at x = 17 the opacity is 0.85 * 0.5 = 0.425.
        const double opacity = 0.85 * std::clamp((x - 3) / 28, 0.0, 1.0);
        if (opacity <= 0) continue;
        p.setBrush(paint::scaleAlpha(_bar, opacity));
        p.drawRoundedRect(QRectF(x - 3, (H - h) / 2, 3, h), 1.5, 1.5);
    }
}

// ---- PromptMicButton ----

PromptMicButton::PromptMicButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
    _action = new PromptRoundAction("Voice input", std::move(onTap), 36, Qt::transparent, Qt::gray,
                                    TovikIcon::material(MaterialIcons::micNoneOutlined), std::nullopt, this);
    _wave.setDuration(1100);
    _wave.setStartValue(0.0);
    _wave.setEndValue(1.0);
    _wave.setLoopCount(-1);
    connect(&_wave, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _waveValue = v.toDouble();
        update();
    });
    setFixedSize(36, 36);
}

QSize PromptMicButton::sizeHint() const {
    return _listening ? QSize(40, 40) : QSize(36, 36);
}

// The colours are kept as well as applied, because the stop action is created anew each time
// listening starts.
void PromptMicButton::setColors(QColor fill, QColor glyph, QColor wave) {
    _fill = fill;
    _glyph = glyph;
    _waveColor = wave;
    _action->setLook(_fill, _glyph, TovikIcon::material(MaterialIcons::micNoneOutlined), "Voice input");
    if (_stop)
        _stop->setLook(_fill, _glyph, TovikIcon::material(MaterialIcons::stopRounded), "Stop voice input");
    update();
}

void PromptMicButton::setListening(bool listening) {
    if (listening == _listening) return;
    _listening = listening;
    if (listening) {
        setFixedSize(40, 40);
        _stop = new PromptRoundAction("Stop voice input", {}, 30, _fill, _glyph,
                                      TovikIcon::material(MaterialIcons::stopRounded), _glyph, this);
        _stop->setOnTap([old = _action] { old->click(); });
        // The stop form keeps the same tap; the idle action stays hidden for it.
        _action->hide();
        _stop->move(5, 5);
        _stop->show();
        _stop->setObjectName(QStringLiteral("stop"));
        // Runs on from where it froze, then on indefinitely.
        _wave.setCurrentTime(int(_waveValue * 1100));
        _wave.start();
    } else {
        if (_stop) {
            _stop->hide();
            // Deletion is deferred because this can run inside the stop action's own tap, which
            // must return first.
            _stop->deleteLater();
            _stop = nullptr;
        }
        // Paused, not stopped: start() rewinds a stopped animation to 0 but lets a paused one go
        // on from its current time.
        _wave.pause();
        setFixedSize(36, 36);
        _action->show();
    }
    setColors(_fill, _glyph, _waveColor);
    updateGeometry();
    update();
}

void PromptMicButton::paintEvent(QPaintEvent*) {
    if (!_listening) return;
    QPainter p(this);
    paintMicWave(p, QRectF(rect()), _waveValue, _waveColor, _glyph);
}

}  // namespace tovik::ui
