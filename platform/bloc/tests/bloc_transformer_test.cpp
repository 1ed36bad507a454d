/*
 * Drives a bloc whose handler stops halfway at a gate, so that a test decides when a run ends and
 * sees what each transformer does with events added meanwhile. JobBloc leaves two traces:
 * `started` lists the runs that began, and the emitted states show how starts and ends interleave.
 * The tests let the event loop run between adding, opening and checking, since a step taken too
 * early would not show what the one before it caused.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/async/stream_controller.h"
#include "platform/bloc/bloc.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

namespace bloc_transformer_test {

using namespace tovik;
using namespace tovik::test;

namespace {

struct Job {
    int id;
};

// Each run announces its start, waits until the test opens its gate, then announces its end.
class JobBloc : public Bloc<Job, QString> {
  public:
    QList<int> started;

    explicit JobBloc(EventTransformer transformer) : Bloc(QStringLiteral("idle")) {
        on<Job>(
            [this](const Job& job, Emitter<QString>& emitter) -> QCoro::Task<void> {
                started << job.id;
                emitter(QStringLiteral("start %1").arg(job.id));
                auto gate = _gates[job.id].stream().first();
                co_await gate;
                emitter(QStringLiteral("end %1").arg(job.id));
            },
            transformer);
    }

    void open(int id) { _gates[id].add(0); }

  private:
    // Indexing makes a gate on first use, by the run or by open(). A map's nodes stay in place, so
    // a new gate never moves one that a run is waiting on.
    std::map<int, StreamController<int>> _gates;
};

}  // namespace

TEST(BlocTransformer, EachTransformerTakesEventsThatComeWhileARunIsGoing) {
    struct Case {
        const char* name;
        EventTransformer transformer;
        QList<int> startedBeforeOpening;  // after events 1 and 2 were added
        QStringList states;               // after opening 1, then 2, then adding and opening 3
    } cases[] = {
        {"concurrent", concurrent(), {1, 2}, {"start 1", "start 2", "end 1", "end 2", "start 3", "end 3"}},
        {"sequential", sequential(), {1}, {"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}},
        {"droppable", droppable(), {1}, {"start 1", "end 1", "start 3", "end 3"}},
        {"restartable", restartable(), {1, 2}, {"start 1", "start 2", "end 2", "start 3", "end 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobBloc bloc(c.transformer);
        StateRecorder states(bloc);
        bloc.add(Job{1});
        bloc.add(Job{2});
        // A run emits its "start" before it stops, so until a gate opens the number of states
        // equals the number of runs: 2 for concurrent, 1 for droppable.
        ASSERT_TRUE(states.waitForCount(c.startedBeforeOpening.size()));
        // Gives a run that should not have started the time to show itself.
        settle();
        EXPECT_EQ(bloc.started, c.startedBeforeOpening);
        bloc.open(1);
        settle();
        // For droppable no run 2 exists, so this gate opens for nobody.
        bloc.open(2);
        settle();
        bloc.add(Job{3});
        ASSERT_TRUE(spinUntil([&] { return bloc.started.contains(3); }));
        bloc.open(3);
        ASSERT_TRUE(states.waitFor([](const QString& s) { return s == "end 3"; }));
        EXPECT_EQ(QStringList(states.values()), c.states);
    }
}

TEST(BlocTransformer, SequentialKeepsTheOrderOfManyQuickEvents) {
    struct Add {
        int value;
    };
    class Log : public Bloc<Add, QList<int>> {
      public:
        Log() : Bloc({}) {
            // Builds on the state found when the event is handled, so a lost or swapped event
            // shows in the final list.
            on<Add>([this](const Add& a,
                           Emitter<QList<int>>& emitter) { emitter(state() + QList<int>{a.value}); },
                    sequential());
        }
    } bloc;
    QList<int> expected;
    for (int i = 0; i < 200; ++i) {
        bloc.add(Add{i});
        expected << i;
    }
    ASSERT_TRUE(tovik::test::waitForState(bloc, [](const QList<int>& s) { return s.size() == 200; }));
    EXPECT_EQ(bloc.state(), expected);
}

TEST(BlocTransformer, CloseDropsWaitingEventsAndRefusesTheRunningOnesEmits) {
    JobBloc bloc(sequential());
    StateRecorder states(bloc);
    bloc.add(Job{1});
    bloc.add(Job{2});
    ASSERT_TRUE(states.waitForCount(1));
    tovik::test::runSync(bloc.close());
    // Opened only after the close: if run 1 goes on to "end 1", it emits on a closed bloc.
    bloc.open(1);
    ASSERT_TRUE(states.waitForDone());
    settle();
    EXPECT_EQ(bloc.started, QList<int>({1}));
    EXPECT_EQ(QStringList(states.values()), QStringList({"start 1"}));
}

}  // namespace bloc_transformer_test
