#pragma once
// The conversation view's moving parts: the glowing sphere and the nine-bar waveform. Both run
// their back-and-forth animation only while the conversation is active and the widget is shown,
// so a hidden or paused page costs no frames.
#include <QWidget>

#include <array>
#include <functional>

class QVariantAnimation;

namespace tovik::voice_mode {

// The sphere's look at animation value v (0..1): ring i (0-based here, 1..3 in the design) and
// the ball's shadow.
struct SphereFrame {
    std::array<double, 3> ringOpacity{};
    std::array<double, 3> ringScale{};
    double shadowSpread = 0, shadowBlur = 0, shadowOpacity = 0;
};
SphereFrame sphereFrame(double v);

// Height of bar i (0..8) at animation value t; half the base while not active, never under 4.
double waveformBarHeight(int i, double t, bool active);

// A value that runs 0 -> 1 -> 0 ... over `periodMs` each way while running; 0 while stopped.
class PingPong : public QObject {
  public:
    PingPong(int periodMs, std::function<void()> onFrame, QObject* parent);
    void setRunning(bool on);
    bool running() const;
    double value() const { return _value; }

  private:
    QVariantAnimation* _anim;
    std::function<void()> _onFrame;
    double _value = 0;
};

// A widget repainted along a PingPong of `periodMs` that runs while it is active and shown.
class VoiceMotionWidget : public QWidget {
  public:
    VoiceMotionWidget(int periodMs, QWidget* parent);
    void setActive(bool on);
    bool animating() const { return _motion->running(); }

  protected:
    bool active() const { return _active; }
    double motion() const { return _motion->value(); }
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    PingPong* _motion;
    bool _active = false;
};

class VoiceSphere : public VoiceMotionWidget {
  public:
    explicit VoiceSphere(std::function<void()> onTap, QWidget* parent = nullptr);
    double pulse() const { return motion(); }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    std::function<void()> _onTap;
};

class VoiceWaveform : public VoiceMotionWidget {
  public:
    explicit VoiceWaveform(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace tovik::voice_mode
