/*
 * Drives the scroller with hand-made wheel and layout events and reads back the hidden bar. One
 * test runs a table of wheel kinds, each on a fresh scroller; the other follows the size hints as
 * the content shrinks until it fits. Both show the widget and process events first, since the bar
 * has no range before the layout is done.
 */
#include "platform/widgets/horizontal_scroll.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using tovik::widgets::HorizontalScroll;

namespace {

// A line of fixed size that reports it when asked.
class Line : public QWidget {
  public:
    // Changing it tells nobody, as a plain field; the test sends the layout request itself.
    QSize hint{600, 40};
    QSize sizeHint() const override { return hint; }
};

struct Wheel {
    const char* name;
    QPoint pixels, angle;
    Qt::KeyboardModifiers modifiers;
    bool accepted;
    int moved;  // change of the bar's value; wheel deltas scroll the content the other way
};

TEST(HorizontalScroll, SidewaysWheelsScrollAndAPlainVerticalWheelGoesOnToThePage) {
    const Wheel kCases[] = {
        {"sideways swipe", {-30, 0}, {}, Qt::NoModifier, true, 30},
        {"sideways notch", {}, {-120, 0}, Qt::NoModifier, true, QApplication::wheelScrollLines() * 1},
        {"vertical wheel", {0, -30}, {}, Qt::NoModifier, false, 0},
        {"vertical wheel with Shift", {0, -30}, {}, Qt::ShiftModifier, true, 30},
    };
    for (const Wheel& c : kCases) {
        // The scroll area takes ownership through setWidget, so the line is not deleted here.
        Line* line = new Line;
        HorizontalScroll scroll(line);
        scroll.resize(200, 40);
        scroll.show();
        QApplication::processEvents();
        // With a step of 1, one notch moves exactly wheelScrollLines() units.
        scroll.horizontalScrollBar()->setSingleStep(1);
        // Away from 0, so a move in the wrong direction would show too. The range must exist by
        // now, or the value would be clamped to 0.
        scroll.horizontalScrollBar()->setValue(50);
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), c.pixels, c.angle, Qt::NoButton, c.modifiers,
                          Qt::NoScrollPhase, false);
        // Cleared first, so an accepted event means that a handler took it.
        event.setAccepted(false);
        QApplication::sendEvent(scroll.viewport(), &event);
        EXPECT_EQ(event.isAccepted(), c.accepted) << c.name;
        EXPECT_EQ(scroll.horizontalScrollBar()->value() - 50, c.moved) << c.name;
    }
}

TEST(HorizontalScroll, IsAsHighAsItsLineAndFollowsTheLinesNewSize) {
    Line* line = new Line;
    HorizontalScroll scroll(line);
    scroll.resize(200, 40);
    scroll.show();
    QApplication::processEvents();
    EXPECT_EQ(scroll.sizeHint(), QSize(600, 40));
    EXPECT_EQ(scroll.minimumSizeHint(), QSize(0, 40));
    // 600 of content less 200 of viewport; there is no frame to take any width.
    EXPECT_EQ(scroll.horizontalScrollBar()->maximum(), 400);
    // A line that fits leaves nothing to scroll, so even a sideways wheel goes on.
    line->hint = QSize(150, 30);
    QEvent request(QEvent::LayoutRequest);
    // sendEvent delivers at once, so the filter has resized the line before the next check.
    QApplication::sendEvent(line, &request);
    EXPECT_EQ(line->size(), QSize(150, 30));
    EXPECT_EQ(scroll.sizeHint().height(), 30);
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(-30, 0), QPoint(), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setAccepted(false);
    QApplication::sendEvent(scroll.viewport(), &event);
    // 150 fits into 200, the bar's maximum is 0 and the swipe is ignored.
    EXPECT_FALSE(event.isAccepted());
}

}  // namespace
