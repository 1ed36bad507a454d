// The line above the chat: the agent's avatar and name with its subtitle, the back arrow in the
// compact layout, and "More Options", which opens the agent's edit dialog.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_item.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

#include <functional>

namespace tovik::rovivod_ai {

class AgentAvatarWidget;

class WorkspaceChatHeader : public QWidget {
    Q_OBJECT
  public:
    WorkspaceChatHeader(std::function<void()> onMoreOptions, std::function<void()> onBack, QWidget* parent = nullptr);
    void setAgent(const AgentItem& agent, AgentActionState state);
    void setBackVisible(bool visible);
    QString title() const;

  private:
    QAbstractButton* _back;
    AgentAvatarWidget* _avatar;
    QLabel* _name;
};

}  // namespace tovik::rovivod_ai
