#pragma once
// The featured workflows of the compact form: one card a page, swiped or dragged sideways.
#include "features/gpt_design/presentation/widgets/design_look.h"

#include <QStackedWidget>

namespace tovik::gpt_design {

class PageIndicator;

class WorkflowPager final : public QWidget {
  public:
    // `page` lives with the tab (the tab rebuilds on every state); `counter` shows "0n / 03".
    WorkflowPager(const QList<QWidget*>& cards, int* page, QLabel* counter, QColor primary);
    int current() const { return _stack->currentIndex(); }
    void go(int index);

  protected:
    // A drag of more than 40 px across a card turns the page and is not a tap.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void showCounter();
    QStackedWidget* _stack;
    QList<PageIndicator*> _dots;
    int* _page;
    QPointer<QLabel> _counter;
    std::optional<double> _pressX;
    bool _dragged = false;
};

}  // namespace tovik::gpt_design
