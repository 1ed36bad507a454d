// The raised card of the agent's panels and the browser's start page: the widget's rectangle on the
// surface colour, a thin outline and a faint shadow 2 px below.
#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace tovik::rovivod_ai {

struct RaisedCard {
    double radius;
    int shadowAlpha;        // of black, 0-255
    double outlineOpacity;  // of the outline variant
};

// Paints the card over `widget`'s rectangle (1 px in, 3 px off the bottom for the shadow) and
// returns that rectangle.
QRectF paintRaisedCard(QPainter& p, const QWidget* widget, const RaisedCard& card);

}  // namespace tovik::rovivod_ai
