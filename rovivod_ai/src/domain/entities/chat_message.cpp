/*
 * Builds changed copies of a chat message and compares two messages. copyWith starts from a full
 * copy, moves in the values its change set holds and applies the two clear flags last. Equality
 * walks the fields in turn and hands the reply text to sameText.
 */
#include "rovivod_ai/src/domain/entities/chat_message.h"

namespace tovik::rovivod_ai {
namespace {

template <typename T>
void take(T& field, std::optional<T>& change) {
    // An empty optional means "keep", so a given empty string or empty list does replace the old
    // value.
    if (change) field = std::move(*change);
}

// Serves fields that are optional themselves, where the overload above cannot deduce one T. An
// empty change keeps the field, so a change alone cannot empty it.
template <typename T>
void take(std::optional<T>& field, std::optional<T>& change) {
    if (change) field = std::move(change);
}

}  // namespace

bool sameText(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    // One shared pointer proves equality only because the lengths already match.
    if (a.constData() == b.constData()) return true;
    return a == b;
}

ChatMessage ChatMessage::copyWith(Changes c) const {
    ChatMessage m = *this;
    take(m.id, c.id);
    take(m.text, c.text);
    take(m.statusText, c.statusText);
    take(m.attachments, c.attachments);
    take(m.state, c.state);
    take(m.agentColor, c.agentColor);
    take(m.agentShape, c.agentShape);
    take(m.permissionRequest, c.permissionRequest);
    take(m.optionPrompt, c.optionPrompt);
    take(m.error, c.error);
    take(m.stopped, c.stopped);
    take(m.tools, c.tools);
    take(m.inputTokens, c.inputTokens);
    take(m.outputTokens, c.outputTokens);
    take(m.runId, c.runId);
    take(m.htmlCodePreview, c.htmlCodePreview);
    take(m.artifacts, c.artifacts);
    take(m.sources, c.sources);
    take(m.shoppingResult, c.shoppingResult);
    take(m.followUps, c.followUps);
    take(m.connectRequiredApps, c.connectRequiredApps);
    take(m.usage, c.usage);
    take(m.adMetadata, c.adMetadata);
    // Has to follow the take calls, or a card in the same change set would fill the field again.
    if (c.clearPermissionRequest) m.permissionRequest.reset();
    if (c.clearOptionPrompt) m.optionPrompt.reset();
    return m;
}

// Written out by hand, so a new field must be added here too, or messages differing only in it
// compare equal.
bool ChatMessage::operator==(const ChatMessage& o) const {
    return id == o.id && sender == o.sender && sameText(text, o.text) && statusText == o.statusText &&
           attachments == o.attachments && time == o.time && state == o.state && agentColor == o.agentColor &&
           agentShape == o.agentShape && permissionRequest == o.permissionRequest &&
           optionPrompt == o.optionPrompt && error == o.error && stopped == o.stopped && tools == o.tools &&
           inputTokens == o.inputTokens && outputTokens == o.outputTokens && runId == o.runId &&
           createdAt == o.createdAt && htmlCodePreview == o.htmlCodePreview && artifacts == o.artifacts &&
           sources == o.sources && shoppingResult == o.shoppingResult && followUps == o.followUps &&
           connectRequiredApps == o.connectRequiredApps && usage == o.usage && adMetadata == o.adMetadata;
}

}  // namespace tovik::rovivod_ai
