#pragma once
// An inspiration picture over the whole window (less 16 px at the sides and 12 at the top and bottom),
// on a black barrier at 87 %, in a pan-and-zoom view from 1 to 4 times, with a round close button in
// its corner; a tap outside closes it too.
#include "features/gpt_design/domain/design_catalogue.h"

#include <QWidget>

namespace tovik::gpt_design {

class GptDesignInspirationViewer final : public QWidget {
  public:
    GptDesignInspirationViewer(const InspirationItemEntity& item, QWidget* parent = nullptr);
    // Opens the viewer of `item` as a modal route over `context`'s window.
    static void show(QWidget* context, const InspirationItemEntity& item);

    // The modal route sizes its content by the size hint, and a zoom view's own hint is a
    // thumbnail's: the viewer asks for the whole window.
    QSize sizeHint() const override { return {100000, 100000}; }
};

}  // namespace tovik::gpt_design
