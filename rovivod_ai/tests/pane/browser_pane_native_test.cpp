// The agent route's workspace with the in-app browser on Qt WebEngine against the stand-in: the agent
// opens a page and the pane stands beside the chat with the page, its green frame and "Agent"
// badge; the agent's frame capture reads the pane; the gated page hears none of the user's input
// until Take Control, after which typing reaches the page; below 760 px the browser becomes the
// chat's thumbnail; a cloud-browser run shows its screenshots and closing message, and Dismiss
// hides them. With TOVIK_SHOTS_DIR set (under Xvfb, QT_QPA_PLATFORM=xcb) each stage is saved.
#include "kiv_webview/native/web_view.h"
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/chat/browser_live_panel.h"
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "rovivod_ai/tests/agent_screen_fixture.h"
#include "testing/helpers/web_engine_tests.h"

#include <QLineEdit>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;
using namespace tovik::kiv_webview;
using namespace std::chrono_literals;

namespace {

const bool kPrepared = tovik::test::prepareWebEngineForTests();

// The browser stack comes first: the sessions of the screen stand on its runtime.
struct PaneNative : tovik::test::NativeBrowserStack, AgentScreenFixture {
    PaneNative() : AgentScreenFixture(std::make_shared<BrowserSessionManager>(runtime)) {}

    void SetUp() override {
        ASSERT_TRUE(kPrepared);
        AgentServiceFixture::SetUp();
        auto registry = std::make_shared<AgentToolRegistry>();
        registerBrowserTools(*registry, BrowserDriverFactory::create(nullptr, sessions));
        RovivodAiBlocDependencies deps = dependencies(registry);
        deps.readGrants = std::make_shared<AppFolderReadGrantStore>(stores.store);
        AgentWorkspaceBrowser pane;
        pane.environment.makeWebView = [this](std::shared_ptr<WebViewController> c,
                                              QWidget* parent) -> QWidget* {
            return new WebView(native, std::move(c), parent);
        };
        pane.environment.recordSurfaceMetrics = [this](QSizeF s, double r) {
            web.recordSurfaceMetrics(s, r);
        };
        showScreen(std::move(deps), std::move(pane), 860);
    }
    QString site(const QString& path) const {
        return u"http://a.tovik.test:%1/browser-site/%2"_s.arg(backend.baseUrl().port()).arg(path);
    }
    void shoot(const QString& name) { tovik::test::saveWindowShot(*scope, name, 700ms); }  // the page paints
    browser_pane::BrowserViewport* viewport() const { return browserPane()->viewport(); }
    QWebEngineView* page() const {
        auto* v = dynamic_cast<WebView*>(viewport()->webView());
        return v ? v->embedded() : nullptr;
    }
    Json field(const std::shared_ptr<BrowserAutomationSession>& tab) {
        return runSync(tab->evaluateJson(
            u"(function(){var e=document.getElementById('name');return JSON.stringify({v:e.value,"
            "seen:e.getAttribute('data-seen')||''})})()"_s));
    }
};

// Counts the times a widget is shown.
struct ShowCounter : QObject {
    explicit ShowCounter(QWidget* w) {
        if (w->isVisible()) ++shows;
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++shows;
        return false;
    }
    int shows = 0;
};

// The same screen, sized by its chat area.
struct WorkspacePaneNative : PaneNative {
    // Resizes the window so that the chat area (chat and pane) is `width` wide.
    void chatAreaWidth(int width) {
        QWidget* area = chatArea();
        ASSERT_NE(area, nullptr);
        for (int round = 0; round < 5 && area->width() != width; ++round) {
            const int before = area->width();
            scope->resize(scope->width() + width - before, scope->height());
            spinUntil([&] { return area->width() != before; },
                      3s);  // the window manager and the layouts follow
            spinUntil([] { return false; }, 100ms);
        }
        ASSERT_EQ(area->width(), width);
    }
};

}  // namespace

TEST_F(WorkspacePaneNative, TheShoppingRunOpensThePaneBesideTheChatAndThePersonTakesControl) {
    ASSERT_TRUE(spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }, 20s));
    const QString agent = loaded()->selectedAgentId;
    chatAreaWidth(760);
    EXPECT_TRUE(rightPanel()->isVisible());
    view->composer()->setText(u"Please buy the blue teapot for me"_s);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QApplication::sendEvent(view->composer()->field(), &enter);

    // At 760 the shop opens in the pane beside the chat, in the agent's frame with its badge (shown
    // while a step acts, so counted as it appears).
    ASSERT_TRUE(spinUntil([&] { return browserPane()->isVisible() && page(); }, 60s));
    ShowCounter badge(viewport()->badge()), agentFrame(viewport()->agentFrame());
    auto tab = sessions->activeAutomationForAgent(agent);
    ASSERT_TRUE(spinUntil([&] { return tab->title() == u"Tovik shop"_s; }, 60s));
    EXPECT_FALSE(rightPanel()->isVisible());
    EXPECT_EQ(browserPane()->width(), 380);
    ASSERT_TRUE(spinUntil([&] { return badge.shows > 0 && agentFrame.shows > 0; }, 60s));
    shoot(u"9_workspace_agent_fills_the_shop.png"_s);
    ASSERT_TRUE(spinUntil([&] { return pendingCard(agent).has_value(); }, 60s));
    shoot(u"10_workspace_confirmation_card.png"_s);
    bloc->add(PermissionDecisionSubmitted(pendingCard(agent)->id, PermissionDecision::allowOnce));
    ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 60s));
    ASSERT_TRUE(spinUntil([&] { return tab->title() == u"Order placed"_s; }, 20s));

    // The person opens the form from the address box, takes control and types into the page.
    auto* address = browserPane()->navigationBar()->addressBox()->field();
    address->setFocus();
    address->setText(u"http://127.0.0.1:%1/browser-site/form.html"_s.arg(backend.baseUrl().port()));
    QTest::keyClick(address, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return tab->title() == u"Form page"_s; }, 30s));
    // Chromium drops the input a new document gets before its first paint (while the navigation
    // still holds the earlier page's picture, or a new renderer has drawn nothing yet), and the
    // page's script answers all the while: the person types into a page once it shows.
    ASSERT_TRUE(spinUntil(
        [&] {
            return runSync(tab->evaluateJson(
                               u"JSON.stringify({n:performance.getEntriesByType('paint').length})"_s))
                       .value("n", 0) > 0;
        },
        30s));
    ASSERT_TRUE(viewport()->blocksInput());
    QTest::mouseClick(viewport()->gate()->takeControlButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !viewport()->gate()->isVisible(); }));
    QWidget* proxy = page()->focusProxy() ? page()->focusProxy() : page();
    scope->activateWindow();
    proxy->setFocus();
    ASSERT_TRUE(spinUntil([&] { return proxy->hasFocus(); })) << QApplication::focusWidget();
    ASSERT_TRUE(spinUntil([&] {
        const Json j = runSync(tab->evaluateJson(
            u"(document.getElementById('name').focus(), JSON.stringify({f:document.hasFocus()}))"_s));
        return j.value("f", false);
    }));
    QTest::keyClicks(proxy, u"Ann"_s);
    ASSERT_TRUE(spinUntil([&] { return field(tab).value("v", std::string()) == "Ann"; }, 10s))
        << field(tab).dump();
    shoot(u"11_workspace_person_typed.png"_s);

    // At 759 the chat and the browser share the chat's place: the thumbnail brings the browser forward.
    chatAreaWidth(759);
    auto* swap = narrowSwap();
    ASSERT_NE(swap, nullptr);
    ASSERT_TRUE(spinUntil([&] { return swap->isVisible() && swap->thumb()->isVisible(); }));
    EXPECT_FALSE(swap->browserInFront());
    shoot(u"12_workspace_759_thumbnail.png"_s);
    swap->thumb()->click();
    EXPECT_TRUE(swap->browserInFront());
    shoot(u"13_workspace_759_browser_in_front.png"_s);
}

TEST_F(PaneNative, TheAgentOpensAPageThePersonTakesControlAndTypesIntoIt) {
    ASSERT_TRUE(spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    const QString agent = loaded()->selectedAgentId;
    shoot(u"1_chat_and_right_panel.png"_s);
    send(u"tool call {\"name\":\"browser_open\",\"args\":{\"url\":\""_s + site(u"form.html"_s) + u"\"}}"_s);
    ASSERT_TRUE(spinUntil([&] { return browserPane()->isVisible() && page(); }, 30s));
    auto tab = sessions->activeAutomationForAgent(agent);
    ASSERT_TRUE(spinUntil([&] { return tab->title() == u"Form page"_s; }, 30s));
    ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 30s));
    EXPECT_FALSE(rightPanel()->isVisible());
    sessions->setAgentActionOverlay(agent, u"Filling in the form"_s, std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return viewport()->badge()->isVisible(); }));
    shoot(u"2_agent_opens_the_page.png"_s);

    // The agent's screenshot is the pane's own frame of the page.
    const auto shot = runSync(sessions->captureViewportFrame(tab->tabId()), 10s);
    ASSERT_TRUE(shot);
    EXPECT_LE(std::max(shot->width, shot->height), 1280);
    EXPECT_EQ(shot->width, viewport()->boundary()->width() > 1280 ? 1280 : viewport()->boundary()->width());
    if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty()) {
        QFile out(dir + u"/3_agent_capture_from_the_pane.png"_s);
        if (out.open(QIODevice::WriteOnly)) out.write(shot->pngBytes);
    }
    sessions->setAgentActionOverlay(agent, std::nullopt, std::nullopt);

    // Gated: clicks, wheel and keys at the page change nothing in it.
    runSync(tab->evaluateJson(u"(document.getElementById('name').focus(), JSON.stringify({ok:true}))"_s));
    QWidget* proxy = page()->focusProxy() ? page()->focusProxy() : page();
    QTest::mouseClick(viewport()->gate(), Qt::LeftButton, {}, QPoint(120, 60));
    QTest::keyClicks(proxy, u"gate"_s);
    QWheelEvent wheel(QPointF(50, 50), proxy->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(proxy, &wheel);
    spinUntil([] { return false; }, 300ms);
    Json before = field(tab);
    EXPECT_EQ(before.value("v", std::string("?")), "");
    EXPECT_EQ(before.value("seen", std::string("?")), "") << "the page's own event log stays empty";

    // Take Control: the gate goes, the page takes the keys.
    auto* take = viewport()->gate()->takeControlButton();
    ASSERT_TRUE(take->isVisible());
    QTest::mouseClick(take, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !viewport()->gate()->isVisible(); }));
    runSync(tab->evaluateJson(u"(document.getElementById('name').focus(), JSON.stringify({ok:true}))"_s));
    proxy = page()->focusProxy() ? page()->focusProxy() : page();
    proxy->setFocus();
    QTest::keyClicks(proxy, u"Ann"_s);
    ASSERT_TRUE(spinUntil([&] { return field(tab).value("v", std::string()) == "Ann"; }, 10s))
        << field(tab).dump();
    EXPECT_NE(field(tab).value("seen", std::string()).find("input"), std::string::npos);
    shoot(u"4_person_typed_after_take_control.png"_s);

    // Below 760 px the browser is the chat's thumbnail; a tap brings it forward.
    scope->resize(1010, 860);
    ASSERT_TRUE(spinUntil([&] { return narrowSwap()->isVisible() && narrowSwap()->thumb()->isVisible(); }));
    EXPECT_EQ(narrowSwap()->thumb()->label(), u"Browser"_s);
    shoot(u"5_narrow_browser_thumbnail.png"_s);
    narrowSwap()->thumb()->click();
    EXPECT_TRUE(narrowSwap()->browserInFront());
    shoot(u"6_narrow_browser_in_front.png"_s);
}

TEST_F(PaneNative, ACloudBrowserRunShowsItsScreenshotsThenItsClosingMessage) {
    backend.setTimeScale(1.0);  // the run's pauses between its screenshots
    ASSERT_TRUE(spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    const QString agent = loaded()->selectedAgentId;
    send(u"Use the cloud browser to check the page"_s);
    ASSERT_TRUE(spinUntil([&] { return loaded()->currentBrowserScreenshot().has_value(); }, 20s));
    ASSERT_TRUE(spinUntil([&] { return browserPane()->isVisible() && viewport()->screenshot()->decoded(); }));
    EXPECT_TRUE(viewport()->screenshot()->isVisible()) << "the screenshot is the pane's placeholder";
    shoot(u"7_cloud_browser_screenshot.png"_s);
    ASSERT_TRUE(spinUntil([&] { return loaded()->currentBrowserClosedMessage().has_value(); }, 20s));
    ASSERT_TRUE(spinUntil([&] { return livePanel()->isVisible(); }));
    EXPECT_EQ(livePanel()->title(), u"The cloud browser session ended."_s);
    EXPECT_FALSE(browserPane()->isVisible());
    shoot(u"8_cloud_browser_closed.png"_s);
    livePanel()->dismissButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !livePanel()->isVisible(); }));
    EXPECT_FALSE(loaded()->currentBrowserClosedMessage().has_value());
    (void)agent;
}
