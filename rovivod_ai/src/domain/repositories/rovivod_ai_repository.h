// Every agent operation of the workspace, as the engine sees it: operations throw failures
// (never the data source's exceptions); a reply is a stream of chat updates.
#pragma once

#include "core/errors/exceptions.h"  // the failures its operations raise
#include "core/network/api_types.h"
#include "platform/async/stream.h"
#include "rovivod_ai/src/domain/entities/agent_chat_update.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"
#include "rovivod_ai/src/domain/entities/scheduled_task.h"

namespace tovik::rovivod_ai {

class RovivodAiRepository {
  public:
    virtual ~RovivodAiRepository() = default;
    virtual QCoro::Task<std::optional<QString>> initializeAgentSession() = 0;
    virtual void disposeAgentSession() = 0;
    virtual QCoro::Task<AgentsPageResult> getAgentsPage(std::optional<QString> before) = 0;
    virtual QCoro::Task<QList<ChatMessage>> getConversation(QString agentId) = 0;
    virtual QCoro::Task<AgentConversationPage> getAgentConversationPage(
        QString agentId, std::optional<QString> before, std::optional<core::RequestCancel> cancel) = 0;
    // Single-subscription and lazy: nothing is sent before it is listened to. It ends after the
    // first terminal update; a cancelled reply ends without an update and without an error.
    virtual Stream<AgentChatUpdate> sendUserMessage(QString agentId, core::RequestCancel cancel,
                                                    QStringList fileIds, QString text) = 0;
    virtual QCoro::Task<QString> uploadFile(QByteArray bytes, QString fileName) = 0;
    virtual QCoro::Task<void> submitToolResult(QString callId, core::RequestCancel cancel, bool ok,
                                               QString runId, std::optional<Json> data,
                                               std::optional<QString> error, std::optional<QString> text) = 0;
    virtual QCoro::Task<void> stopRun(QString runId) = 0;
    virtual QCoro::Task<AgentItem> createCustomAgent(ArgbColor color, QString name,
                                                     AgentAvatarShape shape) = 0;
    virtual QCoro::Task<AgentItem> createGroupChat(int number, QString name) = 0;
    virtual QCoro::Task<AgentItem> updateAgent(QString agentId, ArgbColor color, QString name,
                                               AgentAvatarShape shape) = 0;
    virtual QCoro::Task<void> deleteAgent(QString agentId) = 0;
    virtual QCoro::Task<ChatMessage> executePermissionAction(PermissionDecision decision) = 0;
    virtual QCoro::Task<QList<ScheduledTask>> getScheduledTasks() = 0;
    virtual QCoro::Task<ScheduledTask> createScheduledTask(ScheduleTaskDraft draft) = 0;
    virtual QCoro::Task<ScheduledTask> editScheduledTask(ScheduleTaskDraft draft, QString taskId) = 0;
    virtual QCoro::Task<ScheduledTask> updateScheduledTask(QString command, QString taskId) = 0;
    virtual QCoro::Task<ScheduleAgentDetails> getScheduleAgentDetails(QString agentId) = 0;
};

}  // namespace tovik::rovivod_ai
