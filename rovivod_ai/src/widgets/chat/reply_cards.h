// The cards a run attaches to a reply that ask the user something: the permission card (with its
// settled form once answered) and the option prompt card. Both are rebuilt from the message and
// report the user's answer through a callback.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QWidget>

#include <functional>

namespace tovik::rovivod_ai::chat {

// The text the option card sends when it is dismissed instead of answered.
inline constexpr const char16_t* kFolderChoiceDismissed = u"__folder_choice_dismissed__";

bool isShellCommand(const QString& text);

class AgentPermissionCard : public QWidget {
    Q_OBJECT
  public:
    using OnDecision = std::function<void(PermissionDecision)>;
    AgentPermissionCard(const AgentPermissionRequest& request, OnDecision onDecision,
                        QWidget* parent = nullptr);
    bool isSettled() const { return _settled; }

  private:
    void buildPending(const AgentPermissionRequest& request);
    void buildSettled(const AgentPermissionRequest& request);
    OnDecision _onDecision;
    bool _settled = false;
};

class AgentOptionPromptCard : public QWidget {
    Q_OBJECT
  public:
    using OnSelected = std::function<void(const QString& optionId)>;
    AgentOptionPromptCard(const AgentOptionPrompt& prompt, OnSelected onSelected, QWidget* parent = nullptr);
};

// The label and whether it is a refusal, for a settled decision.
QString settledPermissionLabel(PermissionDecision decision);

}  // namespace tovik::rovivod_ai::chat
