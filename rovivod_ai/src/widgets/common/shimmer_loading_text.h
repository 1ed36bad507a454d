// A working line whose text shimmers: a lighter band sweeps across it once per period.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace tovik::rovivod_ai {

class ShimmerLoadingText : public QWidget {
    Q_OBJECT
  public:
    explicit ShimmerLoadingText(QString text, int periodMs = 1800, QWidget* parent = nullptr);
    const QString& text() const { return _text; }
    // The gradient's span at animation value t (0..1), in alignment units of the text's box
    // (-1 the left edge, +1 the right): from v - 0.75 to v + 0.75 with v = 3.8 t - 1.4.
    static std::pair<double, double> sweepAt(double t);
    void setText(const QString& text);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    QString _text;
    int _periodMs;
    QTimer _tick;
    QElapsedTimer _clock;
};

}  // namespace tovik::rovivod_ai
