// The window's focus ring around controls that fill their scroll area or stand half scrolled
// away: the ring is drawn whole inside what the scroll area shows.
#include "ui_kit/src/widgets/focus_ring.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/theme/contrast.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/tests/themed_window.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace tovik;

namespace focus_ring_test {

TEST(FocusRing, IsDrawnWholeInsideTheScrollAreaThatHoldsTheControl) {
    QWidget window;
    window.resize(400, 300);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    outer->addWidget(area);
    auto* list = new QWidget;
    auto* rows = ui::vbox(list, 0);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 12; ++i) {
        auto* row = new QPushButton(QStringLiteral("Row %1").arg(i));
        row->setFixedHeight(40);
        rows->addWidget(row);
        buttons << row;
    }
    area->setWidget(list);
    ui::FocusRing* ring = ui::FocusRing::install(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QRect shown(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size());

    // The first row as wide as the list, at its top edge.
    buttons[0]->setFocus(Qt::TabFocusReason);
    test::settle();
    ASSERT_EQ(ring->target(), buttons[0]);
    EXPECT_TRUE(shown.contains(ring->ringRect()))
        << ring->ringRect().x() << "," << ring->ringRect().y() << " " << ring->ringRect().width() << "x"
        << ring->ringRect().height();
    EXPECT_EQ(ring->geometry(), ring->ringRect());
    EXPECT_GE(ring->ringRect().height(), 40);

    // A row half scrolled away at the bottom edge.
    area->verticalScrollBar()->setValue(10);
    const int below = area->viewport()->height();
    QPushButton* half = nullptr;
    for (QPushButton* b : buttons) {
        const int top = b->mapTo(area->viewport(), QPoint(0, 0)).y();
        if (top < below && top + b->height() > below) half = b;
    }
    ASSERT_NE(half, nullptr);
    half->setFocus(Qt::TabFocusReason);
    test::settle();
    ASSERT_EQ(ring->target(), half);
    EXPECT_TRUE(shown.contains(ring->ringRect()));
    EXPECT_EQ(ring->geometry(), ring->ringRect());
}

// A filled button of the primary colour (the agent roster's "New Agent") shows its keyboard ring:
// a primary ring on a primary fill showed nothing.
TEST(FocusRing, AFilledButtonsOwnRingStandsOutFromItsFill) {
    ui::test_support::ThemedWindow w(400, 200);
    auto* button = w.add(ui::TovikAppButton::elevated(QStringLiteral("New Agent"), [] {}));
    button->setFocus(Qt::TabFocusReason);
    test::settle();
    const QImage look = button->grab().toImage();
    const QColor fill = look.pixelColor(look.width() / 2, 6);
    double strongest = 1;
    for (int x = 0; x < 8; ++x)
        strongest = std::max(strongest, ui::contrastRatio(look.pixelColor(x, look.height() / 2), fill));
    EXPECT_GE(strongest, 3) << fill.name().toStdString();
}

}  // namespace focus_ring_test
