#pragma once

#include <QObject>
#include <QVariantAnimation>

namespace tovik::shimmer {

// The one sweep every placeholder shares: an endless run from -0.5 to 1.5, a pass a second.
// Pausing keeps the value; it is the only thing that repaints placeholders.
class ShimmerController : public QObject {
    Q_OBJECT
  public:
    static constexpr double kStart = -0.5;
    static constexpr double kEnd = 1.5;
    static constexpr int kPassMs = 1000;

    explicit ShimmerController(QObject* parent = nullptr);
    double value() const { return _value; }
    void setValue(double value);
    bool isTicking() const;
    void start();  // continues from the current value
    void stop();   // the value stays where it is

  signals:
    void ticked();

  private:
    QVariantAnimation _animation;
    double _value = kStart;
};

}  // namespace tovik::shimmer
