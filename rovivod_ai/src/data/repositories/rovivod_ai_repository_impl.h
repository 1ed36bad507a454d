// The agent repository over the agent service client: exceptions become failures by the
// mapping each operation names, and a reply is driven through the run stream assembler.
#pragma once

#include "rovivod_ai/src/data/datasources/rovivod_ai_remote_data_source.h"
#include "rovivod_ai/src/domain/repositories/rovivod_ai_repository.h"

namespace tovik::rovivod_ai {

// Gives the domain layer its agent operations as coroutines, with sendUserMessage handing back a
// stream of updates instead of one result. Its one field is the shared remote data source.
// disposeAgentSession goes straight to that source and applies no Mapping, so whatever it throws
// reaches the caller as it is. The other operations return tasks or a stream, and the two mapping
// functions turn an error into a failure according to the Mapping value they are given.
class RovivodAiRepositoryImpl final : public RovivodAiRepository {
  public:
    // The pointer must not be null: disposeAgentSession uses it without a check.
    explicit RovivodAiRepositoryImpl(std::shared_ptr<RovivodAiRemoteDataSource> remote)
        : _remote(std::move(remote)) {}

    QCoro::Task<std::optional<QString>> initializeAgentSession() override;
    void disposeAgentSession() override { _remote->disposeAgentSession(); }
    QCoro::Task<AgentsPageResult> getAgentsPage(std::optional<QString> before) override;
    QCoro::Task<QList<ChatMessage>> getConversation(QString agentId) override;
    QCoro::Task<AgentConversationPage> getAgentConversationPage(
        QString agentId, std::optional<QString> before, std::optional<core::RequestCancel> cancel) override;
    Stream<AgentChatUpdate> sendUserMessage(QString agentId, core::RequestCancel cancel, QStringList fileIds,
                                            QString text) override;
    QCoro::Task<QString> uploadFile(QByteArray bytes, QString fileName) override;
    QCoro::Task<void> submitToolResult(QString callId, core::RequestCancel cancel, bool ok, QString runId,
                                       std::optional<Json> data, std::optional<QString> error,
                                       std::optional<QString> text) override;
    QCoro::Task<void> stopRun(QString runId) override;
    QCoro::Task<AgentItem> createCustomAgent(ArgbColor color, QString name, AgentAvatarShape shape) override;
    QCoro::Task<AgentItem> createGroupChat(int number, QString name) override;
    QCoro::Task<AgentItem> updateAgent(QString agentId, ArgbColor color, QString name,
                                       AgentAvatarShape shape) override;
    QCoro::Task<void> deleteAgent(QString agentId) override;
    QCoro::Task<ChatMessage> executePermissionAction(PermissionDecision decision) override;
    QCoro::Task<QList<ScheduledTask>> getScheduledTasks() override;
    QCoro::Task<ScheduledTask> createScheduledTask(ScheduleTaskDraft draft) override;
    QCoro::Task<ScheduledTask> editScheduledTask(ScheduleTaskDraft draft, QString taskId) override;
    QCoro::Task<ScheduledTask> updateScheduledTask(QString command, QString taskId) override;
    QCoro::Task<ScheduleAgentDetails> getScheduleAgentDetails(QString agentId) override;

    // The failure mappings; each rethrows the current exception as its failure.
    enum class Mapping { general, plain, conversation, task, details };
    // Being [[noreturn]], it can end a branch of a value-returning function without a dummy
    // result. It must leave by throwing, since a plain return would be undefined behaviour.
    [[noreturn]] static void rethrowMapped(std::exception_ptr error, Mapping mapping);
    // Hands the failure back as a pointer instead of throwing it, for a caller that has to pass an
    // error on rather than unwind.
    static std::exception_ptr mapped(std::exception_ptr error, Mapping mapping);

  private:
    // Shared ownership keeps the data source alive at least as long as the repository.
    std::shared_ptr<RovivodAiRemoteDataSource> _remote;
};

}  // namespace tovik::rovivod_ai
