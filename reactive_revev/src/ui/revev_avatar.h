// Shows one controller's mascot in a square, repainting every frame while it is visible (a small
// one at rest every other frame). A hidden avatar runs no ticker and paints nothing.
#pragma once

#include "reactive_revev/src/core/revev_controller.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace tovik::reactive_revev {

class RevevAvatar : public QWidget {
  public:
    RevevAvatar(RevevController* controller, double size, QWidget* parent = nullptr);

    // The next frame samples the new controller; the ticker goes on.
    void setController(RevevController* controller);
    RevevController* controller() const { return _controller; }
    void setAvatarSize(double size);

    bool isTicking() const { return _ticker.isActive(); }
    int framesPainted() const { return _framesPainted; }
    // The colour on screen now (the fade towards the controller's colour included).
    QColor currentColor();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QColor shownColor();
    int frameInterval() const;

    RevevController* _controller;
    QTimer _ticker;
    QElapsedTimer _fadeClock;
    std::optional<QColor> _fadeFrom;
    QColor _fadeTo;
    bool _hasColor = false;
    int _framesPainted = 0;
};

QColor toQColor(const RevevColor& color);

}  // namespace tovik::reactive_revev
