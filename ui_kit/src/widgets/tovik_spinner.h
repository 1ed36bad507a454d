#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace tovik::ui {

// A small spinning activity indicator: a three-quarter arc turning once a second while shown.
class TovikSpinner : public QWidget {
    Q_OBJECT
  public:
    explicit TovikSpinner(double radius = 8, std::optional<QColor> color = std::nullopt,
                          QWidget* parent = nullptr);
    // Paints the arc at `turn` (0..1) in `box`; for painters that draw their own spinner.
    static void paintArc(QPainter& painter, const QRectF& box, double turn, const QColor& color,
                         double width = 2);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    double _radius;
    std::optional<QColor> _color;
    QVariantAnimation* _turn = nullptr;
};

}  // namespace tovik::ui
