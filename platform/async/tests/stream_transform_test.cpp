/*
 * Checks the operators that derive one stream from another: map, where, expand, take and
 * asyncExpand. A Recorder listens at the lower end while a controller or a fixed stream feeds the
 * upper end, so events travel down and a cancel travels back up. Counters in the controllers'
 * cancel callbacks show whether that cancel reached the source.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/async/stream_controller.h"
#include "platform/async/tests/stream_recorder.h"
#include "testing/helpers/event_loop.h"

using namespace tovik;
using namespace tovik::test;

namespace {

// A source that shows errors in the middle, and a transformer's cancel reaching back up.
struct Source {
    int cancels = 0;
    // The callback captures this, so a Source has to stay where it was built.
    StreamController<int> c{{}, [this] { ++cancels; }};
    Source(std::initializer_list<int> values, bool withError = true) {
        bool first = true;
        for (int v : values) {
            c.add(v);
            // The error goes in right after the first value: {1, 2, 3} queues 1, error, 2, 3 and
            // then the close.
            if (first && withError) c.addError(boom());
            first = false;
        }
        c.close();
    }
};

}  // namespace

// Errors pass through the operators untouched and do not count as values: take(2) yields 1, the
// error and 2. With take(0) the result is done alone, yet the source must still count one cancel.
TEST(StreamTransform, TableOfSimpleTransformers) {
    struct Case {
        const char* name;
        std::function<Stream<int>(Stream<int>)> transform;
        QStringList expected;
    } cases[] = {
        {"map",
         [](Stream<int> s) { return s.map([](int v) { return v * 10; }); },
         {"10", "error: boom", "20", "30", "done"}},
        {"map throwing",
         [](Stream<int> s) {
             // A throwing function costs only its own value: 2 is replaced by an error event and 3
             // still comes through.
             return s.map([](int v) {
                 if (v == 2) throw std::runtime_error("two");
                 return v;
             });
         },
         {"1", "error: boom", "error: two", "3", "done"}},
        {"where",
         [](Stream<int> s) { return s.where([](int v) { return v != 2; }); },
         {"1", "error: boom", "3", "done"}},
        {"expand",
         [](Stream<int> s) { return s.expand([](int v) { return QList<int>(v, v); }); },
         {"1", "error: boom", "2", "2", "3", "3", "3", "done"}},
        {"take", [](Stream<int> s) { return s.take(2); }, {"1", "error: boom", "2", "done"}},
        {"take 0", [](Stream<int> s) { return s.take(0); }, {"done"}},
        {"chain",
         [](Stream<int> s) {
             // 1, 2, 3 become 2, 3, 4, of which 2 and 4 are even. take(1) finishes at the 2, made
             // from the first value, so the source's error behind it is never seen.
             return s.map([](int v) { return v + 1; }).where([](int v) { return v % 2 == 0; }).take(1);
         },
         {"2", "done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since a single-subscription stream accepts one listener in its
        // life.
        Source src({1, 2, 3});
        Recorder<int> r(c.transform(src.c.stream()));
        ASSERT_TRUE(spinUntil([&] { return r.isDone(); }));
        EXPECT_EQ(r.events, c.expected);
        EXPECT_EQ(src.cancels, 1);  // the source lost its listener, by done or by take's cancel
    }
}

TEST(StreamTransform, MapChangesTheValueType) {
    auto s = Stream<int>::fromIterable({1, 2}).map([](int v) { return QString::number(v) + "!"; });
    Recorder<QString> r(s);
    ASSERT_TRUE(spinUntil([&] { return r.isDone(); }));
    EXPECT_EQ(r.events, QStringList({"1!", "2!", "done"}));
}

TEST(StreamTransform, CancelDownstreamCancelsUpstreamAndStopsQueuedEvents) {
    int cancels = 0;
    StreamController<int> c({}, [&] { ++cancels; });
    Recorder<int> r(c.stream().map([](int v) { return v; }).where([](int) { return true; }));
    c.add(1);
    c.add(2);
    // Cancelled before the event loop has run, so 1 and 2 are still queued at the source and must
    // be dropped there or on the way down.
    r.sub.cancel();
    settle();
    EXPECT_TRUE(r.events.isEmpty());
    EXPECT_EQ(cancels, 1);
}

TEST(StreamTransform, TransformedBroadcastGivesEachListenerItsOwnUpstream) {
    auto c = StreamController<int>::broadcast();
    auto doubled = c.stream().map([](int v) { return v * 2; });
    EXPECT_TRUE(doubled.isBroadcast());
    Recorder<int> a(doubled);
    c.add(1);
    settle();
    // Joins after 1 was delivered; its own upstream subscription begins with 2, hence only "4".
    Recorder<int> b(doubled);
    c.add(2);
    c.close();
    ASSERT_TRUE(spinUntil([&] { return a.isDone() && b.isDone(); }));
    EXPECT_EQ(a.events, QStringList({"2", "4", "done"}));
    EXPECT_EQ(b.events, QStringList({"4", "done"}));
}

TEST(StreamTransform, AsyncExpandRunsSubStreamsOneAfterTheOther) {
    StreamController<int> up;
    std::map<int, StreamController<int>> inner;  // one sub-stream per upstream value, fed by the test
    QList<int> called;
    Recorder<int> r(up.stream().asyncExpand([&](int v) {
        called << v;
        // The map creates the controller on first use, and its references stay valid as more are
        // added, so the test can feed the same one later through inner[v].
        return inner[v].stream();
    }));
    up.add(1);
    up.add(2);
    up.addError(boom("upstream"));
    up.add(3);
    up.close();
    ASSERT_TRUE(spinUntil([&] { return called.size() == 1; }));
    settle();
    EXPECT_EQ(called, QList<int>({1})) << "the next value waits for the current sub-stream";
    inner[1].add(10);
    // An error inside a sub-stream does not end it: 11 still follows.
    inner[1].addError(boom("inner"));
    inner[1].add(11);
    inner[1].close();
    ASSERT_TRUE(spinUntil([&] { return called.size() == 2; }));
    inner[2].add(20);
    inner[2].close();
    ASSERT_TRUE(spinUntil([&] { return called.size() == 3; }));
    settle();
    EXPECT_FALSE(r.isDone()) << "done waits for the last sub-stream";
    inner[3].close();
    ASSERT_TRUE(spinUntil([&] { return r.isDone(); }));
    // The upstream error was added between 2 and 3, so it keeps that place and appears after 20,
    // once the second sub-stream has closed. The third closes empty and contributes nothing.
    EXPECT_EQ(r.events, QStringList({"10", "error: inner", "11", "20", "error: upstream", "done"}));
}

TEST(StreamTransform, AsyncExpandCancelReachesTheSubStreamAndTheUpstream) {
    int upCancels = 0, innerCancels = 0;
    StreamController<int> up({}, [&] { ++upCancels; });
    StreamController<int> inner({}, [&] { ++innerCancels; });
    Recorder<int> r(up.stream().asyncExpand([&](int) { return inner.stream(); }));
    up.add(1);
    // Cancelling before this point would leave no sub-stream subscription to cancel, and
    // innerCancels could not show anything.
    ASSERT_TRUE(spinUntil([&] { return inner.hasListener(); }));
    inner.add(5);
    ASSERT_TRUE(spinUntil([&] { return r.events.size() == 1; }));
    r.sub.cancel();
    inner.add(6);
    settle();
    EXPECT_EQ(r.events, QStringList({"5"}));
    EXPECT_EQ(upCancels, 1);
    EXPECT_EQ(innerCancels, 1);
}

TEST(StreamTransform, AsyncExpandPassesOnAFunctionThatThrows) {
    // The throw for 2 becomes an error event in that value's place, and expansion goes on with 3.
    auto s = Stream<int>::fromIterable({1, 2, 3}).asyncExpand([](int v) {
        if (v == 2) throw std::runtime_error("no stream");
        return Stream<int>::fromIterable({v, v});
    });
    Recorder<int> r(s);
    ASSERT_TRUE(spinUntil([&] { return r.isDone(); }));
    EXPECT_EQ(r.events, QStringList({"1", "1", "error: no stream", "3", "3", "done"}));
}
