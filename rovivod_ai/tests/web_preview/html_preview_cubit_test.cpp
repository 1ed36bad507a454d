/*
 * Tests the preview's state holder without a real web view: load events are fed in by hand, and a
 * fake controller gives the answers each case sets. The holder asks its controller through
 * coroutines, so a case either runs the call to its end or spins the event loop until the state
 * has changed. Where the number of emitted states matters, a recorder collects them.
 */
#include "rovivod_ai/src/presentation/web_preview/html_preview_cubit.h"

#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <QCoroTimer>
#include <stdexcept>

using namespace tovik;
using namespace tovik::rovivod_ai::chat;
using Changes = HtmlPreviewState::Changes;

namespace {

// A web view stand-in: fixed answers, optionally late (after a timer) or failing.
class FakeController : public HtmlPreviewController {
  public:
    bool back = false;
    bool forward = false;
    QUrl url;
    bool fail = false;
    int delayMs = 0;
    // Raised only after the pause has passed, so a call that fails leaves its counter as it was.
    int backs = 0, forwards = 0, reloads = 0;
    QStringList loaded;

    // The answer is read after the pause, so a delayed call returns the value the field has by
    // then, not the one it had when asked.
    QCoro::Task<bool> canGoBack() override {
        co_await pause();
        co_return back;
    }
    QCoro::Task<bool> canGoForward() override {
        co_await pause();
        co_return forward;
    }
    QCoro::Task<void> goBack() override {
        co_await pause();
        ++backs;
    }
    QCoro::Task<void> goForward() override {
        co_await pause();
        ++forwards;
    }
    QCoro::Task<QUrl> currentUrl() override {
        co_await pause();
        co_return url;
    }
    QCoro::Task<void> loadDocument(QString html) override {
        co_await pause();
        loaded << html;
    }
    QCoro::Task<void> reloadPage() override {
        co_await pause();
        ++reloads;
    }

  private:
    // Every controller method awaits this first, so the delay and the failure apply to all of them
    // alike. The delay comes before the throw, and the exception reaches the caller when it awaits
    // the method's task.
    QCoro::Task<void> pause() {
        if (delayMs > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delayMs);
            co_await qCoro(timer).waitForTimeout();
        }
        if (fail) throw std::runtime_error("web view gone");
    }
};

// Builds an expected state from the defaults plus the given changes, so comparing whole states
// also catches a field that changed when it should not have.
HtmlPreviewState stateWith(const Changes& c) {
    return HtmlPreviewState{}.copyWith(c);
}

TEST(HtmlPreviewState, InitialStateCopyWithAndLayouts) {
    const HtmlPreviewState initial;
    EXPECT_TRUE(initial.isLoading);
    EXPECT_EQ(initial.loadProgress, 0);
    EXPECT_EQ(initial.pageTitle, "Web Page Preview");
    EXPECT_FALSE(initial.canGoBack || initial.canGoForward);
    EXPECT_EQ(initial.layout, HtmlPreviewLayout::web);
    const HtmlPreviewState changed =
        initial.copyWith({.loadProgress = 0.5, .layout = HtmlPreviewLayout::mobile});
    EXPECT_EQ(changed, stateWith({.loadProgress = 0.5, .layout = HtmlPreviewLayout::mobile}));
    EXPECT_EQ(changed.pageTitle, initial.pageTitle);
    EXPECT_NE(changed, initial);

    EXPECT_EQ(layoutInfo(HtmlPreviewLayout::web).label, "Web");
    EXPECT_FALSE(layoutInfo(HtmlPreviewLayout::web).frameWidth.has_value());
    EXPECT_EQ(layoutInfo(HtmlPreviewLayout::tablet).badge, QString::fromUtf8("Tablet \u00B7 768 px"));
    EXPECT_EQ(layoutInfo(HtmlPreviewLayout::mobile).tooltip, "Mobile layout");
    EXPECT_EQ(layoutInfo(HtmlPreviewLayout::mobile).borderWidth, 2.0);
    // Web takes all the width there is. The others take the smaller of their own width and the
    // available width less 24, never below zero: tablet at 700 gives 676, at 1200 its full 768,
    // and mobile at 10 gives 0 rather than -14.
    const struct {
        HtmlPreviewLayout layout;
        double available, width;
    } widths[] = {
        {HtmlPreviewLayout::web, 700, 700},     {HtmlPreviewLayout::tablet, 700, 676},
        {HtmlPreviewLayout::tablet, 1200, 768}, {HtmlPreviewLayout::mobile, 1200, 390},
        {HtmlPreviewLayout::mobile, 300, 276},  {HtmlPreviewLayout::mobile, 10, 0},
    };
    for (const auto& w : widths) EXPECT_EQ(frameWidthFor(w.layout, w.available), w.width) << w.available;
}

TEST(HtmlPreviewCubit, LoadEventsTitleAndLayout) {
    HtmlPreviewCubit cubit;
    cubit.onProgressChanged(40);
    EXPECT_EQ(cubit.state(), stateWith({.isLoading = true, .loadProgress = 0.4}));
    cubit.onProgressChanged(100);
    // Full progress ends the loading by itself, before any stop event.
    EXPECT_FALSE(cubit.state().isLoading);
    cubit.onProgressChanged(250);  // out of range reads as done, never above 1
    EXPECT_EQ(cubit.state().loadProgress, 1.0);
    cubit.onLoadStart();
    EXPECT_TRUE(cubit.state().isLoading);
    cubit.onLoadStop("   ");  // a page without a title keeps the default
    EXPECT_EQ(cubit.state(), stateWith({.isLoading = false, .loadProgress = 1.0}));
    cubit.onLoadStop("  Sales report \n");
    EXPECT_EQ(cubit.state().pageTitle, "Sales report");
    // A blank title keeps the last good one; it does not bring back the default.
    cubit.onTitleChanged(" ");
    EXPECT_EQ(cubit.state().pageTitle, "Sales report");
    cubit.onTitleChanged("Chart");
    EXPECT_EQ(cubit.state().pageTitle, "Chart");
    cubit.onLoadStart();
    cubit.onReceivedError();
    EXPECT_FALSE(cubit.state().isLoading);

    // Attached only now, so the load events above are not among the recorded states.
    test::StateRecorder<HtmlPreviewState> states(cubit);
    cubit.setLayout(HtmlPreviewLayout::tablet);
    cubit.setLayout(HtmlPreviewLayout::tablet);  // the one already chosen: no new state
    test::settle();
    ASSERT_EQ(states.values().size(), 1);
    EXPECT_EQ(states.values()[0].layout, HtmlPreviewLayout::tablet);
}

TEST(HtmlPreviewCubit, NavigationFlagsComeInPairsAndFailuresKeepThem) {
    HtmlPreviewCubit cubit;
    auto web = std::make_shared<FakeController>();
    web->back = true;
    cubit.setController(web);
    // Nothing here asks for a sync: handing over the controller starts one.
    ASSERT_TRUE(test::spinUntil([&] { return cubit.state().canGoBack; }));
    EXPECT_FALSE(cubit.state().canGoForward);

    web->fail = true;
    web->back = false;
    // The fake would now answer false, but the query throws first, so the flag keeps its old value
    // and the error does not reach the caller.
    test::runSync(cubit.syncNavigationState());
    EXPECT_TRUE(cubit.state().canGoBack);  // unchanged

    // Answers that arrive after the holder closed are dropped.
    web->fail = false;
    web->forward = true;
    web->delayMs = 30;
    // Deliberately not awaited, so that the holder closes while the answers are pending. Two
    // answers of 30 ms each take at most about 60 ms even in turn, so the 80 ms wait below
    // outlasts them.
    cubit.syncNavigationState();
    test::runSync(cubit.close());
    test::spinUntil([] { return false; }, std::chrono::milliseconds(80));
    EXPECT_FALSE(cubit.state().canGoForward);
}

TEST(HtmlPreviewCubit, BackWalksHistoryFirstThenLeaves) {
    int pops = 0;
    auto pop = [&] { ++pops; };
    {
        HtmlPreviewCubit cubit;  // no controller: the state's flag decides
        test::runSync(cubit.handleBack(pop));
        EXPECT_EQ(pops, 1);
    }
    HtmlPreviewCubit cubit;
    auto web = std::make_shared<FakeController>();
    web->back = true;
    cubit.setController(web);
    // With a controller its answer decides: the first call goes back in history and leaves pops at
    // 1, the second finds no history and leaves.
    test::runSync(cubit.handleBack(pop));
    EXPECT_EQ(web->backs, 1);
    EXPECT_EQ(pops, 1);
    web->back = false;
    test::runSync(cubit.handleBack(pop));
    EXPECT_EQ(web->backs, 1);
    EXPECT_EQ(pops, 2);
    web->fail = true;  // a web view that cannot answer counts as no history
    EXPECT_FALSE(test::runSync(cubit.goBackInHistory()));

    web->fail = false;
    web->forward = true;
    test::runSync(cubit.goForward());
    test::runSync(cubit.goBack());  // cannot go back: nothing happens
    EXPECT_EQ(web->forwards, 1);
    EXPECT_EQ(web->backs, 1);
}

TEST(HtmlPreviewCubit, ReloadLoadsTheReplyAgainOnItsOwnPage) {
    {
        HtmlPreviewCubit cubit;
        test::StateRecorder<HtmlPreviewState> states(cubit);
        test::runSync(cubit.reload("<p>doc</p>"));
        test::settle();
        // Without a controller no web view will report the end of the load, so the reload emits
        // both the start and the finish itself.
        ASSERT_EQ(states.values().size(), 2);
        EXPECT_EQ(states.values()[0], stateWith({.isLoading = true, .loadProgress = 0.1}));
        EXPECT_EQ(states.values()[1], stateWith({.isLoading = false, .loadProgress = 1.0}));
    }
    // On the reply's own page a reload loads the document again; anywhere else it reloads the page
    // that is showing. The empty address counts as the reply's own.
    const struct {
        const char* url;
        bool internal;
    } urls[] = {
        {"", true},
        {"about:blank", true},
        {" ABOUT:BLANK ", true},
        {"data:text/html,<p>x</p>", true},
        {"tovik-preview://0123abcd/", true},
        {"https://example.org/page", false},
        {"about:srcdoc", false},
    };
    for (const auto& u : urls) {
        HtmlPreviewCubit cubit;
        auto web = std::make_shared<FakeController>();
        // QUrl puts only the scheme in lower case, so the upper-case row still arrives as
        // about:BLANK and needs a comparison that ignores case.
        web->url = QUrl(QString::fromUtf8(u.url).trimmed());
        cubit.setController(web);
        test::runSync(cubit.reload("<p>doc</p>"));
        EXPECT_EQ(web->loaded, u.internal ? QStringList{"<p>doc</p>"} : QStringList{}) << u.url;
        EXPECT_EQ(web->reloads, u.internal ? 0 : 1) << u.url;
        EXPECT_TRUE(cubit.state().isLoading);  // the web view's own events end it
    }
    HtmlPreviewCubit cubit;
    auto web = std::make_shared<FakeController>();
    cubit.setController(web);
    // Set after the controller is handed over, so that the reload is what meets the failure.
    web->fail = true;
    test::runSync(cubit.reload("<p>doc</p>"));
    EXPECT_FALSE(cubit.state().isLoading);
    // A failed reload stops loading but keeps its starting progress of 0.1, unlike a finished one,
    // which ends at 1.
    EXPECT_EQ(cubit.state().loadProgress, 0.1);
}

}  // namespace
