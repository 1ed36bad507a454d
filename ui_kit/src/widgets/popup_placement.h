#pragma once
// Where a pop-up window goes so that it opens inside the application window, not past its edge.
#include <QPoint>
#include <QSize>

class QWidget;

namespace tovik::ui {

// The global top-left for a pop-up of `size` wanted at `wanted` under or over `anchor`: a pop-up
// that would pass the window's right edge ends at the anchor's right edge instead, and the result
// is kept inside the window (and its screen) as far as the pop-up fits.
QPoint popupPositionInWindow(const QWidget* anchor, QSize size, QPoint wanted);

}  // namespace tovik::ui
