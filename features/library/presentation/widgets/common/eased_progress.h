#pragma once
// A value easing between off and on, and the CSS curves the library's motion uses.
#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;
class QWidget;

namespace tovik::library {

// Eases between 0 (off) and 1 (on) toward a flag: hovering, a selection. The animation belongs
// to the owner and ends at its target when the owner is hidden, so nothing runs unseen.
class EasedProgress : public QObject {
    Q_OBJECT
  public:
    explicit EasedProgress(QWidget* owner, int ms = 180, QEasingCurve curve = QEasingCurve::OutCubic);
    double value() const { return _value; }
    bool isRunning() const;
    void setOn(bool on);
    void jumpTo(bool on);
    // Hover wording of setOn.
    void setHovered(bool hovered) { setOn(hovered); }

  signals:
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QVariantAnimation* _animation;
    double _value = 0;
    double _target = 0;
};
// The pointer over a widget: 180 ms, ease-out.
using HoverProgress = EasedProgress;

// CSS's ease-in and ease-out curves.
QEasingCurve easeInCurve();
QEasingCurve easeOutCurve();

}  // namespace tovik::library
