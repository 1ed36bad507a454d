// One bubble of an agent conversation: the service's message, a message sent from here, a reply
// placeholder or a local note. Changed only through copyWith.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"

namespace tovik::rovivod_ai {

enum class MessageSender { user, agent };

struct ChatMessage {
    QString id;
    MessageSender sender = MessageSender::agent;
    QString text;
    std::optional<QString> statusText;
    QList<ComposerAttachment> attachments;
    std::optional<QString> time;
    AgentActionState state = AgentActionState::idle;
    std::optional<ArgbColor> agentColor;
    std::optional<AgentAvatarShape> agentShape;
    std::optional<AgentPermissionRequest> permissionRequest;
    std::optional<AgentOptionPrompt> optionPrompt;
    std::optional<QString> error;
    std::optional<bool> stopped;
    QList<AgentToolCallSummary> tools;
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<QString> runId;
    std::optional<QString> createdAt;
    std::optional<QString> htmlCodePreview;
    QList<AgentArtifact> artifacts;
    QList<AgentWebSource> sources;
    std::optional<AgentShoppingResult> shoppingResult;
    QStringList followUps;
    QList<AgentConnectApp> connectRequiredApps;
    std::optional<AgentUsage> usage;
    std::optional<AgentAdMetadata> adMetadata;

    // Every given value replaces its field; what is not given stays. Only the two cards can be
    // cleared, through their flags (which win over a card given in the same call). sender, time
    // and createdAt always stay.
    struct Changes {
        std::optional<QString> id;
        std::optional<QString> text;
        std::optional<QString> statusText;
        std::optional<QList<ComposerAttachment>> attachments;
        std::optional<AgentActionState> state;
        std::optional<ArgbColor> agentColor;
        std::optional<AgentAvatarShape> agentShape;
        std::optional<AgentPermissionRequest> permissionRequest;
        std::optional<AgentOptionPrompt> optionPrompt;
        std::optional<QString> error;
        std::optional<bool> stopped;
        std::optional<QList<AgentToolCallSummary>> tools;
        std::optional<qint64> inputTokens;
        std::optional<qint64> outputTokens;
        std::optional<QString> runId;
        std::optional<QString> htmlCodePreview;
        std::optional<QList<AgentArtifact>> artifacts;
        std::optional<QList<AgentWebSource>> sources;
        std::optional<AgentShoppingResult> shoppingResult;
        std::optional<QStringList> followUps;
        std::optional<QList<AgentConnectApp>> connectRequiredApps;
        std::optional<AgentUsage> usage;
        std::optional<AgentAdMetadata> adMetadata;
        bool clearPermissionRequest = false;
        bool clearOptionPrompt = false;
    };
    ChatMessage copyWith(Changes changes) const;

    // Field by field; texts that share their storage compare without reading it, so a growing
    // reply compares in constant time.
    bool operator==(const ChatMessage& other) const;
};

// Text equality that answers at once for texts sharing one buffer.
bool sameText(const QString& a, const QString& b);

}  // namespace tovik::rovivod_ai
