#pragma once
// The placeholder of a saved thread while it opens: a question-like card, the source row's
// placeholder and an answer-like card, each with shimmering bars.
#include <QWidget>

namespace tovik::answer {

class AnswerThreadShimmer : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerThreadShimmer(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override;
    // The bars' boxes, question card first (for a look at the layout).
    QList<QRect> barRects() const;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void buildBars();
    QRectF questionCard() const;
    QRectF answerCard() const;
    QList<QWidget*> _bars;
    QWidget* _sources;
};

}  // namespace tovik::answer
