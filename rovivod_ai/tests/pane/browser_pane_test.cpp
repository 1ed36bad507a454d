// The browser pane offscreen over a fake native side: which region rebuilds for which change, the
// tab strip, the address box, resizing, who controls the page, the gate against hostile input,
// frame capture, the start page, the live panel, the narrow swap and the chat foreground binder.
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/browser/browser_chrome.h"
#include "rovivod_ai/src/widgets/browser/browser_start_view.h"
#include "rovivod_ai/src/widgets/chat/agent_chat_header.h"
#include "rovivod_ai/src/widgets/chat/browser_live_panel.h"
#include "rovivod_ai/tests/browser/browser_fixture.h"
#include "testing/backend/backend.h"

#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "kiv_webview/src/webview_controller.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::browser_pane;
using namespace std::chrono_literals;

namespace {

// Stands in for the native view: records the input that reaches it.
class EventLogView : public QWidget {
  public:
    // The focus proxy is a child that handles no input itself. Qt passes a key, click or wheel
    // event that such a child ignores on to its parent, so input aimed at the child would turn up
    // in this view's log too. setFocus and hasFocus on the view also work through the child.
    explicit EventLogView(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setAcceptDrops(true);
        auto* proxy = new QWidget(this);
        proxy->setObjectName("focus-proxy");
        proxy->setFocusPolicy(Qt::StrongFocus);
        setFocusProxy(proxy);
        _proxy = proxy;
    }
    QStringList log;
    QWidget* _proxy;

  protected:
    // Qt runs event filters before event(), so input swallowed by a filter leaves no entry here:
    // an empty log means nothing got through. The drag enter is accepted as a real drop target
    // would do, so a drop may follow it. The base class then handles the event as usual.
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress: log << "press"; break;
            case QEvent::MouseButtonRelease: log << "release"; break;
            case QEvent::Wheel: log << "wheel"; break;
            case QEvent::KeyPress: log << "key"; break;
            case QEvent::ContextMenu: log << "menu"; break;
            case QEvent::DragEnter: log << "drag"; static_cast<QDragEnterEvent*>(e)->acceptProposedAction(); break;
            case QEvent::Drop: log << "drop"; break;
            default: break;
        }
        return QWidget::event(e);
    }
    // One flat colour over the whole view lets the capture test tell the page from anything
    // painted above it by comparing single pixels.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xFF336699)); }
};

class PaneTest : public tovik::rovivod_ai::test::BrowserFixture {
  protected:
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure is
    // checked here before anything is built on top of it. The environment has to be filled before
    // makePane, which hands it to the panel.
    void SetUp() override {
        BrowserFixture::SetUp();
        if (HasFatalFailure()) return;
        env.sessions = sessions;
        // The controller is not used: the widget takes its place on screen, while the calls to the
        // native side are read from the fake. The parent owns the view, and the list keeps a plain
        // pointer so that tests can reach it.
        env.makeWebView = [this](std::shared_ptr<kiv_webview::WebViewController> c, QWidget* parent) -> QWidget* {
            auto* v = new EventLogView(parent);
            views << v;
            (void)c;
            return v;
        };
        env.recordSurfaceMetrics = [this](QSizeF s, double) { recorded << s; };
    }
    // The window goes first, so the widgets are gone before the cubit they listen to closes and
    // before the sessions are disposed. The last settle lets work still queued by these steps run
    // while the fixture exists.
    void TearDown() override {
        window.reset();
        if (cubit) finish(cubit->close());
        sessions->dispose();
        tovik::test::settle();
    }
    // The agent is chosen before the panel is built, and open() uses the same id, so its tab
    // belongs to the agent on show. The window owns the widgets; the returned pointer is for
    // looking at the pane, which is also kept in the fixture.
    AgentWebBrowserPanel* makePane(BrowserPaneInputs in = {.referenceWidth = 1000}, QSize size = {500, 600}) {
        cubit->selectAgent("ann");
        auto* theme = new ui::AppTheme();
        window = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), theme);
        pane = new AgentWebBrowserPanel(cubit, env, [this] { ++closeActions; }, in, theme);
        theme->setChild(pane);
        window->resize(size);
        window->show();
        tovik::test::settle();
        return pane;
    }
    // Needs makePane first, since it renders into the pane. The settle lets the session's change
    // reach the cubit, and the render then brings the pane to that state before the test looks at
    // it.
    std::shared_ptr<BrowserAutomationSession> open(const QString& url = "https://a.test/") {
        auto tab = finish(sessions->openBrowserPanelForAgent("ann", url));
        tovik::test::settle();
        pane->render(cubit->state());
        return tab;
    }
    BrowserPanelState state() const { return cubit->state(); }

    // Must stay declared above the cubit: members are initialised in the order of declaration, and
    // the cubit's initialiser takes this manager.
    std::shared_ptr<BrowserSessionManager> sessions = std::make_shared<BrowserSessionManager>(runtime);
    std::shared_ptr<BrowserPanelCubit> cubit =
        std::make_shared<BrowserPanelCubit>(std::make_shared<BrowserBookmarkStore>(), sessions);
    BrowserPaneEnvironment env;
    QList<EventLogView*> views;
    QList<QSizeF> recorded;
    std::unique_ptr<core::ThemeScope> window;
    AgentWebBrowserPanel* pane = nullptr;
    // Counts the runs of the callback given to the panel in makePane, so a test can tell a close
    // that runs it from one that does not.
    int closeActions = 0;
};

// Works on a copy and changes its active tab, so the caller's state and the session stay as they
// were. The state needs at least one tab and a valid active index. Rendering the result tests the
// widgets alone, without a real navigation behind it.
BrowserPanelState withTab(BrowserPanelState s, auto change) {
    change(s.session.tabs[s.session.activeIndex]);
    return s;
}

}  // namespace

// Two tabs are needed here: the strip shows from two on, and the "active tab" case moves to index
// 0, which is a change because the tab created second is the active one.
TEST_F(PaneTest, EachRegionRebuildsOnlyForWhatItShows) {
    makePane();
    open();
    finish(sessions->createTab("ann", "https://b.test/"));
    tovik::test::settle();
    const BrowserPanelState base = state();
    pane->render(base);
    ASSERT_EQ(base.session.tabs.size(), 2);
    // These counters are compared before and after a render. The checks ask whether a counter
    // rose, not by how much, so a region may rebuild more than once for one change.
    const auto counts = [&] {
        return std::tuple(pane->tabStrip()->rebuilds(), pane->navigationBar()->rebuilds(),
                          pane->viewport()->inputUpdates());
    };
    // Each row changes one thing in the base state and says which regions must react: tab strip,
    // navigation bar, viewport. A new title concerns the strip alone, loading concerns the bar and
    // the viewport, and the width concerns none of the three. A region that starts to show another
    // part of the state needs its flags changed here.
    const struct {
        const char* change;
        std::function<BrowserPanelState(BrowserPanelState)> apply;
        bool tabs, nav, viewport;
    } cases[] = {
        {"title", [](auto s) { return withTab(s, [](BrowserTabState& t) { t.title = "New title"; }); }, true, false, false},
        {"address", [](auto s) { return withTab(s, [](BrowserTabState& t) { t.url = "https://c.test/x"; }); }, false, true, false},
        {"back", [](auto s) { return withTab(s, [](BrowserTabState& t) { t.canGoBack = !t.canGoBack; }); }, false, true, false},
        {"loading", [](auto s) { return withTab(s, [](BrowserTabState& t) { t.isLoading = !t.isLoading; }); }, false, true, true},
        {"overlay", [](auto s) { s.session.actionOverlayText = "Clicking Buy"; return s; }, false, false, true},
        {"verification", [](auto s) { s.session.connectorVerification = true; return s; }, false, false, true},
        {"control", [](auto s) { s.userControlsViewport = true; return s; }, false, true, true},
        {"active tab", [](auto s) { s.session.activeIndex = 0; return s; }, true, true, true},
        {"bookmarked", [](auto s) { s.isBookmarked = true; return s; }, false, true, false},
        {"width", [](auto s) { s.widthFraction = 0.6; return s; }, false, false, false},
    };
    for (const auto& c : cases) {
        // Going back to the base undoes the case before, so that the next render differs from it
        // in one thing. The counters are read after this step, which keeps the rebuilds of the way
        // back out of the result.
        pane->render(base);
        const auto [t0, n0, v0] = counts();
        const int b0 = pane->viewport()->boundaryBuilds();
        pane->render(c.apply(base));
        const auto [t1, n1, v1] = counts();
        EXPECT_EQ(t1 > t0, c.tabs) << c.change;
        EXPECT_EQ(n1 > n0, c.nav) << c.change;
        EXPECT_EQ(v1 > v0, c.viewport) << c.change;
        // The native view's boundary is built again only for another tab.
        EXPECT_EQ(pane->viewport()->boundaryBuilds() - b0, std::string(c.change) == "active tab" ? 1 : 0) << c.change;
    }
}

TEST_F(PaneTest, TabStripFromTwoTabsAndNoNewTabAtEight) {
    makePane();
    open();
    EXPECT_FALSE(pane->tabStrip()->isVisible()) << "one tab: no strip";
    finish(sessions->createTab("ann", "https://b.test/"));
    tovik::test::settle();
    pane->render(state());
    ASSERT_TRUE(pane->tabStrip()->isVisible());
    ASSERT_EQ(pane->tabStrip()->chips().size(), 2);
    EXPECT_TRUE(pane->tabStrip()->newTabButton()->isVisible());
    // An empty title shows the address; a page's markup stays letters, in the chip and its tooltip.
    BrowserPanelState s = state();
    s.session.tabs[0].title = "";
    s.session.tabs[1].title = "<b>x</b><img src=file:x>";
    pane->render(s);
    EXPECT_EQ(pane->tabStrip()->chips()[0]->label(), s.session.tabs[0].url);
    BrowserTabChip* hostile = pane->tabStrip()->chips()[1];
    EXPECT_EQ(hostile->label(), "<b>x</b><img src=file:x>");
    // Qt shows a tooltip that looks like markup as rich text, where an image tag could load a
    // file. The title must therefore arrive escaped, while the chip's own label keeps the plain
    // letters.
    EXPECT_TRUE(hostile->toolTip().contains("&lt;b&gt;x&lt;/b&gt;&lt;img src=file:x&gt;")) << hostile->toolTip().toStdString();
    EXPECT_FALSE(hostile->toolTip().contains("<img"));
    // Two tabs are open already and i runs from 2 to 7, which adds six and makes eight, the count
    // at which the button for a new tab goes away.
    for (int i = 2; i < 8; ++i) finish(sessions->createTab("ann", QString("https://t%1.test/").arg(i)));
    tovik::test::settle();
    pane->render(state());
    EXPECT_EQ(pane->tabStrip()->chips().size(), 8);
    EXPECT_FALSE(pane->tabStrip()->newTabButton()->isVisible());
    // A tap on a chip switches, its cross closes.
    pane->tabStrip()->chips()[3]->click();
    // The click travels through the session and comes back as a new cubit state, so the test waits
    // for the state instead of reading it at once.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return state().session.activeIndex == 3; }));
    // The chip is fetched again because a change of the active tab rebuilds the strip, and a
    // pointer kept from before might be stale. Closing one of eight leaves seven.
    pane->tabStrip()->chips()[3]->closeButton()->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return state().session.tabs.size() == 7; }));
}

TEST_F(PaneTest, AddressBoxEditingAgainstTheAgentsNavigations) {
    makePane();
    open("https://shop.test/cart?id=3#top");
    BrowserAddressBox* box = pane->navigationBar()->addressBox();
    // The compact label leaves out the scheme, the query and the fragment; the full address comes
    // back once the field has focus.
    EXPECT_EQ(box->compactLabel()->text(), "shop.test/cart");
    EXPECT_TRUE(box->compactLabel()->isVisible());
    box->field()->setFocus();
    EXPECT_EQ(box->field()->text(), "https://shop.test/cart?id=3#top");
    // The whole address is selected on focus, which is why the first typed key below replaces it
    // and the field holds just "typed".
    EXPECT_TRUE(box->field()->hasSelectedText());
    EXPECT_FALSE(box->compactLabel()->isVisible());
    QTest::keyClicks(box->field(), "typed");
    EXPECT_EQ(box->field()->text(), "typed");
    // Escape drops the typing, gives up focus and puts the tab's address back.
    QTest::keyClick(box->field(), Qt::Key_Escape);
    EXPECT_FALSE(box->field()->hasFocus());
    EXPECT_EQ(box->field()->text(), "https://shop.test/cart?id=3#top");

    // While the agent drives, its navigation replaces the typing and ends it.
    const auto navigate = [&](const QString& url) {
        pane->render(withTab(state(), [&](BrowserTabState& t) { t.url = url; }));
    };
    box->field()->setFocus();
    QTest::keyClicks(box->field(), "half typed");
    navigate("https://agent.test/next");
    EXPECT_FALSE(box->field()->hasFocus());
    EXPECT_EQ(box->field()->text(), "https://agent.test/next");
    // After Take Control the typing survives it.
    cubit->takeViewportControl();
    tovik::test::settle();
    pane->render(state());
    box->field()->setFocus();
    QTest::keyClicks(box->field(), "mine");
    BrowserPanelState s = state();
    s.session.tabs[0].url = "https://agent.test/again";
    pane->render(s);
    EXPECT_TRUE(box->field()->hasFocus());
    EXPECT_EQ(box->field()->text(), "mine");
    // Enter gives up focus and navigates the tab to the typed address.
    box->field()->setText("example.org");
    QTest::keyClick(box->field(), Qt::Key_Return);
    EXPECT_FALSE(box->field()->hasFocus());
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !fake.callsOf("loadUrl").isEmpty(); }));
    // The typed text has no scheme, and the native side gets it with https in front. The address
    // is the second value in the recorded arguments.
    EXPECT_EQ(fake.callsOf("loadUrl").last().arguments.toList().value(1).toString(), "https://example.org");
}

TEST_F(PaneTest, DraggingTheEdgeResizesAndReleasingBelowTheLimitCloses) {
    makePane({.referenceWidth = 1000}, {500, 600});
    open();
    // The handle is on the pane's left edge, so a drag to the right makes the pane narrower and a
    // drag to the left makes it wider.
    PanelResizeHandle* handle = pane->resizeHandle();
    ASSERT_TRUE(handle->isVisible());
    // Moving right by 200 of 1000 asks for 0.3: held at 0.35 with the overlay.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(8, 300));
    QTest::mouseMove(handle, QPoint(208, 300));
    // This event states the held left button and the global position itself and goes straight to
    // the handle, so the result does not hang on where the real cursor is. It is sent again
    // further down to repeat the same drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(208, 300), handle->mapToGlobal(QPointF(208, 300)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    tovik::test::settle();
    EXPECT_DOUBLE_EQ(state().widthFraction, 0.35);
    EXPECT_TRUE(state().willCloseOnRelease);
    EXPECT_TRUE(pane->closeOverlayShown());
    EXPECT_TRUE(pane->closeOverlay()->isVisible());
    // Back above the limit hides it.
    QMouseEvent back(QEvent::MouseMove, QPointF(-92, 300), handle->mapToGlobal(QPointF(-92, 300)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &back);
    tovik::test::settle();
    EXPECT_DOUBLE_EQ(state().widthFraction, 0.6);
    // closeOverlayShown tells what the pane wants and turns false at once, while the widget stays
    // visible until its fade is over. That is why the next check waits.
    EXPECT_FALSE(pane->closeOverlayShown()) << "fading out";
    EXPECT_TRUE(tovik::test::spinUntil([&] { return !pane->closeOverlay()->isVisible(); })) << "then gone";
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(208, 300));
    tovik::test::settle();
    // The release closes the panel and puts the width back to 0.5, so the next opening does not
    // start at the narrow limit. The pending close is cleared as well, or it would carry over into
    // the next drag.
    EXPECT_FALSE(state().session.panelOpen) << "released below the limit: closed";
    EXPECT_DOUBLE_EQ(state().widthFraction, 0.5);
    EXPECT_FALSE(state().willCloseOnRelease);
    EXPECT_EQ(closeActions, 0) << "closing by release runs no close action";

    // Without a reference width nothing moves; an unframed pane has no handle at all.
    pane->setInputs({.referenceWidth = 0});
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(8, 300));
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(208, 300));
    tovik::test::settle();
    EXPECT_DOUBLE_EQ(state().widthFraction, 0.5);
    // The pane is resizable here, yet the missing frame alone is enough to hide the handle.
    pane->setInputs({.referenceWidth = 1000, .framed = false, .resizable = true});
    EXPECT_FALSE(handle->isVisible());
}

TEST_F(PaneTest, WhoControlsThePageInSixSituations) {
    makePane();
    auto tab = open();
    BrowserViewport* v = pane->viewport();
    ASSERT_TRUE(v->boundary());
    const auto gateShown = [&] { return v->gate()->isVisible(); };
    // The gate can stand without its call-out: input is then blocked but no control is offered.
    // The two lambdas keep these cases apart.
    const auto callout = [&] { return v->gate()->isVisible() && v->gate()->takeControlButton()->isVisible(); };
    // 1. The agent drives, chrome shown.
    EXPECT_TRUE(gateShown());
    EXPECT_TRUE(callout());
    // 2. Chrome hidden: the gate only blocks.
    pane->setInputs({.referenceWidth = 1000, .showChrome = false});
    EXPECT_TRUE(gateShown());
    EXPECT_FALSE(callout());
    pane->setInputs({.referenceWidth = 1000});
    // 4. and 5. Connector verification: open while nothing acts, gated while the agent acts.
    BrowserPanelState s = state();
    s.session.connectorVerification = true;
    pane->render(s);
    EXPECT_FALSE(gateShown());
    s.session.actionOverlayText = "Typing the code";
    pane->render(s);
    EXPECT_TRUE(gateShown());
    EXPECT_FALSE(callout());
    EXPECT_TRUE(v->agentFrame()->isVisible());
    EXPECT_TRUE(v->badge()->isVisible());
    EXPECT_EQ(v->badge()->text(), "Typing the code");
    pane->render(state());
    // 6. A sign-in challenge lifts the gate while it is open, and it returns after.
    auto controller = sessions->activeControllerForAgent("ann");
    ASSERT_TRUE(controller);
    kiv_webview::HttpAuthRequest challenge;
    challenge.challengeId = 1;
    // The challenge carries the id of the browser that this controller drives, so it needs a
    // controller whose browser already exists.
    challenge.browserId = *controller->browserId();
    controller->beginHttpAuth(challenge);
    // The gate learns of the challenge from the controller and not from a rendered state, so both
    // its going and its return are waited for.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !gateShown(); }));
    controller->endHttpAuth();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return gateShown(); }));
    // 3. Take Control: the page is the user's, and it keeps focus.
    static_cast<QAbstractButton*>(v->gate()->takeControlButton())->click();
    tovik::test::settle();
    pane->render(state());
    EXPECT_TRUE(state().userControlsViewport);
    EXPECT_FALSE(gateShown());
    // Taking control also hands the focus to the native side, so the user can type without
    // clicking the page first.
    EXPECT_FALSE(fake.callsOf("setClientFocus").isEmpty());
    // Control returns to the agent on an agent switch and on close.
    cubit->selectAgent("bob");
    EXPECT_FALSE(state().userControlsViewport);
    cubit->selectAgent("ann");
    cubit->takeViewportControl();
    cubit->closePanel();
    EXPECT_FALSE(state().userControlsViewport);
}

TEST_F(PaneTest, TheGatedPageGetsNoClicksWheelKeysDropsOrMenus) {
    makePane();
    open();
    BrowserViewport* v = pane->viewport();
    ASSERT_EQ(views.size(), 1);
    EventLogView* page = views[0];
    ASSERT_TRUE(v->blocksInput());
    // Sends one of each kind of input to the given widget. The hand-built events go directly to
    // the target, so a gate that merely lies on top of the page would not stop them; those sent to
    // the page must be held back by other means, such as an event filter.
    const auto hostile = [&](QWidget* target) {
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 40));
        QWheelEvent wheel(QPointF(40, 40), target->mapToGlobal(QPointF(40, 40)), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QTest::keyClick(target, Qt::Key_A);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(40, 40),
                               target->mapToGlobal(QPoint(40, 40)));
        QApplication::sendEvent(target, &menu);
        QMimeData data;
        data.setText("dropped");
        QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    // At the gate, as a person would, and straight at the page and its focus proxy.
    hostile(v->gate());
    hostile(page);
    hostile(page->_proxy);
    EXPECT_TRUE(page->log.isEmpty()) << page->log.join(",").toStdString();
    // Shows that the gate did receive the input and swallow it. Without this check, an empty log
    // could also mean that the events went nowhere.
    EXPECT_GT(v->gate()->absorbed(), 0);
    // Asking the page for focus really asks its proxy, so both are checked. With the keyboard
    // focus gone from them, typed keys do not go to a page the agent drives.
    page->setFocus();
    tovik::test::settle();
    EXPECT_FALSE(page->hasFocus());
    EXPECT_FALSE(page->_proxy->hasFocus());
    // After Take Control the page hears its input.
    cubit->takeViewportControl();
    pane->render(state());
    EXPECT_FALSE(v->blocksInput());
    // The same kinds of events now arrive, which proves that the empty log above came from the
    // gate and not from a log that hears nothing.
    QTest::keyClick(page, Qt::Key_A);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(page->log.contains("key"));
    EXPECT_TRUE(page->log.contains("press"));
}

TEST_F(PaneTest, CaptureReadsThePageOnlyAtMost1280Wide) {
    makePane({.referenceWidth = 3000}, {2016, 1100});
    open();
    BrowserViewport* v = pane->viewport();
    ASSERT_TRUE(v->boundary());
    const QSize page = v->boundary()->size();
    // Guards the test itself: a page no wider than 1280 would pass without any scaling taking
    // place.
    ASSERT_GT(page.width(), 1280);
    const auto shot = finish(sessions->captureViewportFrame(state().activeTab()->tabId));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    // The height shrinks by the same factor as the width. A page of 2000 x 1000, for example,
    // would give 1280 x 640.
    EXPECT_EQ(shot->height, qRound(page.height() * 1280.0 / page.width()));
    ASSERT_TRUE(shot->rgbaBytes);
    // Four bytes per pixel with no padding at the end of the rows.
    EXPECT_EQ(shot->rgbaBytes->size(), shot->width * shot->height * 4);
    QImage png;
    ASSERT_TRUE(png.loadFromData(shot->pngBytes, "PNG"));
    // The page's own colour everywhere: neither the gate's call-out nor the badge is in the frame.
    BrowserPanelState s = state();
    s.session.actionOverlayText = "Reading";
    pane->render(s);
    const auto again = finish(sessions->captureViewportFrame(state().activeTab()->tabId));
    ASSERT_TRUE(again);
    QImage frame;
    frame.loadFromData(again->pngBytes, "PNG");
    // The agent still drives here, so gate and badge are on screen during the capture. One sample
    // lies near the lower left corner and one in the middle at three quarters of the height; an
    // overlay caught in the frame would change the colour.
    EXPECT_EQ(frame.pixelColor(10, frame.height() - 10), QColor(0xFF336699));
    EXPECT_EQ(frame.pixelColor(frame.width() / 2, frame.height() * 3 / 4), QColor(0xFF336699));
    // Another tab, or no pane, gets nothing.
    EXPECT_FALSE(finish(sessions->captureViewportFrame("other-tab")));
    // A newer viewport bound for another tab keeps its binding when the pane goes, and takes it along.
    auto* newer = new BrowserViewport(env, [] {}, [](QString) {});
    newer->setInputs({.tabId = "other-tab"});
    EXPECT_TRUE(sessions->canCaptureViewportForTab("other-tab"));
    // The old pane must give up its own binding and leave the newer one alone, because a new
    // viewport may be bound before the old one is destroyed. The pointer is cleared, as the window
    // is still to be torn down after this.
    delete pane;
    pane = nullptr;
    EXPECT_TRUE(sessions->canCaptureViewportForTab("other-tab"));
    EXPECT_FALSE(finish(sessions->captureViewportFrame(s.activeTab()->tabId)));
    delete newer;
    EXPECT_FALSE(sessions->canCaptureViewportForTab("other-tab"));
}

TEST_F(PaneTest, SurfaceMetricsAreRecordedAtDesktopSize) {
    makePane({.referenceWidth = 1000}, {500, 480});
    open();
    ASSERT_FALSE(recorded.isEmpty());
    const QSizeF last = recorded.last();
    EXPECT_GE(last.width(), 960);
    EXPECT_GE(last.height(), 700);
    const QSizeF view = pane->viewport()->size();
    // The reported size keeps the shape of the view. A view of 500 x 400, for example, could be
    // reported as 960 x 768, both 1.92 times larger and both above the minimum. The tolerance is
    // too small for sizes rounded to whole pixels, so the metrics have to stay fractional.
    EXPECT_NEAR(last.width() / last.height(), view.width() / view.height(), 1e-6);
}

TEST_F(PaneTest, StartPageActsOnlyThroughItsBoxAndButtons) {
    // The machine running the tests may have this variable set. It is cleared before the view is
    // built, so that the expected addresses do not depend on it.
    qunsetenv("TOVIK_SEARCH_PROVIDER");
    QStringList navigated;
    BrowserStartView view([&](const QString& t) { navigated << t; });
    view.searchButton()->click();
    view.searchBox()->setText("   ");
    view.searchButton()->click();
    EXPECT_TRUE(navigated.isEmpty()) << "a blank box searches nothing";
    // Enter passes the text of the box on as it is, blanks included, unlike the search button,
    // which ignores a blank box. This is where the first entry of the expected list comes from.
    QTest::keyClick(view.searchBox(), Qt::Key_Return);
    view.searchBox()->setText("two words");
    view.searchButton()->click();
    view.luckyButton()->click();
    EXPECT_EQ(navigated, QStringList({"   ", "two words", "https://www.google.com/doodles"}));
}

TEST_F(PaneTest, CloudScreenshotsShowAndBadOnesFallBackToTheStartPage) {
    // No tab is opened, so the viewport has no page to show and its placeholder, a screenshot or
    // the start page, is what the test sees.
    makePane();
    QImage img(64, 40, QImage::Format_RGB32);
    img.fill(QColor(0xFF00AA00));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    const QString good = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
    pane->setInputs({.cloudScreenshot = good, .referenceWidth = 1000});
    ASSERT_TRUE(tovik::test::spinUntil([&] { return pane->viewport()->screenshot()->decoded(); }));
    tovik::test::settle();
    EXPECT_TRUE(pane->viewport()->screenshot()->isVisible());
    EXPECT_FALSE(pane->viewport()->startView()->isVisible());
    // Damaged, cut off after the comma, and 30 MB of it: the start page, and the UI goes on.
    QString huge = "data:image/png;base64,";
    // The letters are valid base64, so this string has to fail on its size or on the bytes it
    // yields, not on a bad character.
    huge += QString(30 * 1024 * 1024, u'A');
    for (const QString& bad : {QString("data:image/png;base64,@@@"), QString("data:image/png;base64,"), huge}) {
        pane->setInputs({.cloudScreenshot = bad, .referenceWidth = 1000});
        // The wait is for the end of the work and not for a decoded picture, because with bad
        // input decoded stays false before and after.
        ASSERT_TRUE(tovik::test::spinUntil([&] { return !pane->viewport()->screenshot()->pending(); }));
        tovik::test::settle();
        EXPECT_FALSE(pane->viewport()->screenshot()->decoded());
        EXPECT_TRUE(pane->viewport()->startView()->isVisible());
    }
    // An image address is fetched; a body that is no picture, or a missing one, gives the start page.
    backend::Backend backend;
    ASSERT_NE(backend.listen(), 0);
    backend.route("GET", "/shot.png", [&](const backend::BackendRequest&) { return backend::BackendResponse::bytes(png, "image/png"); });
    // The reply claims to be a PNG but holds markup, so the declared type must not be enough for a
    // picture to show. The third path below has no route at all.
    backend.route("GET", "/text.png", [](const backend::BackendRequest&) { return backend::BackendResponse::bytes("<html>", "image/png"); });
    for (const auto& [path, shown] : {std::pair{"/shot.png", true}, {"/text.png", false}, {"/gone.png", false}}) {
        pane->setInputs({.cloudScreenshot = backend.url(path).toString(), .referenceWidth = 1000});
        ASSERT_TRUE(tovik::test::spinUntil([&] { return !pane->viewport()->screenshot()->pending(); }, 10s)) << path;
        tovik::test::settle();
        EXPECT_EQ(pane->viewport()->screenshot()->decoded(), shown) << path;
        // Exactly one of the two is on show: the start page is visible when the picture failed and
        // hidden when it was decoded.
        EXPECT_EQ(pane->viewport()->startView()->isVisible(), !shown) << path;
    }
    // A picture of 20000 x 20000 pixels is not decoded.
    QImage tall(1, 1, QImage::Format_RGB32);
    // A small picture passes through the same function first, so the null result further down
    // comes from the large picture and not from the way the data is wrapped.
    EXPECT_TRUE(ScreenshotPicture::decode(good).size() == QSize(64, 40));
    QByteArray bomb;
    {
        // One bit per pixel keeps this image at 20000 x 20000 / 8 = 50 million bytes, where four
        // bytes per pixel would need 1.6 billion. One flat colour also compresses to a short PNG,
        // so the length of the data gives no hint of the pixel count. The block frees the image
        // before the decode.
        QImage big(20000, 20000, QImage::Format_Mono);
        big.fill(0);
        QBuffer b(&bomb);
        b.open(QIODevice::WriteOnly);
        big.save(&b, "PNG");
    }
    EXPECT_TRUE(ScreenshotPicture::decode("data:image/png;base64," + QString::fromLatin1(bomb.toBase64())).isNull());
}

TEST(ChatHeader, ALongNameIsCutAndWholeInItsTooltipAsLetters) {
    auto* theme = new ui::AppTheme();
    core::ThemeScope scope(core::AppThemes::lightTheme(), theme);
    auto* header = new AgentChatHeader({}, theme);
    theme->setChild(header);
    const QString name = "<b>An agent</b> with a name far too long for a narrow chat column";
    header->setInputs({.agent = AgentItem{"a1", name}});
    for (const auto& [width, cut] : {std::pair{1400, false}, {360, true}}) {
        scope.resize(width, 64);
        scope.show();
        tovik::test::settle();
        // Painting happens at once instead of being left to the event loop, so the checks read the
        // label as it was painted at this width.
        header->nameLabel()->repaint();
        // Checks the premise of the case with the font in use: the name needs more room than the
        // label has at 360 and fits at 1400.
        EXPECT_EQ(header->nameLabel()->width() < header->nameLabel()->fontMetrics().horizontalAdvance(name), cut) << width;
        // A name that fits needs no tooltip. A cut one is escaped and put in a paragraph, so Qt
        // treats the tooltip as rich text while the markup in the name shows as letters.
        EXPECT_EQ(header->nameLabel()->toolTip(), cut ? "<p>" + name.toHtmlEscaped() + "</p>" : QString()) << width;
    }
}

TEST(LivePanel, ShowsTheScreenshotOrTheClosingMessage) {
    int dismissed = 0;
    auto* theme = new ui::AppTheme();
    core::ThemeScope scope(core::AppThemes::lightTheme(), theme);
    auto* live = new AgentBrowserLivePanel([&] { ++dismissed; }, theme);
    theme->setChild(live);
    scope.show();
    live->setInputs(std::nullopt, std::nullopt);
    EXPECT_FALSE(live->hasContent());
    // An empty string and one of blanks count as nothing, just like a missing value, so the panel
    // does not appear without something to show.
    live->setInputs(QString(""), QString("   "));
    EXPECT_FALSE(live->hasContent());
    live->setInputs(std::nullopt, QString("  Browser closed: <b>done</b>  "));
    EXPECT_TRUE(live->hasContent());
    // The blanks around the message are trimmed, while the markup inside stays as plain text.
    EXPECT_EQ(live->title(), "Browser closed: <b>done</b>");
    EXPECT_FALSE(live->picture()->isVisible());
    // The title follows from a screenshot being given, not from its being readable: this one is
    // damaged and still wins over the message.
    live->setInputs(QString("data:image/png;base64,@@"), QString("closed"));
    EXPECT_EQ(live->title(), "Cloud Browser Live View") << "the screenshot wins";
    live->dismissButton()->click();
    EXPECT_EQ(dismissed, 1);
}

TEST_F(PaneTest, NarrowSwapBringsTheBrowserForwardForVerificationAndTheChatForAgentChanges) {
    cubit->selectAgent("ann");
    auto* theme = new ui::AppTheme();
    // The window is built by hand because makePane would put the pane directly under the theme,
    // while here the swap has to hold it.
    window = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), theme);
    auto* swap = new NarrowPaneSwap(cubit, theme);
    theme->setChild(swap);
    auto* messages = new QWidget;
    pane = new AgentWebBrowserPanel(cubit, env, {}, {});
    swap->setPieces(messages, pane, nullptr);
    window->resize(400, 300);
    window->show();
    tovik::test::settle();
    EXPECT_FALSE(swap->isOpen());
    EXPECT_FALSE(swap->thumb()->isVisible());
    // Opening keeps the chat in front, the browser in the 184 x 102 thumbnail.
    finish(sessions->openBrowserPanelForAgent("ann", "https://a.test/"));
    tovik::test::settle();
    ASSERT_TRUE(swap->isOpen());
    EXPECT_FALSE(swap->browserInFront());
    ASSERT_TRUE(swap->thumb()->isVisible());
    EXPECT_EQ(swap->thumb()->size(), QSize(184, 102));
    EXPECT_EQ(swap->thumb()->label(), "Browser");
    // The swap sets the pane's inputs itself: the small picture goes without tab strip and address
    // bar, and they return once the browser is in front.
    EXPECT_FALSE(pane->inputs().showChrome);
    swap->thumb()->click();
    EXPECT_TRUE(swap->browserInFront());
    EXPECT_EQ(swap->thumb()->label(), "Messages");
    EXPECT_TRUE(pane->inputs().showChrome);
    // Another agent: the chat comes back.
    cubit->selectAgent("bob");
    tovik::test::settle();
    EXPECT_FALSE(swap->browserInFront());
    // A sign-in in the agent's browser brings it forward at once; it stays when the flag clears.
    cubit->selectAgent("ann");
    // Opening the connector panel sets the verification flag in the session, which is what brings
    // the browser forward, unlike the plain opening above that left the chat in front.
    finish(sessions->openConnectorPanelForAgent("ann", "https://login.test/"));
    tovik::test::settle();
    EXPECT_TRUE(swap->browserInFront());
    BrowserPanelState s = state();
    s.session.connectorVerification = false;
    // The state with the cleared flag goes directly to the swap. The user may still be busy with
    // the page at that point, so losing the flag must not send it back behind the chat.
    swap->onState(s);
    EXPECT_TRUE(swap->browserInFront());
    // A screenshot alone counts as open.
    sessions->closeBrowserPanelForAgent("ann");
    tovik::test::settle();
    swap->setScreenshot(QString("data:image/png;base64,AAAA"));
    EXPECT_TRUE(swap->isOpen());
    delete messages;
}

TEST(ChatForegroundBinder, PublishesTheLastIdOfATurnAndClearsOnRemoval) {
    // The sequence is shared: a binder's removal is numbered above everything published before.
    const int before = ChatForegroundBinder::lastSequence();
    {
        ChatForegroundBinder binder(nullptr);
        binder.setAgentId("a");
        binder.setAgentId("b");
        // Two different ids give two publications. The repeated "b" adds none, and the end of the
        // block destroys the binder, whose clearing is the third.
        EXPECT_EQ(ChatForegroundBinder::lastSequence(), before + 2);
        binder.setAgentId("b");
        EXPECT_EQ(ChatForegroundBinder::lastSequence(), before + 2) << "the same id publishes nothing";
    }
    EXPECT_EQ(ChatForegroundBinder::lastSequence(), before + 3);
}
