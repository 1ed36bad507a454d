#pragma once

#include "rovivod_ai/src/domain/grants/folder_access.h"
#include "rovivod_ai/src/domain/tools/agent_tool_result.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// A tool call's arguments: a JSON object as the agent service sent it. No operation changes the map it
// is given; one that changes arguments answers a new map.
using ToolArguments = Json;

// The contract of every local tool, in the order the run loop uses it. Everything except `execute` is
// synchronous and free of side effects beyond reading the file system and the grant stores, so the run
// loop may ask it any number of times.
class AgentTool {
  public:
    virtual ~AgentTool() = default;

    // The registry key and the name under which the agent service calls the tool.
    virtual QString name() const = 0;
    // The call goes through folder choice, refusal check, approval and confirmation before it runs.
    virtual bool requiresApproval() const = 0;
    // Folders the user must pick among; fewer than two means no choice.
    virtual QStringList folderChoices(const ToolArguments& arguments) const;
    // The text to put into the arguments for a picked folder.
    virtual QString chosenPath(const ToolArguments& arguments, const QString& choice) const;
    // The arguments after the user picked `choice`: "path" set to chosenPath, and a bare folder name
    // in "query" widened to "*".
    virtual ToolArguments argumentsForChoice(const ToolArguments& arguments, const QString& choice) const;
    // Why the call cannot proceed, or none.
    virtual std::optional<QString> refusal(const ToolArguments& arguments) const;
    // What the user must grant: every folder `execute` reads (read) or changes (write).
    virtual QList<FolderApproval> approvalTargets(const ToolArguments& arguments) const;
    virtual bool confirmThisCall(const ToolArguments&) const { return alwaysConfirm(); }
    virtual QString confirmTitle(const ToolArguments& arguments) const;
    virtual QString confirmDetail(const ToolArguments& arguments) const;
    // What the confirmation card is about, in a word or two ("Command", "Trash", "Screen capture").
    virtual QString confirmCategory(const ToolArguments& arguments) const;
    virtual QString deniedMessage() const;
    // Every target of every call goes before the user, and an always-allow answer saves no grant. The
    // run loop honours it even for a tool that asks for no folder: such a call gets one confirmation.
    virtual bool alwaysConfirm() const = 0;
    // Runs the call. Ordinary bad arguments and missing files answer a failed result; anything thrown
    // is posted by the run loop as "The tool could not run." (or a core failure's own message).
    virtual QCoro::Task<AgentToolResult> execute(ToolArguments arguments) = 0;
    // The same inside an agent run: the agent whose browser the call works on and the run it belongs
    // to travel with the call. Tools that touch no per-agent state keep the plain form.
    virtual QCoro::Task<AgentToolResult> execute(ToolArguments arguments, QString agentId, QString runId) {
        (void)agentId;
        (void)runId;
        return execute(std::move(arguments));
    }
};

}  // namespace tovik::rovivod_ai
