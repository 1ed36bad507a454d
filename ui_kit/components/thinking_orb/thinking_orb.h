#pragma once
// The design system's "thinking" animation: a sphere-like cloud of grey dots that turns, pulses
// or morphs in the drawing mode of its mood. All orbs read one shared clock, so they are in step
// and one that is shown again does not restart. Each visible orb has one ticker at the display's
// refresh; a hidden orb, or one with animations turned off, costs no frames.

#include "ui_kit/components/thinking_orb/orb_core.h"
#include "ui_kit/components/thinking_orb/orb_presets.h"

#include <QBrush>
#include <QWidget>
#include <optional>

class QTimer;

namespace tovik::ui {

class OrbClock {
  public:
    // Seconds since the clock's first use (monotonic, never reset).
    static double seconds();
};

// Connects a resolved preset to its mode's draw function.
struct OrbPainter {
    const orb::Resolved* preset = nullptr;
    bool dark = false;
    double speed = 1;
    double time = 0;  // clock seconds
    std::optional<double> fixedTime;

    double animationTime() const { return fixedTime ? *fixedTime : time * preset->speed * speed; }
    // Centres the drawing in the shorter side's square; nothing for an empty area.
    void paint(QPainter& painter, const QSizeF& area, QBrush& paintObject) const;
    // False only for the very same preset object with equal dark flag and fixed time.
    bool shouldRepaint(const OrbPainter& previous) const;
    static orb::DrawFn drawFunction(orb::ModeKey mode);
};

class ThinkingOrb : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        orb::OrbState state = orb::OrbState::searching;
        double size = 164;
        orb::OrbTheme theme = orb::OrbTheme::automatic;
        double speed = 0.25;
    };
    explicit ThinkingOrb(Options options, QWidget* parent = nullptr);

    void setOptions(Options options);  // the parent rebuilding the orb with new values
    const Options& options() const { return _options; }
    orb::OrbSizeKey sizeKey() const { return orb::sizeKeyFor(_options.size); }
    bool isDark() const;
    bool reducedMotion() const { return _reduceMotion; }
    bool isTicking() const;
    double time() const { return _time; }
    int framesPainted() const { return _frames; }
    OrbPainter painter() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool event(QEvent* e) override;

  private:
    void syncTicker();
    void onTick();

    Options _options;
    double _time;
    bool _reduceMotion = false;
    QTimer* _ticker = nullptr;
    QBrush _paint{Qt::SolidPattern};
    int _frames = 0;
};

}  // namespace tovik::ui
