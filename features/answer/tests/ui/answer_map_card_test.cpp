// The answer's map card inside a scrolling page: the carousel pages to the selection and by a
// drag; wheel, trackpad, pinch and touch reach the map or the page as a reader expects.
#include "features/answer/widgets/answer_map_card.h"
#include "features/answer/widgets/answer_screen_settings.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tovik::answer {
namespace {

// A card of three places inside a scrolling page, with its map ready and no tiles asked for.
struct MapCardFixture : ::testing::Test {
    ui::AppTheme theme;
    QScrollArea area;
    AnswerMapCard* card = nullptr;
    AnswerScreenSettings saved = AnswerScreenSettings::current();
    QList<int> selections;

    void SetUp() override {
        auto s = saved;
        s.tileUrlTemplate.clear();
        AnswerScreenSettings::set(s);
        QList<MapData> places;
        for (int i = 0; i < 3; ++i) {
            MapData m;
            m.title = QStringLiteral("Place %1").arg(i + 1);
            m.coordinates = Coordinates{52.0 + i * 0.002, 4.0 + i * 0.002};
            places << m;
        }
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        card = new AnswerMapCard(places);
        column->addWidget(card);
        column->addSpacing(2000);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(640, 600);
        area.show();
        ASSERT_TRUE(test::spinUntil([&] { return card->map()->isReady(); }));
        test::settle();
    }
    void TearDown() override { AnswerScreenSettings::set(saved); }

    // A mouse event at a point of the card, to the widget that was under it.
    void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, to->mapFrom(card, at), card->mapToGlobal(at), Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
    bool wheel(QPoint angle, QPoint pixels, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase) {
        QWidget* map = card->map();
        const QPointF at(map->width() / 2.0, 40);
        QWheelEvent e(at, map->mapToGlobal(at), pixels, angle, Qt::NoButton, mods, phase, false);
        e.setAccepted(false);
        QApplication::sendEvent(map, &e);
        return e.isAccepted();
    }
};

// The pager goes to a place picked elsewhere in 280 ms without selecting the places it passes;
// a drag of more than half a card pages it (and selects there) without tapping the card.
TEST_F(MapCardFixture, TheCarouselPagesToTheSelectionAndByADrag) {
    card->select(2);
    EXPECT_EQ(card->pendingPage(), 2);
    bool passedOver = false;
    ASSERT_TRUE(test::spinUntil([&] {
        passedOver |= card->selectedIndex() != 2;
        return !card->pendingPage();
    }));
    EXPECT_FALSE(passedOver);
    EXPECT_DOUBLE_EQ(card->carouselPage(), 2);
    ASSERT_TRUE(test::spinUntil([&] { return !card->map()->isAnimating(); }));

    // Dragging card 3 to the right by 60 % of a card: page 1, place 2, the map flies there.
    QWidget* third = card->childAt(card->width() / 2, card->cardRect().bottom() - 60);
    ASSERT_TRUE(third);
    const int pageW = int(AnswerMapCard::cardFraction(card->width() - 32) * (card->width() - 32));
    const QPoint from(card->width() / 2, card->cardRect().bottom() - 60);
    send(third, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 6; ++step) {
        send(third, QEvent::MouseMove, from + QPoint(pageW * step / 10, 0), Qt::LeftButton);
        QTest::qWait(40);
    }
    // The slop before a drag starts is not paged.
    EXPECT_NEAR(card->carouselPage(), 2 - (pageW * 6 / 10 - pageW / 10) / double(pageW), 0.01);
    send(third, QEvent::MouseButtonRelease, from + QPoint(pageW * 6 / 10, 0), Qt::NoButton);
    ASSERT_TRUE(test::spinUntil([&] { return card->carouselPage() == 1 && !card->map()->isAnimating(); }));
    EXPECT_EQ(card->selectedIndex(), 1);
    EXPECT_FALSE(card->pendingPage());
    EXPECT_NEAR(card->map()->project(LatLng{52.002, 4.002}).x(), card->map()->width() / 2.0, 1);

    // A click without a drag on the next card's visible edge selects it and pages there.
    const QPoint edge(card->width() - 30, card->cardRect().bottom() - 60);
    QWidget* next = card->childAt(edge);
    ASSERT_TRUE(next);
    send(next, QEvent::MouseButtonPress, edge, Qt::LeftButton);
    send(next, QEvent::MouseButtonRelease, edge, Qt::NoButton);
    EXPECT_EQ(card->selectedIndex(), 2);
    ASSERT_TRUE(test::spinUntil([&] { return !card->pendingPage(); }));
    EXPECT_DOUBLE_EQ(card->carouselPage(), 2);
}

// The mouse wheel leaves the map to the page unless Ctrl is held (one zoom step per notch,
// never past 19); a trackpad's scroll moves the map and its pinch zooms by log2 of the scale.
TEST_F(MapCardFixture, WheelTrackpadAndPinchOnTheMap) {
    TileMapView* map = card->map();
    ASSERT_TRUE(test::spinUntil([&] { return !map->isAnimating(); }));
    const double zoom = map->zoom();
    EXPECT_FALSE(wheel({0, -120}, {}, Qt::NoModifier, Qt::NoScrollPhase));
    EXPECT_EQ(map->zoom(), zoom);
    EXPECT_TRUE(wheel({0, 120}, {}, Qt::ControlModifier, Qt::NoScrollPhase));
    EXPECT_DOUBLE_EQ(map->zoom(), zoom + 1);
    for (int i = 0; i < 5; ++i) wheel({0, 120}, {}, Qt::ControlModifier, Qt::NoScrollPhase);
    EXPECT_DOUBLE_EQ(map->zoom(), 19);
    EXPECT_TRUE(wheel({0, -240}, {}, Qt::ControlModifier, Qt::NoScrollPhase));
    EXPECT_DOUBLE_EQ(map->zoom(), 17);

    const LatLng before = map->center();
    EXPECT_TRUE(wheel({0, -60}, {0, -30}, Qt::NoModifier, Qt::ScrollUpdate));
    EXPECT_NE(map->center(), before);
    EXPECT_GT(map->project(before).y(), map->height() / 2.0 - 31);  // the map moved with the fingers
    EXPECT_LT(map->project(before).y(), map->height() / 2.0 - 29);

    const auto gesture = [&](Qt::NativeGestureType type, double value) {
        const QPointF at(100, 100);
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, map->mapToGlobal(at),
                              value, QPointF(), 0);
        QApplication::sendEvent(map, &e);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.5);
    gesture(Qt::ZoomNativeGesture, 1.0 / 3.0);  // 1.5 * 4/3 = 2
    EXPECT_NEAR(map->zoom(), 18, 1e-9);
    gesture(Qt::EndNativeGesture, 0);
}

// One touch finger: swallowed within 18 px, past it the page scrolls and the hint shows until
// 700 ms after the finger lifts; two fingers pan the map and hide the hint at once.
TEST_F(MapCardFixture, OneTouchFingerScrollsThePageAndAsksForTwo) {
    TileMapView* map = card->map();
    ASSERT_TRUE(test::spinUntil([&] { return !map->isAnimating(); }));
    QPointingDevice* touch = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    const LatLng center = map->center();
    const QPoint at(map->width() / 2, 60);
    QTest::touchEvent(map, touch).press(0, at);
    QTest::touchEvent(map, touch).move(0, at + QPoint(0, -12));
    EXPECT_FALSE(card->scrollHintVisible());
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    QTest::touchEvent(map, touch).move(0, at + QPoint(0, -30));
    EXPECT_TRUE(card->scrollHintVisible());
    EXPECT_EQ(area.verticalScrollBar()->value(), 30);
    {
        const QString dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + u"/screenshots"_qs;
        QDir().mkpath(dir);
        card->grab().save(dir + u"/map-two-finger-hint.png"_qs);
    }
    QTest::touchEvent(map, touch).move(0, at + QPoint(0, -50));
    EXPECT_EQ(area.verticalScrollBar()->value(), 50);
    EXPECT_EQ(map->center(), center);
    QTest::touchEvent(map, touch).release(0, at + QPoint(0, -50));
    EXPECT_TRUE(card->scrollHintVisible());
    QTest::qWait(AnswerMapCard::kHintHideMs / 2);
    EXPECT_TRUE(card->scrollHintVisible());
    EXPECT_TRUE(test::spinUntil([&] { return !card->scrollHintVisible(); }, std::chrono::seconds(2)));

    area.verticalScrollBar()->setValue(0);
    test::settle();
    const QPoint a(100, 100), b(200, 100);
    QTest::touchEvent(map, touch).press(0, a);
    QTest::touchEvent(map, touch).move(0, a + QPoint(0, -40));
    EXPECT_TRUE(card->scrollHintVisible());
    QTest::touchEvent(map, touch).stationary(0).press(1, b);
    QTest::touchEvent(map, touch).move(0, a + QPoint(-20, -40)).move(1, b + QPoint(-20, 0));
    EXPECT_FALSE(card->scrollHintVisible());
    const LatLng twoFingers = map->center();
    QTest::touchEvent(map, touch).move(0, a + QPoint(-60, -40)).move(1, b + QPoint(-60, 0));
    EXPECT_NE(map->center(), twoFingers);
    EXPECT_NEAR(map->project(twoFingers).x(), map->width() / 2.0 - 40, 1);
    QTest::touchEvent(map, touch).release(0, a + QPoint(-60, -40)).release(1, b + QPoint(-60, 0));
}

}  // namespace
}  // namespace tovik::answer
