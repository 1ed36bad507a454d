// A box painted in its paint event: a fill, a 1 px outline and rounded corners, drawn stroke for
// stroke as a widget style sheet's `background`, `border: 1px solid` and `border-*-radius` draw
// them. The chat's panes are painted so rather than styled: a style sheet puts every widget under
// it on the style-sheet style, which polishes each again whenever it moves to another parent and
// keeps bookkeeping for each until it is deleted (a long reply holds thousands).
#pragma once

#include "ui_kit/src/widgets/box_decoration.h"

#include <QColor>
#include <QWidget>

namespace tovik::rovivod_ai {

class OutlinedBox : public QWidget {
    Q_OBJECT
  public:
    struct Look {
        QColor fill;
        QColor outline;  // invalid: no outline
        ui::CornerRadii radii;
        bool operator==(const Look&) const = default;
    };
    explicit OutlinedBox(QWidget* parent = nullptr);
    void setLook(const Look& look);
    const Look& look() const { return _look; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Look _look;
};

// The box's look over `rect`, for a widget that paints more than the box.
void paintOutlinedBox(QPainter& p, const QRect& rect, const OutlinedBox::Look& look);

}  // namespace tovik::rovivod_ai
