/*
 * A scroll area without bars whose content keeps its own size. Size hints are passed through from
 * the content, and a layout request of the content, caught by the event filter, resizes it and
 * tells the parent layout. Wheel events move the hidden horizontal bar, or are ignored so that
 * they reach the widget around.
 */
#include "platform/widgets/horizontal_scroll.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace tovik::widgets {

HorizontalScroll::HorizontalScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ignored lets the layout give any width, whatever the hint says; the height stays fixed to
    // the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on; the surface shows through
    content->installEventFilter(this);
    content->resize(content->sizeHint());
}

QSize HorizontalScroll::sizeHint() const {
    return widget() ? widget()->sizeHint() : QSize();
}

QSize HorizontalScroll::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

bool HorizontalScroll::eventFilter(QObject* watched, QEvent* event) {
    // The content's size follows its own hint: as wide as its line, the scroller's height.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        widget()->resize(widget()->sizeHint());
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void HorizontalScroll::wheelEvent(QWheelEvent* e) {
    const bool flip = e->modifiers() & Qt::ShiftModifier;
    const QPoint pixels = e->pixelDelta();
    const QPoint angle = e->angleDelta();
    int delta = 0;
    if (!pixels.isNull())
        delta = flip && pixels.x() == 0 ? pixels.y() : pixels.x();
    else {
        const int notches = flip && angle.x() == 0 ? angle.y() : angle.x();
        // Angle deltas count 120 to a notch. Multiplying first keeps partial notches: -40 with 3
        // lines and step 1 gives -1.
        delta = notches * QApplication::wheelScrollLines() * horizontalScrollBar()->singleStep() / 120;
    }
    QScrollBar* bar = horizontalScrollBar();
    // A maximum of 0 means the content fits.
    if (delta == 0 || bar->maximum() == 0) {
        e->ignore();
        return;
    }
    // Deltas point against the bar: -30 moves it from 50 to 80. At either end setValue clamps, and
    // the event is still accepted.
    bar->setValue(bar->value() - delta);
    e->accept();
}

}  // namespace tovik::widgets
