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
