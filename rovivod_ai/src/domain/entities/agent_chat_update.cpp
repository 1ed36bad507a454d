/*
 * Gives tool requests a view of their arguments that holds up when none are set, and names each
 * update through a table indexed by variant position.
 */
#include "rovivod_ai/src/domain/entities/agent_chat_update.h"

#include "platform/json/json.h"

namespace tovik::rovivod_ai {

const Json& AgentChatToolRequested::args() const {
    static const Json kEmpty = Json::object();
    return arguments ? *arguments : kEmpty;
}

bool AgentChatToolRequested::operator==(const AgentChatToolRequested& o) const {
    // Going through args() compares the JSON contents and makes unset arguments equal to an empty
    // object.
    return callId == o.callId && toolName == o.toolName && args() == o.args();
}

QString updateName(const AgentChatUpdate& update) {
    // The order must match the alternatives of AgentChatUpdate: index 3 is ToolRequested in both.
    // The compiler does not check this, so a new alternative needs its name at the same position.
    static const char* const kNames[] = {
        "RunStarted",         "Status",           "ToolStepUpdated",  "ToolRequested",
        "ToolRequestDone",    "ConnectRequired",  "SourceAdded",      "ShoppingReceived",
        "BrowserScreenshot",  "BrowserClosed",    "MessageDelta",     "MessageReset",
        "HtmlPreviewUpdated", "ArtifactsUpdated", "FollowUpsUpdated", "AdMetadataUpdated",
        "UsageUpdated",       "Stopped",          "Failed",           "Completed"};
    return QString::fromLatin1(kNames[update.index()]);
}

}  // namespace tovik::rovivod_ai
