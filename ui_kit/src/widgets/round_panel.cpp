#include "ui_kit/src/widgets/round_panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace tovik::ui {

bool TapFilter::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::MouseButtonRelease || !_onTap) return false;
    const auto* release = static_cast<QMouseEvent*>(e);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (release->button() == Qt::LeftButton && widget && widget->rect().contains(release->position().toPoint()))
        _onTap();
    return false;
}

}  // namespace tovik::ui
