#pragma once

#include "ui_kit/prompt/prompt_components.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <array>

class QPainter;

namespace tovik::core {
class SoundLevel;
}

namespace tovik::ui {

// The focus highlight: a bright arc of the rounded outline, turned by `spin` (0..1).
void paintPromptOutline(QPainter& p, const QRectF& box, double spin, double focus, const QColor& highlight,
                        double radius = 20);
// Two rings growing from 62 % of the half side to the edge, half a period apart.
void paintMicWave(QPainter& p, const QRectF& canvas, double progress, const QColor& waveColor,
                  const QColor& innerColor, double buttonRadius = 15);

// The live dictation meter: a blinking dot, the elapsed time and a scrolling history of levels
// sampled every 90 ms. It ticks only while it exists (it is shown only while listening).
class TovikVoiceWaveform : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSamples = 130;
    static constexpr qint64 kSampleUs = 90000;

    TovikVoiceWaveform(core::SoundLevel* level, QColor barColor, QColor dotColor, QColor mutedColor,
                       QWidget* parent = nullptr);

    // One frame at ticker time `elapsedUs` (the timer calls it; tests call it directly).
    void onTick(qint64 elapsedUs);
    const std::array<double, kSamples>& samples() const { return _samples; }
    int elapsedSeconds() const { return _elapsedSeconds; }
    double scrollPhase() const { return _scrollPhase; }
    static QString format(int seconds);
    void setAnimationsDisabled(bool off) { _animationsDisabled = off; }
    void stopTicker() { _ticker.stop(); }
    QSize sizeHint() const override { return {200, 24}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    QPointer<core::SoundLevel> _level;
    QColor _bar, _dot, _muted;
    QTimer _ticker{this};
    QElapsedTimer _clock;
    std::array<double, kSamples> _samples{};
    int _elapsedSeconds = 0;
    double _scrollPhase = 0;
    qint64 _lastSampleAt = 0;
    double _smoothedLevel = 0;
    bool _animationsDisabled = false;
    QVariantAnimation _dotFade{this};
};

// The microphone button; while listening a stop button over two pulsing rings.
class PromptMicButton : public QWidget {
    Q_OBJECT
  public:
    PromptMicButton(std::function<void()> onTap, QWidget* parent = nullptr);
    void setListening(bool listening);
    bool isListening() const { return _listening; }
    bool isWaveRunning() const { return _wave.state() == QAbstractAnimation::Running; }
    double waveValue() const { return _waveValue; }
    void setColors(QColor fill, QColor glyph, QColor wave);
    PromptRoundAction* action() const { return _action; }
    PromptRoundAction* stopAction() const { return _stop; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool _listening = false;
    QColor _fill, _glyph, _waveColor;
    QVariantAnimation _wave{this};
    double _waveValue = 0;
    PromptRoundAction* _action;
    QPointer<PromptRoundAction> _stop;  // the stop form, while listening
};

}  // namespace tovik::ui
