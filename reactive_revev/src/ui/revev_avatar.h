// Shows one controller's mascot in a square, repainting every frame while it is visible (a small
// one at rest every other frame). A hidden avatar runs no ticker and paints nothing.
//
// A frame repaints only the avatar's own square: it keeps a copy of what the window painted
// beneath it and paints itself opaque over that copy, so the tiles, lists and pages behind it are
// not repainted sixty times a second. Whatever may change what lies beneath (a move, a resize, a
// hover or focus change of a widget behind it, a repaint of one around it, `backdropChanged`)
// lets the window paint beneath it again on the next frame, and the copy is taken anew.
#pragma once

#include "reactive_revev/src/core/revev_controller.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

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

    // What lies beneath the avatar changes now (a tint, a selection): the next frame is painted
    // over what the window paints there, not over the kept copy.
    void backdropChanged();
    // Whether the next frame paints over the kept copy alone.
    bool paintsOverKeptBackdrop() const { return testAttribute(Qt::WA_OpaquePaintEvent); }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QColor shownColor();
    int frameInterval() const;
    void keepBackdrop(QPainter& painter, const QRegion& painted);
    void watchAncestors();
    void backdropChangedLater();

    std::vector<QPointer<QWidget>> _ancestors;
    QImage _backdrop;
    QPoint _backdropAt;
    bool _backdropCheckPosted = false;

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
