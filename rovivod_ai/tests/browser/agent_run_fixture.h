// The agent's chat with its browser pane on Qt WebEngine against the stand-in, for the scripted
// runs: the browser tools over a live session manager, the workspace shown in a light theme, and
// the probes the runs read (the state, a pending card, a page's value, a picture of each stage).
#pragma once

#include "kiv_webview/native/web_view.h"
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/tests/agent_screen_fixture.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/web_engine_tests.h"

#include <QWebEngineView>

namespace tovik::rovivod_ai::testsupport {

inline const bool kWebEnginePrepared = tovik::test::prepareWebEngineForTests();

// The browser stack comes first: the sessions of the screen stand on its runtime.
struct AgentBrowserRun : tovik::test::NativeBrowserStack, AgentScreenFixture {
    AgentBrowserRun() : AgentScreenFixture(std::make_shared<BrowserSessionManager>(runtime)) {}

    // Where the tools put downloads and saved pages; empty: the user's downloads folder.
    virtual BrowserDownloadsRoot downloadsRoot() { return {}; }

    void SetUp() override {
        ASSERT_TRUE(kWebEnginePrepared);
        AgentServiceFixture::SetUp();
        backend.setTimeScale(1);
        auto registry = std::make_shared<AgentToolRegistry>();
        registerBrowserTools(*registry, BrowserDriverFactory::create(nullptr, sessions, {}, downloadsRoot()));
        AgentWorkspaceBrowser pane;
        pane.environment.makeWebView = [this](std::shared_ptr<kiv_webview::WebViewController> c,
                                              QWidget* parent) -> QWidget* {
            return new kiv_webview::WebView(native, std::move(c), parent);
        };
        showScreen(dependencies(registry), std::move(pane), 860);
    }
    // Whether the state holder has selected an agent within 20 s.
    bool agentSelected() {
        using namespace std::chrono_literals;
        return tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }, 20s);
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
    // With TOVIK_SHOTS_DIR set, saves the window there as `name`.
    void shoot(const QString& name) {
        using namespace std::chrono_literals;
        tovik::test::saveWindowShot(*scope, name, 900ms);  // the page and the chat paint
    }
    // The value of a script expression in the selected agent's active tab, as text.
    QString pageText(const char* expression) {
        using namespace std::chrono_literals;
        auto tab = sessions->activeAutomationForAgent(loaded()->selectedAgentId);
        auto reading = tab->evaluateJson(
            QStringLiteral("JSON.stringify({v: String(%1)})").arg(QLatin1String(expression)));
        const Json j = tovik::test::runSync(std::move(reading), 20s);
        return QString::fromStdString(j.value("v", std::string("?")));
    }
};

}  // namespace tovik::rovivod_ai::testsupport
