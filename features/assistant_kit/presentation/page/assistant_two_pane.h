#pragma once
// The expanded layouts' body: the input column on the left (scrolled, 520 px wide), a hairline,
// and on the right the switch over a hairline and then the result (scrolled) or the history.
#include <QList>
#include <QWidget>

class QScrollArea;

namespace tovik::assistant_kit {

class AssistantTwoPane : public QWidget {
  public:
    struct Options {
        // Never more than 55 % of the width for the input column, so that the right panel keeps
        // room to show its result in a window just past the narrow layout.
        bool leftYields = false;
    };
    // `inputs` stack in the left column, 16 px apart, over a stretch; the result is padded and
    // scrolled; the switch, the result and the history become children of the pane.
    AssistantTwoPane(const QList<QWidget*>& inputs, QWidget* switcher, QWidget* result, QWidget* history,
                     Options options);
    AssistantTwoPane(const QList<QWidget*>& inputs, QWidget* switcher, QWidget* result, QWidget* history)
        : AssistantTwoPane(inputs, switcher, result, history, Options{}) {}
    // The result on the right, else the history.
    void showResult(bool result);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    Options _options;
    QScrollArea* _leftScroll;
    QScrollArea* _resultScroll;
    QWidget* _history;
};

}  // namespace tovik::assistant_kit
