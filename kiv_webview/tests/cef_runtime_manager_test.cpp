/*
 * Runs CefRuntimeManager against the fake native side and a manual clock, so time-outs pass
 * without real waiting. The helper starts one or more overlapping initializations and moves the
 * clock through their waits. Tests then judge the returned flag together with the recorded native
 * calls. Clearing the record before repeating a request shows whether the first outcome is
 * remembered, as a remembered one reaches the native side no more.
 */
#include "kiv_webview/tests/fake_native.h"

#include "kiv_webview/src/cef_runtime_manager.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::kiv_webview;
using namespace std::chrono_literals;
using tovik::kiv_webview::test::FakeNative;
using tovik::test::runSync;
using tovik::test::settle;

namespace {

bool start(FakeNative& fake, CefRuntimeManager& runtime, int callers = 1) {
    std::vector<QCoro::Task<bool>> tasks;
    // All callers start before the clock moves, so their initializations overlap.
    for (int i = 0; i < callers; ++i) tasks.push_back(runtime.ensureInitialized());
    settle();
    fake.advance(2500ms);
    fake.advance(5500ms);
    bool all = true;
    // runSync stands left of the && so that every task is finished, even after one has returned
    // false.
    for (auto& t : tasks) all = runSync(std::move(t)) && all;
    return all;
}

}  // namespace

TEST(CefRuntimeManagerTest, ConcurrentStartsShareOneProbeAndOneInit) {
    FakeNative fake;
    CefRuntimeManager runtime(fake.manager);
    EXPECT_TRUE(start(fake, runtime, 2));
    // Two callers yield one probe followed by one init, not two of each.
    EXPECT_EQ(fake.takeMethods(), (QStringList{"hasNativeKeySupport", "init"}));
    EXPECT_TRUE(runSync(runtime.ensureInitialized()));
    EXPECT_TRUE(fake.calls.isEmpty());

    // The wrapper remembers the browser id of the latest event, also for unknown browsers.
    fake.event("titleChanged", {{"browserId", 12}, {"title", "t"}});
    // An id sent as text does not count: the expected value below stays 12.
    fake.event("titleChanged", {{"browserId", "13"}, {"title", "t"}});
    EXPECT_EQ(runtime.lastEventBrowserId(), 12);
}

TEST(CefRuntimeManagerTest, ANullProbeOrATimeOutLeavesItUnavailableForGood) {
    struct Case {
        const char* name;
        std::function<QVariant(const QVariant&)> probe;
        bool available;
    };
    // A probe answering false still leaves the runtime available; only the null answer makes it
    // unavailable.
    const QList<Case> cases = {{"false", [](const QVariant&) { return QVariant(false); }, true},
                               {"null", [](const QVariant&) { return QVariant(); }, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeNative fake;
        fake.answers["hasNativeKeySupport"] = c.probe;
        CefRuntimeManager runtime(fake.manager);
        EXPECT_EQ(start(fake, runtime), c.available);
    }

    // A native side that never answers "init": the start gives up after its bound.
    FakeNative fake;
    // Replaces the table-driven handler: both calls are recorded, but only the probe gets a reply.
    fake.native.setMethodCallHandler([&](MethodCall call, MethodChannel::Reply reply) {
        fake.calls.append(call);
        if (call.method == "hasNativeKeySupport") reply(MethodResult::success(true));
    });
    CefRuntimeManager runtime(fake.manager);
    EXPECT_FALSE(start(fake, runtime));
    fake.calls.clear();
    // A second attempt fails without any native call, so the failed start is not retried.
    EXPECT_FALSE(runSync(runtime.ensureInitialized()));
    EXPECT_TRUE(fake.calls.isEmpty());
}

TEST(CefRuntimeManagerTest, CaptureTimingOutIsSwitchedOffForTheProcess) {
    FakeNative fake;
    CefRuntimeManager runtime(fake.manager);
    ASSERT_TRUE(start(fake, runtime));
    // A dropped reply would answer with an error; the native side keeps it and never answers.
    QList<MethodChannel::Reply> unanswered;
    // Installed after the start, which needs the normal answers.
    fake.native.setMethodCallHandler([&](MethodCall call, MethodChannel::Reply reply) {
        fake.calls.append(call);
        unanswered.append(reply);
    });
    auto task = runtime.captureNativeFramebufferBase64(7);
    settle();
    fake.advance(1600ms);
    EXPECT_FALSE(runSync(std::move(task)));
    fake.calls.clear();
    // The second capture returns false with no clock movement and no native call.
    EXPECT_FALSE(runSync(runtime.captureNativeFramebufferBase64(7)));
    EXPECT_EQ(fake.takeMethods(), QStringList());
}
