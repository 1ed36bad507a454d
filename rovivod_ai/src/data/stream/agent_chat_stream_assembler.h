// Reads one agent reply event by event: decides each event's type, keeps the reply assembled so
// far, and turns each event into at most one AgentChatUpdate. Never fails on bad data.
#pragma once

#include "core/network/sse/sse.h"
#include "platform/text/growing_text.h"
#include "rovivod_ai/src/domain/entities/agent_chat_update.h"

#include <QSet>

namespace tovik::rovivod_ai {

class AgentChatStreamAssembler {
  public:
    std::optional<AgentChatUpdate> add(const core::SseEvent& event, const QString& agentId);

    struct MessageOptions {
        QString id;
        std::optional<QString> error;
        std::optional<bool> stopped;
    };
    ChatMessage buildCurrentMessage(const MessageOptions& options) const;
    ChatMessage buildCurrentMessage() const { return buildCurrentMessage(MessageOptions{}); }

    const std::optional<QString>& conversationId() const { return _conversationId; }
    bool seenEvent() const { return _seenEvent; }

  private:
    std::optional<AgentChatUpdate> toolStep(const Json& data);
    std::optional<AgentChatUpdate> replyText(const Json* data, const QString& raw);

    std::optional<QString> _conversationId;
    QString _runId;
    bool _seenEvent = false;
    bool _resetPending = false;
    QString _previousText;
    text::GrowingText _buffer;
    QList<AgentToolCallSummary> _tools;
    QSet<QString> _completedCalls;
    QList<AgentWebSource> _sources;
    std::optional<AgentShoppingResult> _shopping;
    QList<AgentArtifact> _artifacts;
    std::optional<QString> _htmlPreview;
    QStringList _followUps;
    QList<AgentConnectApp> _apps;
    std::optional<AgentUsage> _usage;
    AgentAdMetadata _ads;
    std::optional<QString> _status;
};

}  // namespace tovik::rovivod_ai
