/*
 * Paints the rounded background of a dialog and limits its width; subclasses supply colours and
 * radius through look() and the height through heightForWidth().
 */
#include "ui_kit/components/dialogs/tovik_dialog_surface.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_decoration.h"

#include <QPainter>

namespace tovik::ui {

TovikDialogSurface::TovikDialogSurface(int width, QWidget* parent) : QWidget(parent), _width(width) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMaximumWidth(width);
}

QSize TovikDialogSurface::sizeHint() const {
    // Asks for the height at full width; a narrower dialog may need more.
    return QSize(_width, heightForWidth(_width));
}

void TovikDialogSurface::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& t = core::ThemeScope::of(this);
    const Look l = look(t);
    p.setBrush(l.background);
    if (!l.outlined) {
        p.setPen(Qt::NoPen);
        p.drawPath(roundedPath(rect(), CornerRadii::all(l.radius)));
        return;
    }
    p.setPen(QPen(t.dialog.border, 1));
    // A 1 px pen is centred on its path, so insetting by half a pixel keeps the border inside the
    // widget.
    p.drawPath(roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadii::all(l.radius)));
}

}  // namespace tovik::ui
