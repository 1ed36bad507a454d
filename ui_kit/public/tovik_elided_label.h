#pragma once
// A one-line label that may be narrower than its text.
#include <QLabel>
#include <QPainter>

namespace tovik::ui {

// One line that ends in an ellipsis when it does not fit its width (a plain QLabel cuts it off
// mid-letter); text() keeps the whole text for readers and tooltips.
class TovikElidedLabel : public QLabel {
  public:
    using QLabel::QLabel;
    // What it paints at its width now.
    QString shownText() const {
        return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect(), int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, shownText());
    }
};

// Plain `text` in `font` and `color` on one such line, taking the width its row gives it.
TovikElidedLabel* elidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

}  // namespace tovik::ui
