#include "ui_kit/src/widgets/round_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace tovik::ui {

bool TapFilter::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::MouseButtonRelease || !_onTap) return false;
    const auto* release = static_cast<QMouseEvent*>(e);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (release->button() != Qt::LeftButton || !widget || !widget->rect().contains(release->position().toPoint()))
        return false;
    // A tap may close what it sits in (a sheet's row, a chip's remove disc): once the widget is
    // gone the release ends here, as Qt would otherwise go on to hand it to the deleted widget.
    const QPointer<QWidget> alive(const_cast<QWidget*>(widget));
    const auto onTap = _onTap;  // this filter goes with its widget
    onTap();
    if (alive) return false;
    e->accept();
    return true;
}

}  // namespace tovik::ui
