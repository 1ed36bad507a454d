#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

class QLabel;
class QWidget;

namespace tovik::ui {

// One place going over from the view it showed to a new one: in 250 ms the new view comes in on an
// ease-out cubic while the view left, laid over it by the caller (a picture of it or the view
// itself), goes out on an ease-in cubic from the opacity it had. Both are drawn through opacity
// effects while the change runs; at rest the new view has none and the one left is hidden. The
// change runs only while the host is on screen and the desktop has animations on: otherwise, and
// when the host is hidden mid-way, it lands at once. Held as a member of the host, so that nothing
// of it outlives the host's own members.
class CrossFade : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDurationMs = 250;
    // `name` names the animation (tests hold it by that name).
    CrossFade(QWidget* host, const QString& name);
    // Other curves for the view coming in and the one going out (read from its end: 1 at the start).
    void setCurves(QEasingCurve in, QEasingCurve out);

    // Whether a change begun now would run (worth taking a picture of what shows for).
    bool animates() const;
    bool isRunning() const { return _animation.state() != QAbstractAnimation::Stopped; }
    // Begins a change, ending one still running first: `incoming` from nothing, `leaving` from
    // `leavingFrom`. Lands at once where it would not run.
    void start(QWidget* incoming, QWidget* leaving, double leavingFrom = 1.0);
    // A rebuild replaced the views of the running change: these go on from where it stands.
    void follow(QWidget* incoming, QWidget* leaving);
    // Lands the change now: the new view alone, the one left hidden and handed to `ended`.
    void finish();

    // The new view's opacity, 1 at rest.
    double incomingOpacity() const;
    // The opacity the view left shows with, 0 at rest.
    double leavingOpacity() const;
    // The view left of the running change, none at rest.
    QWidget* leaving() const { return _active ? _leaving.data() : nullptr; }
    QVariantAnimation* animation() { return &_animation; }

    // A label for a picture of the view left, to lay over the new one: it takes no input and
    // shows its picture from its top left corner.
    static QLabel* pictureLabel(QWidget* parent, const QString& name);

  signals:
    // The change ended, run out or cut short; `leaving` (hidden now) may go.
    void ended(QWidget* leaving);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show(double progress);

    QWidget* _host;
    QEasingCurve _in{QEasingCurve::OutCubic}, _out{QEasingCurve::InCubic};
    QVariantAnimation _animation{this};
    QPointer<QWidget> _incoming, _leaving;
    double _leavingFrom = 1;
    bool _active = false;
};

}  // namespace tovik::ui
