#pragma once
// What the research screens share across their routes: the selected chat and model, and the link
// to the open chat page (its clear function and whether it shows an answer).
#include "platform/bloc/cubit.h"

#include <QString>

#include <functional>
#include <optional>

namespace tovik::razaravev {

struct RAzaravevSessionState {
    std::optional<QString> selectedChatId;
    QString selectedModelId = QStringLiteral("default");
    bool operator==(const RAzaravevSessionState&) const = default;
};

class RAzaravevSessionCubit final : public Cubit<RAzaravevSessionState> {
  public:
    RAzaravevSessionCubit() : Cubit(RAzaravevSessionState{}) {}

    void selectChat(const QString& chatId);
    void startNewChat();
    void selectModel(const QString& modelId);
    // Clears the open chat page's answer when it shows one.
    bool returnToHome();

    std::function<void()> onClearAnswer;
    const void* clearAnswerOwner = nullptr;  // the chat page that set onClearAnswer
    bool hasVisibleAnswer = false;
};

// The nested routes of the research screens.
struct RAzaravevRoutes {
    static QString threadLocation(const QString& chatId) { return QStringLiteral("/c/") + chatId; }
};

// Home of the research screens: from a stored chat, a new chat at "/"; on "/" the answer shown
// there is cleared. `currentPath` and `go` stand for the nested router.
bool openRAzaravevHome(RAzaravevSessionCubit& session, const QString& currentPath,
                       const std::function<void(const QString&)>& go);

}  // namespace tovik::razaravev
