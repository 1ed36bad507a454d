// The client of the agent service: agents, conversations, the message stream, runs, tool
// results, files and scheduled tasks, each sent with the agent token and repeated once after an
// expired token. Throws the core exceptions.
#pragma once

#include "core/network/api_client.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"
#include "rovivod_ai/src/domain/entities/scheduled_task.h"

#include <functional>

namespace tovik::rovivod_ai {

class AgentTokenManager;
class RovivodAiStaticDataProvider;

class RovivodAiRemoteDataSource {
  public:
    virtual ~RovivodAiRemoteDataSource() = default;
    virtual QCoro::Task<AgentsPageResult> getAgentsPage(std::optional<QString> before) = 0;
    virtual QCoro::Task<AgentConversationPage> getAgentConversationPage(QString agentId,
                                                                        const core::RequestCancel* cancel,
                                                                        std::optional<QString> before) = 0;
    virtual QCoro::Task<QList<ChatMessage>> getConversation(QString agentId) = 0;
    virtual QCoro::Task<core::ApiByteStream> openUserMessageStream(QString agentId,
                                                                   const core::RequestCancel* cancel,
                                                                   QStringList fileIds, QString text) = 0;
    virtual QCoro::Task<void> stopRun(QString runId) = 0;
    virtual QCoro::Task<void> submitToolResult(QString callId, const core::RequestCancel* cancel, bool ok,
                                               QString runId, std::optional<Json> data,
                                               std::optional<QString> error, std::optional<QString> text) = 0;
    virtual QCoro::Task<QString> uploadFile(QByteArray bytes, QString fileName) = 0;
    virtual QCoro::Task<AgentItem> createCustomAgent(ArgbColor color, QString name,
                                                     AgentAvatarShape shape) = 0;
    virtual QCoro::Task<AgentItem> updateAgent(QString agentId, ArgbColor color, QString name,
                                               AgentAvatarShape shape) = 0;
    virtual QCoro::Task<void> deleteAgent(QString agentId) = 0;
    virtual QCoro::Task<ScheduleAgentDetails> getScheduleAgentDetails(QString agentId) = 0;
    virtual QCoro::Task<QList<ScheduledTask>> getScheduledTasks() = 0;
    virtual QCoro::Task<ScheduledTask> createScheduledTask(ScheduleTaskDraft draft) = 0;
    virtual QCoro::Task<ScheduledTask> editScheduledTask(ScheduleTaskDraft draft, QString taskId) = 0;
    virtual QCoro::Task<ScheduledTask> updateScheduledTask(QString command, QString taskId) = 0;
    virtual QCoro::Task<std::optional<QString>> initializeAgentSession() = 0;
    virtual void disposeAgentSession() = 0;
    virtual QCoro::Task<AgentItem> createGroupChat(int number, QString name) = 0;
    virtual QCoro::Task<ChatMessage> executePermissionAction(PermissionDecision decision) = 0;
};

class RovivodAiRemoteDataSourceImpl final : public RovivodAiRemoteDataSource {
  public:
    // Without a token manager but with a client, one is built over the client. `baseUrl` empty: the
    // agent service base URL setting.
    RovivodAiRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> apiClient,
                                  std::shared_ptr<AgentTokenManager> tokenManager,
                                  std::shared_ptr<RovivodAiStaticDataProvider> staticData,
                                  QString baseUrl = {});

    QCoro::Task<AgentsPageResult> getAgentsPage(std::optional<QString> before) override;
    QCoro::Task<AgentConversationPage> getAgentConversationPage(QString agentId,
                                                                const core::RequestCancel* cancel,
                                                                std::optional<QString> before) override;
    QCoro::Task<QList<ChatMessage>> getConversation(QString agentId) override;
    QCoro::Task<core::ApiByteStream> openUserMessageStream(QString agentId, const core::RequestCancel* cancel,
                                                           QStringList fileIds, QString text) override;
    QCoro::Task<void> stopRun(QString runId) override;
    QCoro::Task<void> submitToolResult(QString callId, const core::RequestCancel* cancel, bool ok,
                                       QString runId, std::optional<Json> data, std::optional<QString> error,
                                       std::optional<QString> text) override;
    QCoro::Task<QString> uploadFile(QByteArray bytes, QString fileName) override;
    QCoro::Task<AgentItem> createCustomAgent(ArgbColor color, QString name, AgentAvatarShape shape) override;
    QCoro::Task<AgentItem> updateAgent(QString agentId, ArgbColor color, QString name,
                                       AgentAvatarShape shape) override;
    QCoro::Task<void> deleteAgent(QString agentId) override;
    QCoro::Task<ScheduleAgentDetails> getScheduleAgentDetails(QString agentId) override;
    QCoro::Task<QList<ScheduledTask>> getScheduledTasks() override;
    QCoro::Task<ScheduledTask> createScheduledTask(ScheduleTaskDraft draft) override;
    QCoro::Task<ScheduledTask> editScheduledTask(ScheduleTaskDraft draft, QString taskId) override;
    QCoro::Task<ScheduledTask> updateScheduledTask(QString command, QString taskId) override;
    QCoro::Task<std::optional<QString>> initializeAgentSession() override;
    void disposeAgentSession() override;
    QCoro::Task<AgentItem> createGroupChat(int number, QString name) override;
    QCoro::Task<ChatMessage> executePermissionAction(PermissionDecision decision) override;

    bool isConfigured() const { return _api && _tokens; }

    // The file name as a header value: Latin-1 printable characters, other spaces as plain
    // spaces, characters above U+00FF as "_", controls (CR and LF among them) dropped.
    static QString _headerSafeFileName(const QString& name);
    // An id from the service as one path segment; "." and "..", and ids holding "/" or control
    // characters are refused, so an id can never reach another endpoint.
    static QString _pathId(const QString& id);

  private:
    // The agent in the service's answer to `body` posted to `path`; none when the answer holds none.
    // `call` names the call in the log line of a failure, which is rethrown.
    QCoro::Task<std::optional<AgentItem>> _postAgent(QString path, Json body, QString call);
    QString url(const QString& path) const;
    // `send` with the agent's headers, once more with refreshed ones when the service reads the first
    // as expired (in its answer or its error); a cancelled call is not sent again.
    QCoro::Task<Json> _sendWithAgentAuth(std::function<QCoro::Task<Json>(core::Headers)> send);
    QCoro::Task<Json> _getWithAgentAuth(QString url, QVariantMap query, const core::RequestCancel* cancel);
    QCoro::Task<Json> _postWithAgentAuth(QString url, core::RequestBody body, core::ApiBodyType bodyType,
                                         const core::RequestCancel* cancel, core::Headers extraHeaders);
    QCoro::Task<Json> _deleteWithAgentAuth(QString url);
    QCoro::Task<core::ApiByteStream> _openPostStreamWithAgentAuth(QString url, Json body,
                                                                  const core::RequestCancel* cancel);
    QCoro::Task<ScheduledTask> taskAnswer(QString url, Json body);

    std::shared_ptr<core::IApiClient> _api;
    std::shared_ptr<AgentTokenManager> _tokens;
    std::shared_ptr<RovivodAiStaticDataProvider> _static;
    QString _baseUrl;
};

}  // namespace tovik::rovivod_ai
