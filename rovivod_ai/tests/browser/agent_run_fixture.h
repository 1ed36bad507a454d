// The agent's chat with its browser pane on Qt WebEngine against the stand-in, for the scripted
// runs: the browser tools over a live session manager, the chat frame shown in a light theme, and
// the probes the runs read (the state, a pending card, a page's value, a picture of each stage).
#pragma once

#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/native/web_view.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "platform/channels/in_process_messenger.h"
#include "platform/webengine/preview_scheme.h"
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/tests/bloc_test_support.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace tovik::rovivod_ai::testsupport {

// Before the application object: Chromium reads its flags and schemes only once.
inline const bool kWebEnginePrepared = [] {
    tovik::ui::prepareWebEngine();
    tovik::webengine::registerPreviewScheme();
    tovik::kiv_webview::registerCallbackScheme();
    return true;
}();

struct AgentBrowserRun : AgentServiceFixture {
    rovivod_ai::test::StoreFixture stores;
    QTemporaryDir profiles;
    InProcessMessenger messenger;
    kiv_webview::NativeBrowserHost native{messenger.hostSide(), profiles.path()};
    kiv_webview::WebviewManager web{MethodChannel(QString::fromLatin1(kiv_webview::kChannelName), messenger.appSide()),
                                    systemTimerSource()};
    std::shared_ptr<kiv_webview::CefRuntimeManager> runtime = std::make_shared<kiv_webview::CefRuntimeManager>(web);
    std::shared_ptr<BrowserSessionManager> sessions = std::make_shared<BrowserSessionManager>(runtime);
    std::shared_ptr<BrowserPanelCubit> cubit =
        std::make_shared<BrowserPanelCubit>(std::make_shared<BrowserBookmarkStore>(), sessions);
    std::shared_ptr<RovivodAiBloc> bloc;
    std::unique_ptr<core::ThemeScope> scope;
    AgentChatFrame* frame = nullptr;

    // Where the tools put downloads and saved pages; empty: the user's downloads folder.
    virtual BrowserDownloadsRoot downloadsRoot() { return {}; }

    void SetUp() override {
        using namespace std::chrono_literals;
        ASSERT_TRUE(kWebEnginePrepared);
        AgentServiceFixture::SetUp();
        backend.setTimeScale(1);
        auto registry = std::make_shared<AgentToolRegistry>();
        registerBrowserTools(*registry, BrowserDriverFactory::create(nullptr, sessions, {}, downloadsRoot()));
        RovivodAiBlocDependencies deps = agentBlocDependencies(repository, registry, sessions, stores.store);
        bloc = std::make_shared<RovivodAiBloc>(std::move(deps));
        AgentChatFrameBrowser pane;
        pane.cubit = cubit;
        pane.environment.sessions = sessions;
        pane.environment.makeWebView = [this](std::shared_ptr<kiv_webview::WebViewController> c, QWidget* parent) -> QWidget* {
            return new kiv_webview::WebView(native, std::move(c), parent);
        };
        frame = new AgentChatFrame(bloc, pane);
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(frame));
        scope->resize(1400, 860);
        scope->show();
    }
    void TearDown() override {
        scope.reset();
        tovik::test::runSync(cubit->close());
        tovik::test::runSync(bloc->close());
        bloc.reset();
        sessions->dispose();
        tovik::test::settle();
        AgentServiceFixture::TearDown();
    }
    const RovivodAiLoaded* loaded() const { return std::get_if<RovivodAiLoaded>(&bloc->state()); }
    // Whether the state holder has selected an agent within 20 s.
    bool agentSelected() {
        using namespace std::chrono_literals;
        return tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }, 20s);
    }
    // Types `text` into the composer and sends it with Return, as the user does.
    void send(const QString& text) {
        frame->composer()->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(frame->composer()->field(), &enter);
    }
    // Whether the agent's active tab comes to the title `title` (and, with `loadedToo`, ends its load)
    // within `within`.
    bool activeTabTitled(const QString& agent, const char* title, std::chrono::milliseconds within,
                         bool loadedToo = false) {
        return tovik::test::spinUntil(
            [&] {
                auto tab = sessions->activeAutomationForAgent(agent);
                return tab && tab->title() == QLatin1String(title) && !(loadedToo && tab->isLoading());
            },
            within);
    }
    // With TOVIK_SHOTS_DIR set, saves the window there as `name` (the screen's pixels under xcb).
    void shoot(const QString& name) {
        using namespace std::chrono_literals;
        const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        tovik::test::spinUntil([] { return false; }, 900ms);  // let the page and the chat paint
        QScreen* screen = scope->screen();
        const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb") && screen
                                 ? screen->grabWindow(scope->winId())
                                 : scope->grab();
        shot.save(dir + u'/' + name);
    }
    std::optional<AgentPermissionRequest> pendingCard(const QString& agent) const {
        for (const ChatMessage& m : loaded()->agentConversations.value(agent))
            if (m.permissionRequest && m.permissionRequest->decision == PermissionDecision::pending)
                return m.permissionRequest;
        return std::nullopt;
    }
    // The value of a script expression in the selected agent's active tab, as text.
    QString pageText(const char* expression) {
        using namespace std::chrono_literals;
        auto tab = sessions->activeAutomationForAgent(loaded()->selectedAgentId);
        auto reading = tab->evaluateJson(QStringLiteral("JSON.stringify({v: String(%1)})").arg(QLatin1String(expression)));
        const Json j = tovik::test::runSync(std::move(reading), 20s);
        return QString::fromStdString(j.value("v", std::string("?")));
    }
};

}  // namespace tovik::rovivod_ai::testsupport
