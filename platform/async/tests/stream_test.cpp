/*
 * Pins down how Stream and StreamController deliver: events are queued by the controller and reach
 * listeners later, in order, until the subscription ends. The usual shape is to queue events, let
 * the event loop run with settle() or spinUntil(), and compare what was recorded.
 * Single-subscription, broadcast and fixed streams differ in who may listen and in what a late
 * listener still gets.
 */
#include <gtest/gtest.h>

#include "platform/async/stream_controller.h"
#include "platform/async/tests/stream_recorder.h"
#include "testing/helpers/event_loop.h"

using namespace tovik;
using tovik::test::boom;
using tovik::test::Recorder;
using tovik::test::settle;
using tovik::test::spinUntil;

TEST(Stream, DeliversValuesErrorsAndDoneInOrderAfterAddReturns) {
    StreamController<int> c;
    c.add(1);  // before the listener: kept for it
    Recorder<int> r(c.stream());
    c.addError(boom());
    c.add(2);
    c.close();
    EXPECT_TRUE(r.events.isEmpty()) << "delivery must not happen inside add()";
    ASSERT_TRUE(spinUntil([&] { return r.isDone(); }));
    EXPECT_EQ(r.events, QStringList({"1", "error: boom", "2", "done"}));
    // Receiving done ends the subscription without a cancel() by the listener.
    EXPECT_FALSE(r.sub.isActive());
}

TEST(Stream, AddFromInsideAListenerComesAfterWhatWasAlreadyQueued) {
    StreamController<int> c;
    QList<int> got;
    c.stream().listen([&](int v) {
        got << v;
        // By now 2 is already in the queue, so 10 lines up behind it and the result is 1, 2, 10
        // rather than 1, 10, 2.
        if (v == 1) c.add(10);
    });
    c.add(1);
    c.add(2);
    ASSERT_TRUE(spinUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got, QList<int>({1, 2, 10}));
}

TEST(Stream, CancelledSubscriptionGetsNothingMoreEvenWhatWasQueued) {
    int cancels = 0;
    StreamController<int> c({}, [&] { ++cancels; });
    QList<int> got;
    // Declared ahead of listen() so that the callback can capture it; it is assigned in time
    // because delivery starts only after listen() has returned.
    StreamSubscription sub;
    sub = c.stream().listen([&](int v) {
        got << v;
        if (v == 2) sub.cancel();  // from inside its own delivery
    });
    for (int i = 1; i <= 5; ++i) c.add(i);
    settle();
    EXPECT_EQ(got, QList<int>({1, 2}));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(c.hasListener());
    c.add(6);  // dropped, no listener any more
    c.close();
    settle();
    EXPECT_EQ(got, QList<int>({1, 2}));

    // Cancelling discards a queued done as well as queued values, so the recorder stays empty.
    StreamController<int> d;
    Recorder<int> r(d.stream());
    d.add(1);
    d.close();
    r.sub.cancel();  // before anything was delivered
    settle();
    EXPECT_TRUE(r.events.isEmpty());
}

TEST(Stream, SingleSubscriptionTakesOneListenerInItsLife) {
    StreamController<int> c;
    auto sub = c.stream().listen([](int) {});
    EXPECT_THROW(c.stream().listen([](int) {}), std::logic_error);
    sub.cancel();
    // Cancelling does not free the stream for another listener.
    EXPECT_THROW(c.stream().listen([](int) {}), std::logic_error);
    // A transformed stream listens to its source, so the rule carries through.
    StreamController<int> d;
    auto mapped = d.stream().map([](int v) { return v; });
    mapped.listen([](int) {});
    EXPECT_THROW(mapped.listen([](int) {}), std::logic_error);
}

TEST(Stream, BroadcastLateListenerGetsOnlyLaterEvents) {
    int listens = 0, cancels = 0;
    auto c = StreamController<int>::broadcast([&] { ++listens; }, [&] { ++cancels; });
    ASSERT_TRUE(c.stream().isBroadcast());
    c.add(0);  // nobody listens: dropped
    Recorder<int> early(c.stream());
    c.add(1);
    // Delivers 1 while early is still the sole listener, so the later recorder starts at 2.
    settle();
    Recorder<int> late(c.stream());
    c.add(2);
    c.close();
    ASSERT_TRUE(spinUntil([&] { return early.isDone() && late.isDone(); }));
    EXPECT_EQ(early.events, QStringList({"1", "2", "done"}));
    EXPECT_EQ(late.events, QStringList({"2", "done"}));
    // The second recorder joined while the first was still listening, so the listen callback did
    // not run again.
    EXPECT_EQ(listens, 1);
    EXPECT_EQ(cancels, 1);  // once, when the last listener went
    EXPECT_FALSE(c.hasListener());

    // A listener that comes after the close is told done and nothing else.
    Recorder<int> afterClose(c.stream());
    ASSERT_TRUE(spinUntil([&] { return afterClose.isDone(); }));
    EXPECT_EQ(afterClose.events, QStringList({"done"}));
    EXPECT_THROW(c.add(3), std::logic_error);
}

TEST(Stream, PausedListenerGetsEventsInOrderAfterResume) {
    StreamController<int> c;
    Recorder<int> r(c.stream());
    c.add(1);
    settle();
    r.sub.pause();
    EXPECT_TRUE(c.isPaused());
    c.add(2);
    c.add(3);
    // The close is held back by the pause too, so done arrives after 2 and 3.
    c.close();
    settle();
    EXPECT_EQ(r.events, QStringList({"1"}));
    r.sub.resume();
    ASSERT_TRUE(spinUntil([&] { return r.isDone(); }));
    EXPECT_EQ(r.events, QStringList({"1", "2", "3", "done"}));
}

TEST(Stream, CancelOnErrorStopsAtTheFirstError) {
    StreamController<int> c;
    Recorder<int> r(c.stream(), /*cancelOnError=*/true);
    c.add(1);
    c.addError(boom());
    c.add(2);
    settle();
    // The error itself is still delivered before the subscription ends; the queued 2 is not, and
    // no done follows.
    EXPECT_EQ(r.events, QStringList({"1", "error: boom"}));
    EXPECT_FALSE(c.hasListener());
}

TEST(Stream, DestroyingTheLastControllerCopyClosesTheStream) {
    Stream<int> s;
    {
        StreamController<int> c;
        // Copies share one stream, so 7 added through the copy reaches the stream taken from c.
        // The stream closes once both are gone, and the value waits for the listener that comes
        // later.
        auto copy = c;
        s = c.stream();
        copy.add(7);
    }
    Recorder<int> r(s);
    ASSERT_TRUE(spinUntil([&] { return r.isDone(); }));
    EXPECT_EQ(r.events, QStringList({"7", "done"}));
}

TEST(Stream, FixedStreamsReplayToEachListener) {
    auto s = Stream<int>::fromIterable({1, 2});
    // Two recorders on the same s are allowed here, unlike on a controller's single-subscription
    // stream, and each gets the full sequence from the start.
    Recorder<int> a(s), b(s), e(Stream<int>::error(boom())), empty(Stream<int>::empty());
    ASSERT_TRUE(spinUntil([&] { return a.isDone() && b.isDone() && e.isDone() && empty.isDone(); }));
    EXPECT_EQ(a.events, QStringList({"1", "2", "done"}));
    EXPECT_EQ(b.events, a.events);
    EXPECT_EQ(e.events, QStringList({"error: boom", "done"}));
    EXPECT_EQ(empty.events, QStringList({"done"}));
}
