#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <vector>

namespace tovik::ui {

enum class DottedBorderType { rect, rRect, circle, oval, bottomLine, topLine, leftLine, rightLine };

// Draws a dashed outline along its child's edges.
class TovikDottedBorder : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QColor color;
        double strokeWidth = 1;
        double radius = 0;
        DottedBorderType borderType = DottedBorderType::rRect;
        std::vector<double> dashPattern{6, 4};
    };
    TovikDottedBorder(QWidget* child, Options options, QWidget* parent = nullptr);

    static QPainterPath outline(DottedBorderType type, const QSizeF& size, double radius);
    // The dash pieces of each contour: a dash every dash + gap units, the last one cut at the end.
    static QList<QPainterPath> dashes(const QPainterPath& outline, double dash, double gap);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Options _options;
};

}  // namespace tovik::ui
