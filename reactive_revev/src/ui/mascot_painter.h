// Draws one sampled frame in one colour. Lives for one paint; keeps only what it was made with.
#pragma once

#include "reactive_revev/src/engine/mascot_engine.h"

#include <QColor>
#include <QSizeF>
#include <QTransform>

class QPainter;
class QPainterPath;

namespace tovik::reactive_revev {

class MascotPainter {
  public:
    MascotPainter(BotFrame frame, QColor color) : _frame(std::move(frame)), _color(color) {}

    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const MascotPainter&) const { return true; }

    // "matrix(a,b,c,d,e,f)"; identity for any other count of numbers.
    static QTransform parseMatrix(const QString& transform);
    // "#RRGGBB" or "#AARRGGBB".
    static QColor parseColor(const QString& text);
    // The path of a path text; empty for an empty or malformed text.
    static QPainterPath parsePath(const QString& text);

  private:
    void drawDots(QPainter& painter, const QColor& color) const;

    BotFrame _frame;
    QColor _color;
};

}  // namespace tovik::reactive_revev
