/*
 * Checks what a cubit tells its listeners and its observer: which emits become states, what
 * happens to an emit after close, and where errors go. LogCapture replaces Qt's message handler
 * while it lives, so the default observer's output can be compared as text. The handler and the
 * bloc observer are both shared by the whole process, so each is put back after use.
 */
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "platform/bloc/cubit.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

namespace cubit_observer_test {

using namespace tovik;
using namespace tovik::test;

namespace {

struct Profile {
    QString name;
    bool loading = false;
    // Compares both fields, so a change of either one alone makes a new state.
    bool operator==(const Profile&) const = default;
};

class ProfileCubit : public Cubit<Profile> {
  public:
    ProfileCubit() : Cubit(Profile{}) {}
    void set(Profile p) { emitState(std::move(p)); }
    void fail() { addError(std::make_exception_ptr(std::runtime_error("profile unavailable"))); }
};

// Captures messages per logging category.
struct LogCapture {
    // Static because a Qt message handler is a plain function pointer, whose lambda can capture
    // nothing. Hence one capture at a time.
    static inline QStringList* lines = nullptr;
    QStringList captured;
    QtMessageHandler previous;
    LogCapture() {
        lines = &captured;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx,
                                             const QString& msg) {
            if (lines)
                *lines << QStringLiteral("%1|%2|%3").arg(int(type)).arg(QString::fromUtf8(ctx.category), msg);
        });
    }
    ~LogCapture() {
        // The handler goes first, then the pointer it reads.
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
};

}  // namespace

TEST(Cubit, AnnouncesOnlyStatesThatDiffer) {
    ProfileCubit cubit;
    // The six emits alternate between a repeat and a change, which leaves three. The last equals
    // the second but not the current "Ada", and only the current state counts.
    const auto states = collectStates(cubit, 3, [&] {
        cubit.set(Profile{});  // equal to the initial state
        cubit.set(Profile{"", true});
        cubit.set(Profile{"", true});
        cubit.set(Profile{"Ada", false});
        cubit.set(Profile{"Ada", false});
        cubit.set(Profile{"", true});
    });
    EXPECT_EQ(states, QList<Profile>({{"", true}, {"Ada", false}, {"", true}}));
    EXPECT_TRUE(waitForState(cubit, [](const Profile& p) { return p.loading; }));
}

TEST(Cubit, CloseEndsTheStreamAndAnEmitAfterItIsReported) {
    LogCapture log;
    ProfileCubit cubit;
    tovik::test::StateRecorder states(cubit);
    cubit.set(Profile{"Ada"});
    tovik::test::runSync(cubit.close());
    cubit.set(Profile{"Bob"});
    ASSERT_TRUE(states.waitForDone());
    EXPECT_EQ(states.values(), QList<Profile>({{"Ada"}}));
    EXPECT_EQ(cubit.state().name, "Ada");
    EXPECT_TRUE(
        log.captured.contains(QStringLiteral("%1|BlocObserver|BLOC ERROR in ProfileCubit: Cannot emit new "
                                             "states after calling close")
                                  .arg(int(QtDebugMsg))))
        << log.captured.join('\n').toStdString();
}

TEST(BlocObserver, DefaultObserverLogsErrorsUnderItsCategory) {
    LogCapture log;
    ProfileCubit cubit;
    cubit.fail();
    settle();
    // Compares the whole list, so any other message logged meanwhile fails the test.
    EXPECT_EQ(log.captured,
              QStringList({QStringLiteral("%1|BlocObserver|BLOC ERROR in ProfileCubit: profile unavailable")
                               .arg(int(QtDebugMsg))}));

    // A replaced observer takes over; null silences.
    struct Counting : BlocObserver {
        int creates = 0, errors = 0, changes = 0;
        void onCreate(const StateHolderBase&) override { ++creates; }
        void onChange(const StateHolderBase&, const ObservedValue& c) override {
            if (c.as<Change<Profile>>()) ++changes;
        }
        void onError(const StateHolderBase&, const std::exception_ptr&) override { ++errors; }
    };
    // Kept so that later tests in the process get the same observer back.
    auto previous = blocObserver();
    auto counting = std::make_shared<Counting>();
    setBlocObserver(counting);
    {
        ProfileCubit other;
        settle();  // onCreate comes from the event loop
        other.set(Profile{"x"});
        other.fail();
        // The second fail() now reaches nobody: `errors` stays at 1 and the log keeps its single
        // line from the first cubit.
        setBlocObserver(nullptr);
        other.fail();
    }
    setBlocObserver(previous);
    EXPECT_EQ(counting->creates, 1);
    EXPECT_EQ(counting->changes, 1);
    EXPECT_EQ(counting->errors, 1);
    EXPECT_EQ(log.captured.size(), 1);
}

}  // namespace cubit_observer_test
