#pragma once
// The agent page in a whole-application test: opened by its route, the answers of the
// permission card it shows and what a connect card's rows show.
#include "core/routes/app_router.h"
#include "features/routes/tests/boot_fixture.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/reply_cards.h"
#include "testing/helpers/event_loop.h"

#include <QPushButton>

namespace tovik::app::agent_page {

template <class T>
T* visible(QWidget* root) {
    for (T* w : root->findChildren<T*>())
        if (w->isVisible()) return w;
    return nullptr;
}

// Opens the agent page by its route: its view once the chat shows, else none.
inline rovivod_ai::OperatorWorkspaceView* openTheChat(BootFixture& f) {
    core::AppRouter::router()->go("/rovivod-ai");
    rovivod_ai::OperatorWorkspaceView* view = nullptr;
    const bool shown =
        test::spinUntil(
            [&] { return (view = visible<rovivod_ai::OperatorWorkspaceView>(f.window.get())) != nullptr; },
            std::chrono::seconds(15)) &&
        test::spinUntil([&] { return view->shownArea() == QStringLiteral("chat"); },
                        std::chrono::seconds(15));
    return shown ? view : nullptr;
}

// What the trailing part of a connect card's row shows ("connect", "connected", "loader", ...).
inline QString trailingOf(const QWidget* row) {
    for (const QWidget* w : row->findChildren<QWidget*>())
        if (w->isVisible() && w->property("trailingKind").isValid())
            return w->property("trailingKind").toString();
    return QString();
}

// The answer button of the permission card on screen, or none.
inline QPushButton* cardAnswer(rovivod_ai::OperatorWorkspaceView* view, const QString& label) {
    auto* card = view->feed()->findChild<rovivod_ai::chat::AgentPermissionCard*>();
    if (!card || !card->isVisible()) return nullptr;
    for (QPushButton* b : card->findChildren<QPushButton*>())
        if (b->text() == label) return b;
    return nullptr;
}

}  // namespace tovik::app::agent_page
