#include "core/initialise/app_initialiser.h"
#include "core/initialise/firebase_core_start.h"
#include "core/initialise/post_frame.h"
#include "core/network/deferred.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

using namespace tovik;
using namespace tovik::core;

namespace {

// Something that finishes after `ms` of event-loop time, logging its start and end.
AppInitialiser::Initialiser timed(QStringList& log, QString name, int ms, bool fail = false) {
    // The captures sit in the lambda object, not in the coroutine, so the returned Initialiser
    // must stay alive until its task ends. bootCriticalPath sees to that by keeping its steps and
    // its list in its own frame. `log` is held by reference and must outlive both.
    return [&log, name, ms, fail]() -> QCoro::Task<void> {
        log << name + " start";
        Deferred<bool> done;
        QTimer::singleShot(ms, [done] { done.resolve(true); });
        co_await done;
        log << name + " end";
        if (fail) throw std::runtime_error(name.toStdString() + " failed");
    };
}

struct CriticalPath : ::testing::Test {
    QStringList log;
    void setSteps(AppInitialiser::Initialiser storage) {
        AppInitialiser::setSteps({.startStorage = std::move(storage),
                                  .registerServices = [this] { log << "register services"; },
                                  .buildRouter = [this] { log << "router at /home"; }});
    }
    // The steps are one static for the whole process and capture this fixture, so they are cleared
    // before it is destroyed.
    void TearDown() override { AppInitialiser::setSteps({}); }
};

TEST_F(CriticalPath, StorageAndFirebaseSideBySideThenUserServicesRouter) {
    setSteps(timed(log, "storage", 60));
    // Firebase's layer that never answers: the safe start gives up after its 4 seconds.
    auto firebase = [this]() -> QCoro::Task<void> {
        log << "firebase start";
        // Built before the await: GCC 12 destroys an aggregate made inside a co_await expression twice.
        FirebaseCoreStart start{.hasApp = [] { return false; },
                                .initializeApp = []() -> QCoro::Task<void> {
                                    co_await Deferred<bool>();  // never settles
                                }};
        co_await startFirebaseCoreSafely(std::move(start));
        log << "firebase end";
    };
    QElapsedTimer clock;
    clock.start();
    test::runSync(AppInitialiser::bootCriticalPath([this] { log << "load user"; }, {firebase}));
    // The limit is 4000 ms; the bound leaves 10 ms for differences between the timer and this
    // clock.
    EXPECT_GE(clock.elapsed(), 3990);  // the cap was waited for, not skipped
    // Both "start" entries come before the first "end", which proves that the two ran side by
    // side. Storage ends after 60 ms but "load user" still waits for the Firebase limit.
    EXPECT_EQ(log, QStringList({"storage start", "firebase start", "storage end", "firebase end", "load user",
                                "register services", "router at /home"}));
}

TEST_F(CriticalPath, EmptyListWaitsForStorageAlone) {
    setSteps(timed(log, "storage", 10));
    test::runSync(AppInitialiser::bootCriticalPath([this] { log << "load user"; }, {}));
    EXPECT_EQ(log, QStringList({"storage start", "storage end", "load user", "register services",
                                "router at /home"}));
}

// In the first half storage succeeds at 5 ms and the other initialiser fails at 40 ms; the log
// then stops before "load user". In the second, storage fails at 30 ms, yet the error surfaces
// only after the other has ended at 60 ms.
TEST_F(CriticalPath, ALateFailureStillStopsTheRest) {
    setSteps(timed(log, "storage", 5));
    EXPECT_THROW(test::runSync(AppInitialiser::bootCriticalPath([this] { log << "load user"; },
                                                                {timed(log, "other", 40, true)})),
                 std::runtime_error);
    EXPECT_EQ(log, QStringList({"storage start", "other start", "storage end", "other end"}));

    log.clear();
    setSteps(timed(log, "storage", 30, true));
    EXPECT_THROW(test::runSync(AppInitialiser::bootCriticalPath({}, {timed(log, "other", 60)})),
                 std::runtime_error);
    EXPECT_EQ(log.last(), "other end");  // the failure waited for everyone
}

TEST(FirebaseCoreStart, DuplicateAppIsQuietOtherFailuresAreLoggedAndSwallowed) {
    int calls = 0;
    test::runSync(startFirebaseCoreSafely({.hasApp = [] { return true; },
                                           .initializeApp = [&]() -> QCoro::Task<void> {
                                               ++calls;
                                               co_return;
                                           }}));
    // hasApp answered true, so initializeApp was never called.
    EXPECT_EQ(calls, 0);
    for (const char* code : {"duplicate-app", "internal"}) {
        EXPECT_NO_THROW(
            test::runSync(startFirebaseCoreSafely({.hasApp = [] { return false; },
                                                   .initializeApp = [code]() -> QCoro::Task<void> {
                                                       throw FirebaseCoreError(code, "boom");
                                                       // Never reached, but it makes the lambda a
                                                       // coroutine: the throw above then lands in the task
                                                       // and not at the call.
                                                       co_return;
                                                   }})));
    }
}

// A window that logs its frames.
class FrameLog : public QWidget {
  public:
    explicit FrameLog(QStringList& log) : _log(log) { resize(200, 100); }

  protected:
    void paintEvent(QPaintEvent*) override { _log << "frame"; }

  private:
    QStringList& _log;
};

TEST(DeferredPostFrame, JobsRunOnlyAfterTheFirstFrame) {
    QStringList log;
    auto job = [&log](QString name) {
        return [&log, name]() -> QCoro::Task<void> {
            log << name;
            co_return;
        };
    };
    // Before any window: the jobs wait.
    AppInitialiser::runDeferredPostFrame(job("version and update check"));
    AppInitialiser::runDeferredPostFrame(job("video cache, app info, ip and user"));
    test::settle();
    // No window is shown yet, so no paint could have released the jobs.
    EXPECT_TRUE(log.isEmpty());
    FrameLog window(log);
    window.show();
    // Three entries are one frame and two jobs; mid(0, 3) below ignores any further repaint.
    ASSERT_TRUE(test::spinUntil([&] { return log.size() >= 3; }));
    EXPECT_EQ(log.mid(0, 3),
              QStringList({"frame", "version and update check", "video cache, app info, ip and user"}));

    // Later: after the next frame, which registering asks for.
    log.clear();
    AppInitialiser::runDeferredPostFrame(job("later"));
    // Registering only queues the job and requests a repaint, which needs the event loop to run.
    EXPECT_TRUE(log.isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return log.contains("later"); }));
    EXPECT_EQ(log.first(), "frame");
    // The flush took the whole queue, so nothing is left for another frame.
    EXPECT_EQ(PostFrame::pendingForTests(), 0);
}

}  // namespace
