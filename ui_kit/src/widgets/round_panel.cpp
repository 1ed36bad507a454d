#include "ui_kit/src/widgets/round_panel.h"

#include <QEvent>
#include <QPainter>

namespace tovik::ui {

bool TapFilter::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && _onTap) _onTap();
    return false;
}

}  // namespace tovik::ui
