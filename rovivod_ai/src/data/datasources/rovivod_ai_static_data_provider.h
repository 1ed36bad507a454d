// The agent operations answered on this computer: group chats (always local), agents when the
// service is not configured or answers none, and the demonstration permission action.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_item.h"

#include <QCoroTask>

#include <chrono>

namespace tovik::rovivod_ai {

class RovivodAiStaticDataProvider {
  public:
    explicit RovivodAiStaticDataProvider(
        std::chrono::milliseconds permissionDelay = std::chrono::milliseconds(800))
        : _permissionDelay(permissionDelay) {}

    QCoro::Task<AgentItem> addGroupChat(int number, QString name);
    QCoro::Task<AgentItem> addCustomAgent(ArgbColor color, QString name, AgentAvatarShape shape);
    QCoro::Task<AgentItem> updateAgent(QString agentId, ArgbColor color, QString name,
                                       AgentAvatarShape shape);
    QCoro::Task<ChatMessage> executePermission(PermissionDecision decision);

  private:
    std::chrono::milliseconds _permissionDelay;
};

}  // namespace tovik::rovivod_ai
