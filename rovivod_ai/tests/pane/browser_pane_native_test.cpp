// The agent route's frame with the in-app browser on Qt WebEngine against the stand-in: the agent
// opens a page and the pane stands beside the chat with the page, its green frame and "Agent"
// badge; the agent's frame capture reads the pane; the gated page hears none of the user's input
// until Take Control, after which typing reaches the page; below 760 px the browser becomes the
// chat's thumbnail; a cloud-browser run shows its screenshots and closing message, and Dismiss
// hides them. With TOVIK_SHOTS_DIR set (under Xvfb, QT_QPA_PLATFORM=xcb) each stage is saved.
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/native/web_view.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/webengine/preview_scheme.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"
#include "rovivod_ai/src/widgets/browser/agent_web_browser_panel.h"
#include "rovivod_ai/src/widgets/chat/browser_live_panel.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/common/workspace_right_panel.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;
using namespace tovik::kiv_webview;
using tovik::test::runSync;
using tovik::test::spinUntil;
using namespace std::chrono_literals;

namespace {

const bool kPrepared = [] {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --host-resolver-rules=\"MAP *.tovik.test 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    tovik::ui::prepareWebEngine();
    tovik::webengine::registerPreviewScheme();
    tovik::kiv_webview::registerCallbackScheme();
    return true;
}();

class NoIndex final : public DirectoryFileIndex {
  public:
    QCoro::Task<void> indexGrantedFolder(QString, bool, OnRecorded onRecorded) override {
        if (onRecorded) onRecorded(1);
        co_return;
    }
    void pause() override {}
    void resume() override {}
    void cancel() override {}
};

struct PaneNative : AgentServiceFixture {
    rovivod_ai::test::StoreFixture stores;
    QTemporaryDir profiles;
    InProcessMessenger messenger;
    NativeBrowserHost native{messenger.hostSide(), profiles.path()};
    WebviewManager web{MethodChannel(QString::fromLatin1(kChannelName), messenger.appSide()), systemTimerSource()};
    std::shared_ptr<CefRuntimeManager> runtime = std::make_shared<CefRuntimeManager>(web);
    std::shared_ptr<BrowserSessionManager> sessions = std::make_shared<BrowserSessionManager>(runtime);
    std::shared_ptr<BrowserPanelCubit> cubit =
        std::make_shared<BrowserPanelCubit>(std::make_shared<BrowserBookmarkStore>(), sessions);
    std::shared_ptr<RovivodAiBloc> bloc;
    std::unique_ptr<core::ThemeScope> scope;
    AgentChatFrame* frame = nullptr;

    void SetUp() override {
        ASSERT_TRUE(kPrepared);
        AgentServiceFixture::SetUp();
        auto reads = std::make_shared<AppFolderReadGrantStore>(stores.store);
        auto writes = std::make_shared<AppFolderWriteGrantStore>(stores.store);
        auto registry = std::make_shared<AgentToolRegistry>();
        registerBrowserTools(*registry, BrowserDriverFactory::create(nullptr, sessions));
        RovivodAiBlocDependencies deps = RovivodAiBlocDependencies::overRepository(repository);
        deps.respondToToolRequest = std::make_shared<RespondToToolRequest>(repository, registry, sessions);
        deps.tools = registry;
        deps.readGrants = reads;
        deps.writeGrants = writes;
        deps.driveGrants = std::make_shared<AppDriveListGrantStore>(stores.store);
        deps.fileIndex = std::make_shared<NoIndex>();
        deps.folderScope = std::make_shared<NoopMacosFolderScope>();
        deps.browser = sessions;
        deps.connectivity = [] { return nullptr; };
        bloc = std::make_shared<RovivodAiBloc>(std::move(deps));
        AgentChatFrameBrowser pane;
        pane.cubit = cubit;
        pane.environment.sessions = sessions;
        pane.environment.makeWebView = [this](std::shared_ptr<WebViewController> c, QWidget* parent) -> QWidget* {
            return new WebView(native, std::move(c), parent);
        };
        pane.environment.recordSurfaceMetrics = [this](QSizeF s, double r) { web.recordSurfaceMetrics(s, r); };
        frame = new AgentChatFrame(bloc, pane);
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(frame));
        scope->resize(1400, 860);
        scope->show();
    }
    void TearDown() override {
        scope.reset();
        runSync(cubit->close());
        runSync(bloc->close());
        bloc.reset();
        sessions->dispose();
        tovik::test::settle();
        AgentServiceFixture::TearDown();
    }
    QString site(const QString& path) const {
        return u"http://a.tovik.test:%1/browser-site/%2"_s.arg(backend.baseUrl().port()).arg(path);
    }
    const RovivodAiLoaded* loaded() const { return std::get_if<RovivodAiLoaded>(&bloc->state()); }
    void send(const QString& text) {
        frame->composer()->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        QApplication::sendEvent(frame->composer()->field(), &enter);
    }
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        spinUntil([] { return false; }, 700ms);  // let the page paint
        QScreen* screen = scope->screen();
        const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb") && screen
                                 ? screen->grabWindow(scope->winId())
                                 : scope->grab();
        shot.save(dir + u'/' + name);
    }
    browser_pane::BrowserViewport* viewport() const { return frame->browserPane()->viewport(); }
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

}  // namespace

TEST_F(PaneNative, TheAgentOpensAPageThePersonTakesControlAndTypesIntoIt) {
    ASSERT_TRUE(spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    const QString agent = loaded()->selectedAgentId;
    shoot(u"1_chat_and_right_panel.png"_s);
    send(u"tool call {\"name\":\"browser_open\",\"args\":{\"url\":\""_s + site(u"form.html"_s) + u"\"}}"_s);
    ASSERT_TRUE(spinUntil([&] { return frame->browserPane()->isVisible() && page(); }, 30s));
    auto tab = sessions->activeAutomationForAgent(agent);
    ASSERT_TRUE(spinUntil([&] { return tab->title() == u"Form page"_s; }, 30s));
    ASSERT_TRUE(spinUntil([&] { return loaded()->completedAgentIds.contains(agent); }, 30s));
    EXPECT_FALSE(frame->rightPanel()->isVisible());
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
    ASSERT_TRUE(spinUntil([&] { return frame->narrowSwap()->isVisible() && frame->narrowSwap()->thumb()->isVisible(); }));
    EXPECT_EQ(frame->narrowSwap()->thumb()->label(), u"Browser"_s);
    shoot(u"5_narrow_browser_thumbnail.png"_s);
    frame->narrowSwap()->thumb()->click();
    EXPECT_TRUE(frame->narrowSwap()->browserInFront());
    shoot(u"6_narrow_browser_in_front.png"_s);
}

TEST_F(PaneNative, ACloudBrowserRunShowsItsScreenshotsThenItsClosingMessage) {
    backend.setTimeScale(1.0);  // the run's pauses between its screenshots
    ASSERT_TRUE(spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
    const QString agent = loaded()->selectedAgentId;
    send(u"Use the cloud browser to check the page"_s);
    ASSERT_TRUE(spinUntil([&] { return loaded()->currentBrowserScreenshot().has_value(); }, 20s));
    ASSERT_TRUE(spinUntil([&] { return frame->browserPane()->isVisible() && viewport()->screenshot()->decoded(); }));
    EXPECT_TRUE(viewport()->screenshot()->isVisible()) << "the screenshot is the pane's placeholder";
    shoot(u"7_cloud_browser_screenshot.png"_s);
    ASSERT_TRUE(spinUntil([&] { return loaded()->currentBrowserClosedMessage().has_value(); }, 20s));
    ASSERT_TRUE(spinUntil([&] { return frame->livePanel()->isVisible(); }));
    EXPECT_EQ(frame->livePanel()->title(), u"The cloud browser session ended."_s);
    EXPECT_FALSE(frame->browserPane()->isVisible());
    shoot(u"8_cloud_browser_closed.png"_s);
    frame->livePanel()->dismissButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !frame->livePanel()->isVisible(); }));
    EXPECT_FALSE(loaded()->currentBrowserClosedMessage().has_value());
    (void)agent;
}
