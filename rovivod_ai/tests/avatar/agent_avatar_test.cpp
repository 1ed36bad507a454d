/*
 * Checks the avatar's colour names, its widget and the shared pointer tracker through the state,
 * colour, shape and look that the mascot's controller reports. A hand-fired timer replaces the
 * real one, so a test decides when a burst settles to idle and never waits for it. Changes go in
 * by reading the widget's inputs, altering them and setting them back. The pointer position is
 * global to the process, so both gaze tests leave it empty at their end.
 */
#include "reactive_revev/src/engine/mascot_engine.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

using namespace tovik::rovivod_ai;
using tovik::reactive_revev::RevevPredefinedColor;
using tovik::reactive_revev::RevevShape;
using tovik::reactive_revev::RevevState;

namespace {

// Keeps the callback instead of running it after a delay. The widget owns the timer, so the record
// of what was asked lives in a shared struct that the test can still read once the widget is gone.
class FakeSettle final : public AvatarSettleTimer {
  public:
    struct Shared {
        // Empty means that no settle is due; start fills it, while cancel and Avatar::fire empty
        // it.
        std::function<void()> pending;
        // The delay last asked for; it keeps its value after a cancel or a shot.
        int startedMs = 0;
        int starts = 0;
    };
    explicit FakeSettle(std::shared_ptr<Shared> s) : _s(std::move(s)) {}
    // A second start replaces the waiting callback, so at most one is pending.
    void start(int ms, std::function<void()> fire) override {
        _s->pending = std::move(fire);
        _s->startedMs = ms;
        ++_s->starts;
    }
    // Drops the stored callback only; a copy taken earlier can still be called, which the late
    // shot test uses.
    void cancel() override { _s->pending = nullptr; }

  private:
    std::shared_ptr<Shared> _s;
};

// Ties a widget to its fake timer. The timer record must be declared before the widget, because
// members are initialised in that order and the widget's initialiser uses it.
struct Avatar {
    std::shared_ptr<FakeSettle::Shared> timer = std::make_shared<FakeSettle::Shared>();
    std::unique_ptr<AgentAvatarWidget> widget;
    explicit Avatar(AgentAvatarInputs in)
        : widget(std::make_unique<AgentAvatarWidget>(in, nullptr, std::make_unique<FakeSettle>(timer))) {}
    RevevState state() { return widget->controller().state(); }
    // Starts from the current inputs, so size, colour and followPointer stay as they were.
    void to(AgentActionState s) {
        auto in = widget->inputs();
        in.actionState = s;
        widget->setInputs(in);
    }
    // Plays the timer running out; false tells that nothing was waiting, which the tests use to
    // show that a settle was cancelled or never started.
    bool fire() {
        if (!timer->pending) return false;
        auto f = std::move(timer->pending);
        // The slot is cleared before the call, since a moved-from std::function has no promised
        // value and a callback that starts a new settle must not have it wiped afterwards.
        timer->pending = nullptr;
        f();
        return true;
    }
    tovik::reactive_revev::Look look() { return widget->controller().engine().lookTarget(); }
};

}  // namespace

// Names are trimmed and matched in any case, and an empty or unknown one falls back to blue. Going
// back from a colour to a name also ends in blue when the colour is not known.
TEST(AgentAvatarPalette, NamesAndMascotColours) {
    EXPECT_EQ(AgentAvatarPalette::fromName(""), 0xFF3B82F6u);
    EXPECT_EQ(AgentAvatarPalette::fromName("   "), 0xFF3B82F6u);
    EXPECT_EQ(AgentAvatarPalette::fromName("ochre"), 0xFF3B82F6u);
    EXPECT_EQ(AgentAvatarPalette::fromName("  PinK "), 0xFFEC4899u);
    EXPECT_EQ(AgentAvatarPalette::fromName("gray"), 0xFF9CA3AFu);
    for (ArgbColor black : {0xFF2E2F3Cu, 0xFF1E1F2Bu, 0xFF000000u})
        EXPECT_EQ(AgentAvatarPalette::toName(black), "black");
    EXPECT_EQ(AgentAvatarPalette::toName(0xFF123456u), "blue");
    // These names survive the way to a colour and back; amber, pink and gray below come back as
    // yellow, magenta and grey.
    for (const char* n : {"black", "brown", "red", "orange", "yellow", "green", "teal", "blue", "purple",
                          "magenta", "grey"}) {
        EXPECT_EQ(AgentAvatarPalette::toName(AgentAvatarPalette::fromName(n)), n);
    }
    EXPECT_EQ(AgentAvatarPalette::toName(AgentAvatarPalette::fromName("amber")), "yellow");
    EXPECT_EQ(AgentAvatarPalette::toName(AgentAvatarPalette::fromName("pink")), "magenta");
    EXPECT_EQ(AgentAvatarPalette::toName(AgentAvatarPalette::fromName("gray")), "grey");
    // Black has a name but no predefined mascot colour, so like an unknown colour it gives
    // nullopt.
    EXPECT_EQ(toRevevPredefinedColor(0xFF2E2F3C), std::nullopt);
    EXPECT_EQ(toRevevPredefinedColor(0xFF123456), std::nullopt);
    EXPECT_EQ(toRevevPredefinedColor(0xFFF59E0B), RevevPredefinedColor::yellow);
    static_assert(std::is_same_v<AgentAvatarShape, RevevShape>, "an avatar's shape is the mascot's own");
}

TEST(AgentAvatarWidget, BlackAndOutsideColoursArePaintedExactly) {
    Avatar black({.color = 0xFF2E2F3C});
    const auto c = black.widget->controller().resolvedColor();
    EXPECT_NEAR(c.r, 0x2E / 255.0, 1e-12);
    EXPECT_NEAR(c.b, 0x3C / 255.0, 1e-12);
    // A colour the mascot has is swapped for the mascot's own: the red byte asked for is 0xEF,
    // 239, but 0xF3, 243, is shown.
    Avatar red({.color = 0xFFEF4444});
    EXPECT_NEAR(red.widget->controller().resolvedColor().r, 0xF3 / 255.0, 1e-12);  // the mascot's shade
}

// A burst lasts until its settle fires and then turns to idle; leaving thinking passes through
// such a burst, while other changes to idle happen at once.
TEST(AgentAvatarWidget, StateTransitionsWithAFakeTimer) {
    Avatar created({.actionState = AgentActionState::burst});
    EXPECT_EQ(created.state(), RevevState::burst);
    // The settle is started by the constructor itself, with no change of inputs needed.
    EXPECT_EQ(created.timer->startedMs, 2400);
    EXPECT_TRUE(created.fire());
    EXPECT_EQ(created.state(), RevevState::idle);

    Avatar a({.actionState = AgentActionState::thinking});
    EXPECT_EQ(a.state(), RevevState::thinking);
    a.to(AgentActionState::idle);
    EXPECT_EQ(a.state(), RevevState::burst);  // the end of thinking shows a burst first
    a.to(AgentActionState::thinking);         // thinking again cancels the settle
    EXPECT_EQ(a.state(), RevevState::thinking);
    EXPECT_FALSE(a.fire());
    a.to(AgentActionState::staticAvatar);
    EXPECT_EQ(a.state(), RevevState::burst);
    EXPECT_TRUE(a.fire());
    EXPECT_EQ(a.state(), RevevState::idle);

    Avatar b({.actionState = AgentActionState::burst});
    b.to(AgentActionState::idle);  // not from thinking: idle at once, no settle
    EXPECT_EQ(b.state(), RevevState::idle);
    // The settle that came with the burst at creation is dropped as well, or it would still be
    // waiting here.
    EXPECT_FALSE(b.fire());
    b.to(AgentActionState::staticAvatar);
    b.to(AgentActionState::idle);
    EXPECT_EQ(b.state(), RevevState::idle);

    // The view's removal cancels its settle, and a shot that still arrives does nothing.
    auto late = std::make_shared<FakeSettle::Shared>();
    std::function<void()> keep;
    {
        AgentAvatarWidget gone({.actionState = AgentActionState::burst}, nullptr,
                               std::make_unique<FakeSettle>(late));
        // Copied, not moved: moving would empty the slot, and the check below could then pass
        // without any cancel.
        keep = late->pending;
    }
    EXPECT_FALSE(late->pending);
    ASSERT_TRUE(keep);
    // The widget is already destroyed, so the callback has to notice that by itself; the test
    // passes if the call returns without touching it.
    keep();
}

TEST(AgentAvatarWidget, ThePointerOverAWindowFeedsTheGazeWhileAnAvatarFollows) {
    // Nothing fed the tracker: the eyes never followed the mouse.
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The handle exists only once the widget has a native window, so the window is shown first.
    QWindow* handle = window.windowHandle();
    {
        // This avatar is never shown; being alive with followPointer on is enough for moves over
        // another window to be tracked. The block ends its life.
        Avatar a({.size = 72, .followPointer = true});
        QTest::mouseMove(handle, QPoint(40, 50));
        ASSERT_TRUE(AgentGazeTracker::globalPointerPosition());
        // The move is given in window coordinates, but the tracker holds screen coordinates.
        EXPECT_EQ(AgentGazeTracker::globalPointerPosition()->toPoint(), window.mapToGlobal(QPoint(40, 50)));
        QTest::mouseMove(handle, QPoint(300, 200));
        EXPECT_EQ(AgentGazeTracker::globalPointerPosition()->toPoint(), window.mapToGlobal(QPoint(300, 200)));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(handle, &leave);
        EXPECT_FALSE(AgentGazeTracker::globalPointerPosition());
    }
    // The last follower gone, moves are no longer watched.
    QTest::mouseMove(handle, QPoint(60, 60));
    // The leave event had emptied the position, so a move that was still watched would have filled
    // it again.
    EXPECT_FALSE(AgentGazeTracker::globalPointerPosition());
}

TEST(AgentAvatarWidget, ColourAndShapeChanges) {
    Avatar a({.color = 0xFF10B981});
    int changes = 0;
    a.widget->controller().addListener([&] { ++changes; });
    auto in = a.widget->inputs();
    in.color = 0xFF10B981;  // same ARGB: no setColor
    a.widget->setInputs(in);
    EXPECT_EQ(changes, 0);
    in.color = 0xFF8B5CF6;
    in.shape = AgentAvatarShape::cloud;
    a.widget->setInputs(in);
    // One notice for the colour and one for the shape.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(a.widget->controller().shape(), RevevShape::cloud);
}

TEST(AgentAvatarWidget, EyesFollowTheSharedPointer) {
    Avatar a({.size = 72, .followPointer = true});
    a.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(a.widget.get()));
    // The middle of a 72 pixel avatar.
    const QPointF centre = a.widget->mapToGlobal(QPointF(36, 36));
    // Far off, the look turns only as far as keeps the eyes on the body, in the pointer's direction.
    AgentGazeTracker::updatePointer(centre + QPointF(500, -100));
    EXPECT_NEAR(std::hypot(a.look().yaw, a.look().pitch), tovik::reactive_revev::kMaxLookDegrees, 1e-9);
    // At a quarter of a degree per pixel, 500 and 100 pixels make 125 and 25 degrees. The ratio
    // shows the yaw held to 80 before both are shortened together to the limit.
    EXPECT_NEAR(a.look().yaw / a.look().pitch, 80.0 / 25, 1e-9);
    // 40 pixels right and 20 up give 10 and 5 degrees; screen y grows downwards, so a negative
    // offset makes a positive pitch.
    AgentGazeTracker::updatePointer(centre + QPointF(40, -20));
    EXPECT_DOUBLE_EQ(a.look().yaw, 10);
    EXPECT_DOUBLE_EQ(a.look().pitch, 5);
    AgentGazeTracker::resetPointer();
    EXPECT_EQ(a.look().yaw, 0);
    EXPECT_EQ(a.look().pitch, 0);

    // Thinking ignores the pointer.
    a.to(AgentActionState::thinking);
    AgentGazeTracker::updatePointer(centre + QPointF(-200, 0));
    EXPECT_EQ(a.look().yaw, 0);

    // Following switched off brings the eyes back to the centre and stops listening.
    a.to(AgentActionState::idle);
    // 160 pixels would make 40 degrees, which is held to the limit.
    AgentGazeTracker::updatePointer(centre + QPointF(-160, 0));
    EXPECT_DOUBLE_EQ(a.look().yaw, -tovik::reactive_revev::kMaxLookDegrees);
    auto in = a.widget->inputs();
    in.followPointer = false;
    a.widget->setInputs(in);
    EXPECT_EQ(a.look().yaw, 0);
    AgentGazeTracker::updatePointer(centre + QPointF(300, 0));
    EXPECT_EQ(a.look().yaw, 0);

    // Another avatar's registration is untouched by this one's removal.
    Avatar b({.size = 72, .followPointer = true});
    b.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b.widget.get()));
    a.widget.reset();
    AgentGazeTracker::updatePointer(b.widget->mapToGlobal(QPointF(36, 36)) + QPointF(0, 320));
    EXPECT_DOUBLE_EQ(b.look().pitch, -tovik::reactive_revev::kMaxLookDegrees);
    AgentGazeTracker::resetPointer();
}
