#pragma once
// The comparison: the input over the result, cut at a position the handle drags.
#include "platform/async/lifetime_guard.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace tovik::gpt_improve {

// Two pictures split at a position; the handle's strip takes horizontal drags.
class ImproveBeforeAfterSlider : public QWidget {
    Q_OBJECT
  public:
    ImproveBeforeAfterSlider(std::optional<QString> inputFile, std::optional<QString> inputUrl,
                             QString resultUrl, double position, std::function<void(double)> onChanged,
                             QWidget* parent = nullptr);
    // (position x width + delta) / width, kept to 0.02..0.98.
    static double dragged(double position, double width, double delta);
    void setPosition(double p);
    double position() const { return _position; }
    bool hasInput() const { return !_input.isNull(); }
    bool hasResult() const { return !_result.isNull(); }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    QImage _input, _result;
    double _position;
    std::function<void(double)> _onChanged;
    std::optional<double> _dragX;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::gpt_improve
