#pragma once

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

namespace tovik::ui {

// Holds one child and eases its own height to the child's whenever the child's height changes
// (0 while the child is hidden), clipping the child meanwhile. It takes the child's height at
// once while it is not on screen or animations are off, so a freshly built box never animates.
// Only the height moves: the box is as wide as its parent gives it.
class AnimatedSizeBox : public QWidget {
    Q_OBJECT
  public:
    AnimatedSizeBox(QWidget* child, int durationMs, QEasingCurve curve, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    // The height the box is heading for: the child's own, 0 while it is hidden.
    int targetHeight() const;
    double currentHeight() const { return _height; }
    // Follows a change of the child's content or visibility (also called on its layout requests).
    void retarget();
    QVariantAnimation* animation() { return &_animation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void setHeight(double height);
    void placeChild();

    QWidget* _child;
    QVariantAnimation _animation{this};
    double _height = 0;
    int _target = 0;
};

}  // namespace tovik::ui
