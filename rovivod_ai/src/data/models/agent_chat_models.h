// The wire form of the agent conversation values: one model per entity that reads the service's
// uneven JSON (snake or camel case, older names, numbers as text), writes it back and turns into
// the entity. A strict field of the wrong kind fails the whole read with wire::WireTypeError.
#pragma once

#include "platform/json/json_fwd.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"

namespace tovik::rovivod_ai {

struct ComposerAttachmentModel {
    ComposerAttachment value;
    static ComposerAttachmentModel fromJson(const Json& object);
    Json toJson() const;
    ComposerAttachment toEntity() const;
};

// The model of an entity the service sends whole: read, written back and handed on as it is.
template <typename Entity>
struct ValueModel {
    Entity value;
    static ValueModel fromJson(const Json& object);
    Json toJson() const;
    Entity toEntity() const { return value; }
};
using AgentPromptOptionModel = ValueModel<AgentPromptOption>;
using AgentOptionPromptModel = ValueModel<AgentOptionPrompt>;
using AgentToolCallSummaryModel = ValueModel<AgentToolCallSummary>;
using AgentArtifactModel = ValueModel<AgentArtifact>;
using AgentShoppingOfferModel = ValueModel<AgentShoppingOffer>;
using AgentUsageModel = ValueModel<AgentUsage>;

struct AgentPermissionRequestModel {
    QString id;
    QString category;
    QString title;
    std::optional<QString> targetPath;
    std::optional<QString> actionDescription;
    std::optional<QString> description;
    QString decision;
    static AgentPermissionRequestModel fromJson(const Json& object);
    Json toJson() const;
    AgentPermissionRequest toEntity() const;
};

struct AgentWebSourceModel {
    AgentWebSource value;
    static AgentWebSourceModel fromEventJson(const Json& record);
    Json toJson() const;
    AgentWebSource toEntity() const { return value; }
};

struct AgentShoppingResultModel {
    AgentShoppingResult value;  // with every offer as read
    static AgentShoppingResultModel fromJson(const Json& object);
    Json toJson() const;
    AgentShoppingResult toEntity() const;  // without the Amazon offers
};

struct AgentConnectAppModel {
    AgentConnectApp value;
    static AgentConnectAppModel fromDynamic(const Json& value);
    Json toJson() const;
    AgentConnectApp toEntity() const { return value; }
};

struct ChatMessageModel {
    QString id;
    QString sender;  // "agent" or "user"
    QString text;
    std::optional<QString> statusText;
    QList<ComposerAttachmentModel> attachments;
    std::optional<QString> createdAt;
    QString state;
    std::optional<qint64> agentColorValue;
    std::optional<QString> agentShapeName;
    std::optional<AgentPermissionRequestModel> permissionRequest;
    std::optional<AgentOptionPromptModel> optionPrompt;
    std::optional<QString> error;
    std::optional<bool> stopped;
    QList<AgentToolCallSummaryModel> tools;
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<QString> runId;
    std::optional<QString> htmlCodePreview;
    QList<AgentArtifactModel> artifacts;
    QList<AgentWebSourceModel> sources;
    std::optional<AgentShoppingResultModel> shoppingResult;
    QStringList followUps;
    QList<AgentConnectAppModel> connectRequiredApps;
    std::optional<AgentUsageModel> usage;

    static ChatMessageModel fromJson(const Json& object);
    // A list element that is not an object: an agent message with its text form.
    static ChatMessageModel fromLooseElement(const Json& element);
    Json toJson() const;
    ChatMessage toEntity() const;
    // The clock form ("9:05 AM") of a timestamp; a text that does not parse comes back as it is.
    static std::optional<QString> _formatTimestamp(const std::optional<QString>& timestamp);
};

struct AgentConversationResponseModel {
    QString id;
    QString title;
    QString updatedAt;
    QString agentName;
    QString agentShape;
    QString agentColor;
    QList<ChatMessageModel> messages;
    bool hasMore = false;
    std::optional<QString> activeRun;

    static AgentConversationResponseModel fromJson(const Json& object);
    Json toJson() const;
    AgentConversationPage toEntity() const;
};

struct AgentItemModel {
    QString id;
    QString title;
    QString updatedAt;
    QString agentName;
    QString agentShape;
    QString agentColor;

    static AgentItemModel fromJson(const Json& object);
    Json toJson() const;
    AgentItem toEntity() const;
    static AgentAvatarShape resolveShape(const QString& text);
    static QString _formatUpdatedAt(const QString& text);
};

struct GetAgentsResponseModel {
    QList<AgentItemModel> agents;
    bool hasMore = false;
    static GetAgentsResponseModel fromJson(const Json& object);
    QList<AgentItem> toEntities() const;
};

}  // namespace tovik::rovivod_ai
