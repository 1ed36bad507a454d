/*
 * Changes the selection by copying the current state, setting one field and emitting the copy,
 * while the link to the shown answer sits in plain members whose changes emit nothing.
 */
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"

namespace tovik::razaravev {

void RAzaravevSessionCubit::selectChat(const QString& chatId) {
    RAzaravevSessionState s = state();
    s.selectedChatId = chatId;
    emitState(std::move(s));
}

void RAzaravevSessionCubit::startNewChat() {
    RAzaravevSessionState s = state();
    s.selectedChatId.reset();
    emitState(std::move(s));
}

void RAzaravevSessionCubit::selectModel(const QString& modelId) {
    RAzaravevSessionState s = state();
    s.selectedModelId = modelId;
    emitState(std::move(s));
}

bool RAzaravevSessionCubit::returnToHome() {
    if (!hasVisibleAnswer || !onClearAnswer) return false;
    onClearAnswer();
    hasVisibleAnswer = false;
    return true;
}

bool openRAzaravevHome(RAzaravevSessionCubit& session, const QString& currentPath,
                       const std::function<void(const QString&)>& go) {
    // On "/" there is no route to change, so the result is false when no answer was cleared, and
    // the back functions then go on to leave.
    if (currentPath == QLatin1String("/")) return session.returnToHome();
    session.startNewChat();
    session.hasVisibleAnswer = false;
    go(QStringLiteral("/"));
    return true;
}

}  // namespace tovik::razaravev
