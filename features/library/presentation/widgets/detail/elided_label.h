#pragma once
// The detail view's title line.
#include "ui_kit/public/tovik_elided_label.h"

namespace tovik::library {

// One line that ends in an ellipsis when it does not fit, asking for no width of its own.
class ElidedLabel : public ui::TovikElidedLabel {
  public:
    using ui::TovikElidedLabel::TovikElidedLabel;
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }
};

// A filled circle in the on-surface colour with a 20 px icon in the surface colour; the label is

}  // namespace tovik::library
