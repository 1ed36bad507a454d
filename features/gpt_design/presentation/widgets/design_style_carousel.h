#pragma once
// The style carousel: a row of style cards that a vertical wheel scrolls sideways.
#include "features/gpt_design/presentation/widgets/design_look.h"

#include <QScrollArea>
#include <QScrollBar>

namespace tovik::gpt_design {

class StyleCarousel final : public QScrollArea {
  public:
    StyleCarousel(const QString& selected, std::function<void(QString)> choose, int* offset);
    void restore() {
        if (_offset) horizontalScrollBar()->setValue(*_offset);
    }
    // True when the event moved the list.
    bool takeWheel(QPoint angle);

  protected:
    void wheelEvent(QWheelEvent* e) override;

  private:
    int* _offset;
};

}  // namespace tovik::gpt_design
