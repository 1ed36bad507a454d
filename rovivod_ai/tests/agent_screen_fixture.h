// The agent route's screen with its browser pane against the stand-in, shown in a light theme:
// the state holder over the browser sessions a test gives, the workspace view as the route builds
// it, and what the tests do and read on it as the person would.
#pragma once

#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame_parts.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/browser_live_panel.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/sidebar/roster_sidebar.h"
#include "rovivod_ai/tests/bloc_test_support.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "rovivod_ai/tests/workspace/workspace_fixture.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/platform/app_fonts.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <memory>
#include <optional>

namespace tovik::rovivod_ai::testsupport {

// The event-loop helpers these tests wait and drive coroutines with.
using tovik::test::runSync;
using tovik::test::spinUntil;

struct AgentScreenFixture : AgentServiceFixture {
    explicit AgentScreenFixture(std::shared_ptr<BrowserSessionManager> browser)
        : sessions(std::move(browser)) {}

    rovivod_ai::test::StoreFixture stores;
    std::shared_ptr<BrowserSessionManager> sessions;
    std::shared_ptr<BrowserPanelCubit> cubit =
        std::make_shared<BrowserPanelCubit>(std::make_shared<BrowserBookmarkStore>(), sessions);
    std::shared_ptr<RovivodAiBloc> bloc;
    std::unique_ptr<core::ThemeScope> scope;
    OperatorWorkspaceView* view = nullptr;

    // The state holder's dependencies over `tools` and the sessions, for a test to add to.
    RovivodAiBlocDependencies dependencies(std::shared_ptr<AgentToolRegistry> tools) {
        return agentBlocDependencies(repository, std::move(tools), sessions, stores.store);
    }
    // Makes the state holder and shows its screen, with `pane` on the sessions and the panel's
    // state holder, in a window `width` wide and `height` high.
    void showScreen(RovivodAiBlocDependencies deps, AgentWorkspaceBrowser pane, int height,
                    int width = 1400) {
        ui::AppFonts::useForApplication();  // before the screen is built, as the application sets it
        bloc = std::make_shared<RovivodAiBloc>(std::move(deps));
        pane.cubit = cubit;
        pane.environment.sessions = sessions;
        QWidget* screen = makeScreen(std::move(pane));
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(screen));
        scope->resize(width, height);
        scope->show();
    }
    // The workspace with the services the module registers for it, as the route opens it (the
    // introduction is off: it would cover the screen).
    QWidget* makeScreen(AgentWorkspaceBrowser pane) {
        registerScheduleServices(*this);
        OperatorWorkspaceView::Options o;
        o.showIntroduction = false;
        o.browser = std::move(pane);
        view = new OperatorWorkspaceView(bloc, std::move(o));
        return view;
    }
    void TearDown() override {
        scope.reset();
        tovik::test::runSync(cubit->close());
        tovik::test::runSync(bloc->close());
        bloc.reset();
        sessions->dispose();
        tovik::test::settle();
        unregisterScheduleServices();
        AgentServiceFixture::TearDown();
    }

    // The pieces of the screen a person sees and uses.
    chat::MessageComposer* composer() const { return view->composer(); }
    chat::ChatFeed* feed() const { return view->feed(); }
    AgentChatHeader* header() const { return view->header(); }
    AgentWorkspaceRightPanel* rightPanel() const { return view->rightPanel(); }
    browser_pane::AgentWebBrowserPanel* browserPane() const { return view->browserPane(); }
    NarrowPaneSwap* narrowSwap() const { return view->findChild<NarrowPaneSwap*>(); }
    AgentBrowserLivePanel* livePanel() const { return view->findChild<AgentBrowserLivePanel*>(); }
    // The roster's rows on screen, in order, and the list that scrolls them.
    QList<AgentTile*> rosterTiles() const { return view->sidebar()->visibleTiles(); }
    QScrollArea* rosterList() const { return view->sidebar()->agentList(); }
    // The chat with the right panel or the browser pane beside it.
    QWidget* chatArea() const { return view->findChild<QWidget*>(QStringLiteral("workspaceChatArea")); }
    // True while the chat area is wide enough for the pane beside the chat (the view's own bound).
    bool isWide() const { return chatArea()->width() >= 760; }

    const RovivodAiLoaded* loaded() const { return std::get_if<RovivodAiLoaded>(&bloc->state()); }
    // Types `text` into the composer and sends it with Return, as the user does.
    void send(const QString& text) {
        composer()->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(composer()->field(), &enter);
    }
    // The agent's permission card that waits for the person, if any.
    std::optional<AgentPermissionRequest> pendingCard(const QString& agent) const {
        return pendingCardOf(*loaded(), agent);
    }
};

}  // namespace tovik::rovivod_ai::testsupport
