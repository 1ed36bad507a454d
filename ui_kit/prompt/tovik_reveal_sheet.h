#pragma once

#include "ui_kit/prompt/prompt_options.h"

#include <QScrollArea>
#include <functional>

namespace tovik::ui {

// The content of the "+" sheet: the shortcut cards side by side, then one row per filter. It only
// reports the choice.
class TovikRevealSheet : public QScrollArea {
    Q_OBJECT
  public:
    TovikRevealSheet(QList<TovikPromptFilter> filters, QList<TovikPromptShortcut> shortcuts,
                     std::function<void(const TovikRevealSelection&)> onSelected, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* e) override;

  private:
    std::function<void(const TovikRevealSelection&)> _onSelected;
};

}  // namespace tovik::ui
