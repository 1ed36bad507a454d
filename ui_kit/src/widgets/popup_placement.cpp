/*
 * Moves a wanted global position so that the pop-up lies inside the part of the anchor's window
 * that the available screen shows; without an anchor or such a part the wanted point comes back
 * unchanged.
 */
#include "ui_kit/src/widgets/popup_placement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tovik::ui {

namespace {

QRect allowedArea(const QWidget* anchor) {
    QRect area;
    if (const QWidget* window = anchor->window()) {
        area = QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    }
    if (const QScreen* screen = anchor->screen()) {
        const QRect screenArea = screen->availableGeometry();
        area = area.isValid() ? area.intersected(screenArea) : screenArea;
    }
    return area;
}

// The upper bound is kept from falling below low, as std::clamp requires: between 0 and 99 a
// length of 30 starts at 70 at most, and one of 150 starts at 0.
int clampInto(int at, int length, int low, int high) {
    return std::clamp(at, low, std::max(low, high - length + 1));
}

}  // namespace

QPoint popupPositionInWindow(const QWidget* anchor, QSize size, QPoint wanted) {
    if (!anchor) return wanted;
    const QRect area = allowedArea(anchor);
    if (!area.isValid()) return wanted;
    QPoint at = wanted;
    if (at.x() + size.width() - 1 > area.right()) {
        const int anchorRight = anchor->mapToGlobal(QPoint(anchor->width(), 0)).x();
        at.setX(anchorRight - size.width());
    }
    at.setX(clampInto(at.x(), size.width(), area.left(), area.right()));
    at.setY(clampInto(at.y(), size.height(), area.top(), area.bottom()));
    return at;
}

}  // namespace tovik::ui
