// The cards a tool request puts on its reply: the folder choice and the permission card, with the
// texts they show, and the one log line of a request.
#pragma once

#include "platform/json/json_fwd.h"
#include "rovivod_ai/src/domain/entities/agent_chat_update.h"
#include "rovivod_ai/src/domain/grants/folder_access.h"

namespace tovik::rovivod_ai::cards {

inline constexpr auto kFolderChoiceDismissed = "__folder_choice_dismissed__";

// "Which <query> folder?", from the query or else the first piece of a relative path.
QString choiceTitle(const Json& arguments);
// "A" .. "Z" for the first 26 positions (from 0), then the position from 1 as a number.
QString optionCode(qsizetype index);
AgentOptionPrompt folderChoiceCard(const QString& messageId, const QString& title,
                                   const QStringList& folders);

// What a tool that confirms a call explicitly puts on the card.
struct Confirmation {
    QString title;
    QString detail;
    QString category;
};

// The permission card for one target; `confirmation` is given when the tool confirms this call
// explicitly. The target's path is shown whole, and a name whose letters only look like ASCII ones
// gets a notice.
AgentPermissionRequest permissionCard(const QString& messageId, const QString& toolName,
                                      const Json& arguments, const FolderApproval& target,
                                      const std::optional<Confirmation>& confirmation);

// Tool name, call id and path: argument values (typed text, file contents, commands) stay out of
// logs.
QString toolRequestLogLine(const AgentChatToolRequested& request);

}  // namespace tovik::rovivod_ai::cards
