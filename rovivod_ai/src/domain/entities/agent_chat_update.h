// What one streamed agent reply yields, event by event: one value of this family per change the
// engine is told about. The last value of a reply is one of the three terminal members.
#pragma once

#include "platform/json/json_fwd.h"
#include "rovivod_ai/src/domain/entities/chat_message.h"

#include <variant>

namespace tovik::rovivod_ai {

struct AgentChatRunStarted {
    QString runId;
    QString agentId;
    QString conversationId;
    bool operator==(const AgentChatRunStarted&) const = default;
};
struct AgentChatStatus {
    QString status;
    bool operator==(const AgentChatStatus&) const = default;
};
// Equality covers both the single step and the list, so two events with the same step but
// different lists are not equal.
struct AgentChatToolStepUpdated {
    AgentToolCallSummary step;
    QList<AgentToolCallSummary> steps;
    bool operator==(const AgentChatToolStepUpdated&) const = default;
};
// Equality is written by hand because a defaulted one would compare the shared_ptr addresses,
// making two requests with identical but separately parsed arguments unequal.
struct AgentChatToolRequested {
    QString callId;
    QString toolName;
    // Copying the event copies this pointer and not the JSON tree, so the copies share one object;
    // const keeps a holder from changing it under the others. Read it through args(), which also
    // covers a null pointer.
    std::shared_ptr<const Json> arguments;  // always an object; shared, never changed
    // The reference points into the shared object, or to a static empty one when arguments is
    // null. It must not be used after the last event that owns the object is gone.
    const Json& args() const;
    bool operator==(const AgentChatToolRequested& o) const;
};
// Carries neither tool name nor arguments; callId is the one field in common with
// AgentChatToolRequested, so a receiver that needs those must have kept them from the request.
struct AgentChatToolRequestDone {
    QString callId;
    bool operator==(const AgentChatToolRequestDone&) const = default;
};
struct AgentChatConnectRequired {
    QList<AgentConnectApp> apps;
    bool operator==(const AgentChatConnectRequired&) const = default;
};
struct AgentChatSourceAdded {
    AgentWebSource source;
    QList<AgentWebSource> sources;
    bool operator==(const AgentChatSourceAdded&) const = default;
};
struct AgentChatShoppingReceived {
    AgentShoppingResult result;
    bool operator==(const AgentChatShoppingReceived&) const = default;
};
struct AgentChatBrowserScreenshot {
    QString image;  // base64
    bool operator==(const AgentChatBrowserScreenshot&) const = default;
};
struct AgentChatBrowserClosed {
    QString message;
    bool operator==(const AgentChatBrowserClosed&) const = default;
};
// Holds both the increment and the accumulated text, so a receiver can append delta or replace
// what it shows with text, but doing both would repeat the increment.
struct AgentChatMessageDelta {
    QString delta;
    QString text;  // the whole reply so far; shares the assembler's buffer
    // The delta is compared first, so the accumulated text is looked at only when the deltas
    // agree.
    bool operator==(const AgentChatMessageDelta& o) const {
        return delta == o.delta && sameText(text, o.text);
    }
};
// Has no fields, so any two are equal; the alternative held by the variant is the whole message.
struct AgentChatMessageReset {
    bool operator==(const AgentChatMessageReset&) const = default;
};
struct AgentChatHtmlPreviewUpdated {
    QString html;
    bool operator==(const AgentChatHtmlPreviewUpdated&) const = default;
};
struct AgentChatArtifactsUpdated {
    QList<AgentArtifact> artifacts;
    bool operator==(const AgentChatArtifactsUpdated&) const = default;
};
struct AgentChatFollowUpsUpdated {
    QStringList followUps;
    bool operator==(const AgentChatFollowUpsUpdated&) const = default;
};
struct AgentChatAdMetadataUpdated {
    AgentAdMetadata metadata;
    bool operator==(const AgentChatAdMetadataUpdated&) const = default;
};
struct AgentChatUsageUpdated {
    AgentUsage usage;
    bool operator==(const AgentChatUsageUpdated&) const = default;
};
struct AgentChatStopped {
    ChatMessage message;
    bool operator==(const AgentChatStopped&) const = default;
};
// The message is optional here, unlike in the other two terminal members, so check it before use.
// An absent message equals only another absent one.
struct AgentChatFailed {
    QString error;
    std::optional<ChatMessage> message;
    bool operator==(const AgentChatFailed&) const = default;
};
// Has the same field as AgentChatStopped. Inside the variant the two still differ, because variant
// equality compares the held alternative before its contents.
struct AgentChatCompleted {
    ChatMessage message;
    bool operator==(const AgentChatCompleted&) const = default;
};

using AgentChatUpdate =
    std::variant<AgentChatRunStarted, AgentChatStatus, AgentChatToolStepUpdated, AgentChatToolRequested,
                 AgentChatToolRequestDone, AgentChatConnectRequired, AgentChatSourceAdded,
                 AgentChatShoppingReceived, AgentChatBrowserScreenshot, AgentChatBrowserClosed,
                 AgentChatMessageDelta, AgentChatMessageReset, AgentChatHtmlPreviewUpdated,
                 AgentChatArtifactsUpdated, AgentChatFollowUpsUpdated, AgentChatAdMetadataUpdated,
                 AgentChatUsageUpdated, AgentChatStopped, AgentChatFailed, AgentChatCompleted>;

// The list of terminal members lives here alone. A new alternative that ends a reply must be
// added, or this returns false for it and the reply does not appear finished to callers.
inline bool isTerminal(const AgentChatUpdate& u) {
    return std::holds_alternative<AgentChatStopped>(u) || std::holds_alternative<AgentChatFailed>(u) ||
           std::holds_alternative<AgentChatCompleted>(u);
}

// A short name of the member, for logs and test output.
QString updateName(const AgentChatUpdate& update);

}  // namespace tovik::rovivod_ai
