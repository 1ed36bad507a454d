/*
 * Exercises Bloc with small blocs whose states are easy to work out by hand. Events go in through
 * add(), the event loop runs the handlers, and the tests compare the recorded states or observer
 * calls with the exact expected list. The observer tests swap the process-wide observer for a
 * recording one and put the old one back afterwards.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/async/stream_controller.h"
#include "platform/bloc/bloc.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

namespace bloc_test {

using namespace tovik;
using namespace tovik::test;

namespace {

struct Inc {
    int by = 1;
};
struct Set {
    int value;
};
struct Fail {};
struct Feed {
    Stream<int> values;
};
using CounterEvent = std::variant<Inc, Set, Fail, Feed>;

// Covers the handler forms the tests need: a plain function, a coroutine that finishes at once,
// one that throws and one that waits on a stream.
class CounterBloc : public Bloc<CounterEvent, int> {
  public:
    std::optional<Emitter<int>> kept;  // an emitter held past its handler

    CounterBloc() : Bloc(0) {
        on<Inc>([this](const Inc& e, Emitter<int>& emitter) { emitter(state() + e.by); });
        on<Set>([this](const Set& e, Emitter<int>& emitter) -> QCoro::Task<void> {
            // The copy shares its run with the handler's emitter, so it becomes done when this
            // handler finishes.
            kept = emitter;
            emitter(e.value);
            co_return;
        });
        on<Fail>([](const Fail&, Emitter<int>&) -> QCoro::Task<void> {
            throw std::runtime_error("handler failed");
            // Never reached, but it makes the lambda a coroutine, so the exception is stored in
            // the task instead of escaping from the call itself.
            co_return;
        });
        on<Feed>([](const Feed& e, Emitter<int>& emitter) -> QCoro::Task<void> {
            // Suspends here until the stream ends or the emitter is done, which gives the close
            // and destroy tests a handler that is still running.
            co_await emitter.forEach(e.values, [](int v) { return v * 100; });
        });
    }
};

// Records what the observer is told.
struct RecordingObserver : BlocObserver {
    QStringList calls;
    void onCreate(const StateHolderBase& h) override { calls << "create " + h.typeName(); }
    void onEvent(const StateHolderBase&, const ObservedValue& e) override {
        // The number is the event's place in the variant: Inc 0, Set 1, Fail 2, Feed 3. It is -1
        // when the value was not shown as a CounterEvent.
        calls
            << QStringLiteral("event %1").arg(e.as<CounterEvent>() ? int(e.as<CounterEvent>()->index()) : -1);
    }
    void onChange(const StateHolderBase&, const ObservedValue& c) override {
        if (auto* change = c.as<Change<int>>())
            calls << QStringLiteral("change %1->%2").arg(change->currentState).arg(change->nextState);
    }
    void onTransition(const StateHolderBase&, const ObservedValue& t) override {
        if (auto* tr = t.as<Transition<CounterEvent, int>>())
            calls << QStringLiteral("transition %1->%2").arg(tr->currentState).arg(tr->nextState);
    }
    void onError(const StateHolderBase& h, const std::exception_ptr& e) override {
        calls << "error " + h.typeName() + ": " + describeError(e);
    }
    void onClose(const StateHolderBase& h) override { calls << "close " + h.typeName(); }
};

// The observer is shared by the whole process, so the old one is saved before the constructor body
// replaces it and restored in the destructor; otherwise later tests would report to this recorder.
struct ObserverFixture : ::testing::Test {
    std::shared_ptr<BlocObserver> previous = blocObserver();
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    ObserverFixture() { setBlocObserver(observer); }
    ~ObserverFixture() override { setBlocObserver(previous); }
};

using BlocObserved = ObserverFixture;

}  // namespace

// The states run 0, 1, 1, 1, 3, 0, 0 through the six events; dropping the repeats leaves 1, 3, 0.
TEST(Bloc, HandlersRunFromTheEventLoopAndEqualStatesAreNotEmitted) {
    CounterBloc bloc;
    StateRecorder<int> states(bloc.stream());
    bloc.add(Inc{});
    EXPECT_EQ(bloc.state(), 0) << "no handler runs inside add()";
    bloc.add(Inc{0});  // same state: not announced
    bloc.add(Set{1});  // same again
    bloc.add(Inc{2});
    bloc.add(Set{0});
    bloc.add(Set{0});
    ASSERT_TRUE(states.waitForCount(3));
    // Three states have arrived by now; running the loop further gives an unwanted fourth the
    // chance to show up before the exact comparison.
    settle();
    EXPECT_EQ(states.values(), QList<int>({1, 3, 0}));
    EXPECT_EQ(bloc.state(), 0);
}

TEST(Bloc, EmitAfterTheHandlerFinishedIsRefused) {
    CounterBloc bloc;
    StateRecorder<int> states(bloc.stream());
    bloc.add(Set{5});
    ASSERT_TRUE(states.waitForCount(1));
    ASSERT_TRUE(bloc.kept.has_value());
    EXPECT_TRUE(bloc.kept->isDone());
    (*bloc.kept)(6);  // warns, changes nothing
    settle();
    EXPECT_EQ(bloc.state(), 5);
    EXPECT_EQ(states.values(), QList<int>({5}));
}

TEST(Bloc, CloseEndsTheStreamAndLaterEventsAreReported) {
    CounterBloc bloc;
    StateRecorder<int> states(bloc.stream());
    bloc.add(Inc{});
    ASSERT_TRUE(states.waitForCount(1));
    bloc.add(Inc{});  // not yet started when close comes: dropped
    runSync(bloc.close());
    EXPECT_TRUE(bloc.isClosed());
    ASSERT_TRUE(states.waitForDone());
    // Refused because the bloc is closed, so the state stays at 1 from the first Inc.
    bloc.add(Inc{});
    settle();
    EXPECT_EQ(states.values(), QList<int>({1}));
    EXPECT_EQ(bloc.state(), 1);
    runSync(bloc.close());  // a second close does nothing
}

TEST(Bloc, ForEachEmitsPerValueAndStopsWhenTheBlocCloses) {
    CounterBloc bloc;
    StateRecorder<int> states(bloc.stream());
    StreamController<int> feed;
    bloc.add(Feed{feed.stream()});
    // The handler subscribes only once the loop has run it. Without this wait, the later check
    // that the listener is gone could pass without there ever having been one.
    ASSERT_TRUE(spinUntil([&] { return feed.hasListener(); }));
    feed.add(1);
    feed.add(2);
    ASSERT_TRUE(states.waitForCount(2));
    runSync(bloc.close());
    // Cancelling the emitter runs the hook that onEach registered, and that hook cancels the
    // subscription directly.
    EXPECT_FALSE(feed.hasListener()) << "closing cancels the handler's subscription";
    feed.add(3);
    ASSERT_TRUE(states.waitForDone());
    EXPECT_EQ(states.values(), QList<int>({100, 200}));
}

TEST(Bloc, DestroyingTheBlocWhileAHandlerWaitsIsSafe) {
    StreamController<int> feed;
    {
        CounterBloc bloc;
        bloc.add(Feed{feed.stream()});
        ASSERT_TRUE(spinUntil([&] { return feed.hasListener(); }));
    }
    EXPECT_FALSE(feed.hasListener());
    feed.add(1);
    // Cancelling leaves the waiting coroutine to be resumed by a microtask, so the loop must run
    // here for that to happen after the bloc is gone.
    settle();
}

TEST_F(BlocObserved, ObserverSeesEventsTransitionsErrorsAndClose) {
    auto bloc = std::make_unique<CounterBloc>();
    bloc->add(Inc{});
    bloc->add(Fail{});
    // Six calls are due before close: the creation, two events, the transition, the change and the
    // error.
    ASSERT_TRUE(spinUntil([&] { return observer->calls.size() >= 6; }));
    EXPECT_EQ(bloc->state(), 1) << "the bloc carries on after a handler error";
    runSync(bloc->close());
    bloc->add(Inc{});
    // Both events come before the transition because add() reports them at once while handlers
    // wait for the loop. The add after close leaves an error but no event entry.
    EXPECT_EQ(observer->calls,
              QStringList({"create CounterBloc", "event 0", "event 2", "transition 0->1", "change 0->1",
                           "error CounterBloc: handler failed", "close CounterBloc",
                           "error CounterBloc: Cannot add new events after calling close"}));
}

TEST_F(BlocObserved, AnEventWithoutHandlerIsReported) {
    struct Other {};
    class Partial : public Bloc<std::variant<Inc, Other>, int> {
      public:
        Partial() : Bloc(0) {
            on<Inc>([this](const Inc&, Emitter<int>& emitter) { emitter(state() + 1); });
        }
    } bloc;
    bloc.add(Other{});
    // No loop has run yet, so both calls were made inside add(): the creation, which precedes a
    // holder's first report, and the error. The refused event has no entry of its own.
    ASSERT_EQ(observer->calls.size(), 2);
    EXPECT_EQ(observer->calls.last(),
              "error Partial: add(Other) was called without a registered event handler.");
}

namespace {

// Events as a class hierarchy, with a handler for the base catching all.
struct Shape {
    // The virtual destructor makes Shape polymorphic, so an event's real class can be found at run
    // time through a Shape reference.
    virtual ~Shape() = default;
};
struct Circle : Shape {};
struct Square : Shape {};

class ShapeBloc : public Bloc<Shape, QStringList> {
  public:
    ShapeBloc() : Bloc({}) {
        on<Circle>([this](const Circle&, Emitter<QStringList>& emitter) {
            emitter(state() + QStringList{"circle"});
        });
        on<Shape>(
            [this](const Shape&, Emitter<QStringList>& emitter) { emitter(state() + QStringList{"shape"}); });
    }
};

}  // namespace

// Circle runs both handlers in the order they were registered and Square just the Shape one, which
// makes three states. Each handler appends to the state the one before it left.
TEST(Bloc, PolymorphicEventsReachEveryMatchingHandler) {
    ShapeBloc bloc;
    StateRecorder<QStringList> states(bloc.stream());
    bloc.add(Circle{});
    bloc.add(Square{});
    ASSERT_TRUE(states.waitForCount(3));
    EXPECT_EQ(bloc.state(), QStringList({"circle", "shape", "shape"}));
}

// The second on<Inc> throws inside the constructor, so building the temporary is the whole test.
// Handlers for a base and its derived class, as in ShapeBloc, are not duplicates.
TEST(Bloc, RegisteringTwoHandlersForOneTypeThrows) {
    struct Twice : Bloc<Inc, int> {
        Twice() : Bloc(0) {
            on<Inc>([](const Inc&, Emitter<int>&) {});
            on<Inc>([](const Inc&, Emitter<int>&) {});
        }
    };
    EXPECT_THROW(Twice{}, std::logic_error);
}

}  // namespace bloc_test
