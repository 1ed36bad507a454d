/*
 * Exercises the ways a coroutine can read a stream: the QCORO_FOREACH loop over values(),
 * collect(), first() and StreamIterator. Most tests fill a StreamController up front and let
 * runSync wait for the task, so queued values arrive during that wait. What the controller reports
 * afterwards shows whether ending the read also gave up the subscription.
 */
#include <gtest/gtest.h>

#include "platform/async/error_text.h"
#include "platform/async/stream_controller.h"
#include "platform/async/stream_iterator.h"
#include "testing/helpers/event_loop.h"

using namespace tovik;
using tovik::test::runSync;
using tovik::test::settle;

namespace {

// Returns the values it saw, not their sum. A value equal to stopAt is stored before the break, so
// 1..5 with stopAt 2 gives {1, 2}. The stream is taken by value so that the coroutine keeps it
// across its suspensions.
QCoro::Task<QList<int>> sumLoop(Stream<int> s, int stopAt = -1) {
    QList<int> seen;
    QCORO_FOREACH(int v, s.values()) {
        seen << v;
        if (v == stopAt) break;
    }
    co_return seen;
}

}  // namespace

TEST(StreamCoroutine, ForCoAwaitEndsOnDoneAndRethrowsErrors) {
    EXPECT_EQ(runSync(sumLoop(Stream<int>::fromIterable({1, 2, 3}))), QList<int>({1, 2, 3}));

    StreamController<int> c;
    c.add(1);
    c.addError(std::make_exception_ptr(std::runtime_error("broken")));
    // Queued behind the error, so the loop has already thrown when this value's turn would come.
    c.add(2);
    try {
        runSync(sumLoop(c.stream()));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "broken");
    }
    EXPECT_FALSE(c.hasListener()) << "the error ended the iteration";
}

TEST(StreamCoroutine, LeavingTheLoopEarlyCancels) {
    int cancels = 0;
    StreamController<int> c({}, [&] { ++cancels; });
    for (int i = 1; i <= 5; ++i) c.add(i);
    EXPECT_EQ(runSync(sumLoop(c.stream(), 2)), QList<int>({1, 2}));
    EXPECT_EQ(cancels, 1);
}

TEST(StreamCoroutine, ValuesArrivingOverTimeAreAwaited) {
    StreamController<int> c;
    auto task = c.stream().collect();
    c.add(1);
    settle();
    c.add(2);
    c.close();
    EXPECT_EQ(runSync(std::move(task)), QList<int>({1, 2}));
}

TEST(StreamCoroutine, FirstTakesOneValueAndCancels) {
    int cancels = 0;
    StreamController<int> c({}, [&] { ++cancels; });
    c.add(4);
    c.add(5);
    EXPECT_EQ(runSync(c.stream().first()), 4);
    EXPECT_EQ(cancels, 1);
    try {
        runSync(Stream<int>::empty().first());
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "No element");
    }
}

TEST(StreamCoroutine, IteratorNextAndBufferingWhileNobodyWaits) {
    StreamController<int> c;
    for (int i = 1; i <= 3; ++i) c.add(i);
    c.close();
    StreamIterator<int> it(c.stream());
    EXPECT_EQ(runSync(it.next()), std::optional<int>(1));
    settle();  // the rest arrives while nobody waits: kept, subscription paused
    EXPECT_TRUE(c.isPaused());
    EXPECT_EQ(runSync(it.next()), std::optional<int>(2));
    EXPECT_EQ(runSync(it.next()), std::optional<int>(3));
    EXPECT_EQ(runSync(it.next()), std::nullopt);
    // Asking again after the end repeats nullopt; it neither waits nor throws.
    EXPECT_EQ(runSync(it.next()), std::nullopt);
}

TEST(StreamCoroutine, CancelWakesAWaitingMoveNextWithFalse) {
    StreamController<int> c;
    StreamIterator<int> it(c.stream());
    // The iterator is passed as a parameter and not captured: the closure is a temporary that dies
    // with this statement, while the coroutine goes on using its parameters.
    auto task = [](StreamIterator<int>& it) -> QCoro::Task<bool> { co_return co_await it.moveNext(); }(it);
    settle();
    EXPECT_THROW(it.moveNext(), std::logic_error);  // one waiter at a time
    it.cancel();
    EXPECT_FALSE(runSync(std::move(task)));
    EXPECT_FALSE(c.hasListener());
}

TEST(StreamCoroutine, RunSyncReportsTheDeadline) {
    {
        StreamController<int> never;
        EXPECT_THROW(runSync(never.stream().first(), std::chrono::milliseconds(50)), std::runtime_error);
    }
    settle();  // the controller's end closed the stream, so the abandoned task finishes and frees
}
