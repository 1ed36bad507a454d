// One small use case per agent operation; each calls the repository operation of the same
// meaning and returns its result unchanged.
#pragma once

#include "rovivod_ai/src/domain/repositories/rovivod_ai_repository.h"

namespace tovik::rovivod_ai {

// Holds what the use cases share. It has no virtual members, so a use case is kept and called as
// its own type, and the signatures of call are free to differ.
class RovivodAiUseCase {
  public:
    // Each derived struct inherits this constructor through its using line and stays explicit, so
    // a repository pointer does not turn into a use case by itself.
    explicit RovivodAiUseCase(std::shared_ptr<RovivodAiRepository> repository)
        : _repository(std::move(repository)) {}

  protected:
    // Shared ownership keeps the repository alive as long as a use case holds it. The calls
    // dereference it without a test, so it must not be null.
    std::shared_ptr<RovivodAiRepository> _repository;
};

struct InitializeAgentSessionUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // Not a coroutine: the repository's own task is handed back, so the caller awaits that task
    // directly and no extra coroutine frame is created. The other task-returning use cases work
    // the same way.
    QCoro::Task<std::optional<QString>> call() { return _repository->initializeAgentSession(); }
};
struct DisposeAgentSessionUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // Returns nothing to await, unlike its counterpart that initializes the session.
    void call() { _repository->disposeAgentSession(); }
};
struct GetAgentsUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // Called without an argument, it passes an empty optional on and leaves the choice of page to
    // the repository.
    QCoro::Task<AgentsPageResult> getPage(std::optional<QString> before = {}) {
        return _repository->getAgentsPage(std::move(before));
    }
};
struct GetConversationUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // Takes no cancel; a caller that needs to abandon a read has to use getPage.
    QCoro::Task<QList<ChatMessage>> call(QString agentId) { return _repository->getConversation(agentId); }
    QCoro::Task<AgentConversationPage> getPage(QString agentId, std::optional<QString> before = {},
                                               std::optional<core::RequestCancel> cancel = {}) {
        return _repository->getAgentConversationPage(agentId, std::move(before), std::move(cancel));
    }
};
struct SendUserMessageUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // Gives a stream and not a task, so the caller receives a series of updates for one message.
    // The file ids come before the text.
    Stream<AgentChatUpdate> call(QString agentId, core::RequestCancel cancel, QStringList fileIds,
                                 QString text) {
        return _repository->sendUserMessage(agentId, std::move(cancel), std::move(fileIds), std::move(text));
    }
};
struct UploadAgentFileUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // The bytes are moved on, so a caller that moves its array in gives up its hold on the buffer.
    QCoro::Task<QString> call(QByteArray bytes, QString fileName) {
        return _repository->uploadFile(std::move(bytes), fileName);
    }
};
struct StopRunUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    QCoro::Task<void> call(QString runId) { return _repository->stopRun(runId); }
};
struct CreateCustomAgentUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    QCoro::Task<AgentItem> call(ArgbColor color, QString name, AgentAvatarShape shape) {
        return _repository->createCustomAgent(color, name, shape);
    }
};
struct CreateGroupChatUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    QCoro::Task<AgentItem> call(int number, QString name) {
        return _repository->createGroupChat(number, name);
    }
};
struct UpdateAgentUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // Colour, name and shape are all required: to change only the name, a caller passes the
    // current colour and shape along with it.
    QCoro::Task<AgentItem> call(QString agentId, ArgbColor color, QString name, AgentAvatarShape shape) {
        return _repository->updateAgent(agentId, color, name, shape);
    }
};
struct DeleteAgentUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    QCoro::Task<void> call(QString agentId) { return _repository->deleteAgent(agentId); }
};
struct ExecutePermissionActionUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // The decision's outcome comes back as a chat message, not as a plain acknowledgement.
    QCoro::Task<ChatMessage> call(PermissionDecision decision) {
        return _repository->executePermissionAction(decision);
    }
};
struct GetScheduledTasksUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    QCoro::Task<QList<ScheduledTask>> call() { return _repository->getScheduledTasks(); }
};
struct CreateScheduledTaskUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    QCoro::Task<ScheduledTask> call(ScheduleTaskDraft draft) {
        return _repository->createScheduledTask(std::move(draft));
    }
};
struct EditScheduledTaskUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // Takes a whole draft, where UpdateScheduledTaskUseCase takes only a command. In both, the
    // task id is the last argument.
    QCoro::Task<ScheduledTask> call(ScheduleTaskDraft draft, QString taskId) {
        return _repository->editScheduledTask(std::move(draft), taskId);
    }
};
struct UpdateScheduledTaskUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    // The repository takes the command as the value commandName gives for it, so a new
    // ScheduledTaskCommand also has to be handled there.
    QCoro::Task<ScheduledTask> call(ScheduledTaskCommand command, QString taskId) {
        return _repository->updateScheduledTask(commandName(command), taskId);
    }
};
struct GetScheduleAgentDetailsUseCase : RovivodAiUseCase {
    using RovivodAiUseCase::RovivodAiUseCase;
    QCoro::Task<ScheduleAgentDetails> call(QString agentId) {
        return _repository->getScheduleAgentDetails(agentId);
    }
};

}  // namespace tovik::rovivod_ai
