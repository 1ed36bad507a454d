// The agent route's chat frame with its browser pane against the stand-in, shown in a light
// theme: the state holder over the browser sessions a test gives, the screen around it, and what
// the tests do and read on it as the person would.
#pragma once

#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/tests/bloc_test_support.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <memory>
#include <optional>

namespace tovik::rovivod_ai::testsupport {

// The event-loop helpers these tests wait and drive coroutines with.
using tovik::test::runSync;
using tovik::test::spinUntil;

struct ChatFrameFixture : AgentServiceFixture {
    explicit ChatFrameFixture(std::shared_ptr<BrowserSessionManager> browser)
        : sessions(std::move(browser)) {}

    rovivod_ai::test::StoreFixture stores;
    std::shared_ptr<BrowserSessionManager> sessions;
    std::shared_ptr<BrowserPanelCubit> cubit =
        std::make_shared<BrowserPanelCubit>(std::make_shared<BrowserBookmarkStore>(), sessions);
    std::shared_ptr<RovivodAiBloc> bloc;
    std::unique_ptr<core::ThemeScope> scope;
    AgentChatFrame* frame = nullptr;

    // The state holder's dependencies over `tools` and the sessions, for a test to add to.
    RovivodAiBlocDependencies dependencies(std::shared_ptr<AgentToolRegistry> tools) {
        return agentBlocDependencies(repository, std::move(tools), sessions, stores.store);
    }
    // Makes the state holder and shows its screen, with `pane` on the sessions and the panel's
    // state holder, in a window 1400 wide and `height` high.
    void showScreen(RovivodAiBlocDependencies deps, AgentChatFrameBrowser pane, int height) {
        bloc = std::make_shared<RovivodAiBloc>(std::move(deps));
        pane.cubit = cubit;
        pane.environment.sessions = sessions;
        QWidget* screen = makeScreen(std::move(pane));
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(screen));
        scope->resize(1400, height);
        scope->show();
    }
    // The screen the frame stands on; the frame alone here.
    virtual QWidget* makeScreen(AgentChatFrameBrowser pane) {
        frame = new AgentChatFrame(bloc, std::move(pane));
        return frame;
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
    // Types `text` into the composer and sends it with Return, as the user does.
    void send(const QString& text) {
        frame->composer()->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(frame->composer()->field(), &enter);
    }
    // The agent's permission card that waits for the person, if any.
    std::optional<AgentPermissionRequest> pendingCard(const QString& agent) const {
        return pendingCardOf(*loaded(), agent);
    }
};

}  // namespace tovik::rovivod_ai::testsupport
