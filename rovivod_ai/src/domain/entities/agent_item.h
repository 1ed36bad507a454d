// One entry of the agent roster (an agent or a group chat room) and the two paged answers of
// the agent service.
#pragma once

#include "rovivod_ai/src/domain/entities/chat_message.h"

namespace tovik::rovivod_ai {

struct AgentItem {
    QString id;
    QString name;
    QString snippet;
    QString time;
    AgentIcon icon = AgentIcon::robot;
    ArgbColor color = 0xFF3B82F6;
    AgentAvatarShape shape = AgentAvatarShape::circle;
    bool isGroup = false;

    AgentItem copyWith(const QString& newName, const QString& newSnippet, const QString& newTime) const {
        AgentItem c = *this;
        c.name = newName;
        c.snippet = newSnippet;
        c.time = newTime;
        return c;
    }
    bool operator==(const AgentItem&) const = default;
};

struct AgentConversationPage {
    QString id;
    QString title;
    QString updatedAt;
    QString agentName;
    QString agentShape;
    QString agentColor;
    QList<ChatMessage> messages;
    bool hasMore = false;
    std::optional<QString> activeRun;
    bool operator==(const AgentConversationPage&) const = default;
};

struct AgentsPageResult {
    QList<AgentItem> agents;
    bool hasMore = false;
    bool operator==(const AgentsPageResult&) const = default;
};

}  // namespace tovik::rovivod_ai
