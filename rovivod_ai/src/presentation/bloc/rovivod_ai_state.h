// The states of the agent workspace. RovivodAiLoaded holds each loaded agent's conversation and
// the marks of the roster; its collections are never changed once emitted.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_item.h"

#include <QMap>
#include <QSet>

#include <variant>

namespace tovik::rovivod_ai {

struct RovivodAiInitial {
    bool operator==(const RovivodAiInitial&) const = default;
};
struct RovivodAiLoading {
    bool operator==(const RovivodAiLoading&) const = default;
};
struct RovivodAiFailure {
    QString message;
    bool operator==(const RovivodAiFailure&) const = default;
};

// Equality compares all members, so a change of one counter such as `scheduleCaughtUpTick` is
// enough to make two otherwise equal states differ. The maps and sets are keyed by agent id and
// nothing here ties them to `agents`: an id may stand in one and be absent from another.
struct RovivodAiLoaded {
    QList<AgentItem> agents;
    QString selectedAgentId;
    QMap<QString, QList<ChatMessage>> agentConversations;
    QMap<QString, bool> hasMoreMessagesByAgent;
    bool isLoadingMoreMessages = false;
    bool isLoadingMessages = false;
    QSet<QString> thinkingAgentIds;
    QSet<QString> needsInputAgentIds;
    QSet<QString> completedAgentIds;
    QMap<QString, QString> activeRunIdByAgent;
    QMap<QString, QString> browserScreenshotByAgent;
    QMap<QString, QString> browserClosedMessageByAgent;
    bool isDrawerOpen = false;
    bool isMobileChatOpen = false;
    bool hasMoreAgents = false;
    bool isLoadingMoreAgents = false;
    bool isIndexing = false;
    int indexingFileCount = 0;
    bool isIndexingPaused = false;
    bool isOffline = false;
    int noInternetToastTrigger = 0;
    int scheduleCaughtUpTick = 0;
    std::optional<QString> scheduleCaughtUpAgentId;
    int scheduleTaskReloadTick = 0;

    // Gives an empty list when the selected id has no entry, and adds none to the map, so an empty
    // result does not tell a conversation not yet loaded from one without messages.
    QList<ChatMessage> currentMessages() const { return agentConversations.value(selectedAgentId); }
    AgentItem activeAgent() const;
    // Read from `thinkingAgentIds` alone: an agent that needs input or has completed shows the
    // static avatar unless it is thinking as well.
    AgentActionState currentAgentState() const {
        return thinkingAgentIds.contains(selectedAgentId) ? AgentActionState::thinking
                                                          : AgentActionState::staticAvatar;
    }
    std::optional<QString> currentBrowserScreenshot() const;
    std::optional<QString> currentBrowserClosedMessage() const;
    // An agent without an entry counts as having no more messages.
    bool hasMoreCurrentMessages() const { return hasMoreMessagesByAgent.value(selectedAgentId, false); }

    bool operator==(const RovivodAiLoaded&) const = default;
};

using RovivodAiState = std::variant<RovivodAiInitial, RovivodAiLoading, RovivodAiFailure, RovivodAiLoaded>;

}  // namespace tovik::rovivod_ai
