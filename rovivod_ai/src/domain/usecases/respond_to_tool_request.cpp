/*
 * Carries one tool request from its arrival to a posted outcome. A denial or an unknown tool name
 * is answered without running anything; otherwise the target agent is resolved, the tool runs in
 * that agent's browser task context, and its result is posted as success or failure. Exceptions on
 * the way become a failure text that is posted at the end.
 */
#include "rovivod_ai/src/domain/usecases/respond_to_tool_request.h"

#include "platform/json/json.h"

namespace tovik::rovivod_ai {
namespace {

// A missing key, a value that is not a string and a blank string all give an empty text, so
// callers need one test before trying the next source.
QString textArg(const Json& args, const char* key) {
    const auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return QString();
    return QString::fromStdString(it->get<std::string>()).trimmed();
}

}  // namespace

QCoro::Task<void> RespondToToolRequest::call(QString agentId, Json arguments, QString callId,
                                             core::RequestCancel cancel, std::optional<QString> denialMessage,
                                             QString toolName, QString runId) {
    const auto post = [&](bool ok, std::optional<Json> data, std::optional<QString> error,
                          std::optional<QString> text) {
        return _repository->submitToolResult(callId, cancel, ok, runId, std::move(data), std::move(error),
                                             std::move(text));
    };
    if (denialMessage) {
        if (cancel.isCancelled()) co_return;
        auto posting = post(false, std::nullopt, *denialMessage, std::nullopt);
        co_await posting;
        co_return;
    }
    // A null registry ends in the same "not found" answer as an unknown name.
    const std::shared_ptr<AgentTool> tool = _registry ? _registry->lookup(toolName) : nullptr;
    if (!tool) {
        auto posting =
            post(false, std::nullopt, QStringLiteral("Tool \"%1\" not found").arg(toolName), std::nullopt);
        co_await posting;
        co_return;
    }
    // The parameter wins, then "agent_id", then "agentId". A blank parameter with {"agent_id": 7,
    // "agentId": "a1"} gives "a1", because the number is skipped.
    QString explicitAgent = agentId.trimmed();
    if (explicitAgent.isEmpty()) explicitAgent = textArg(arguments, "agent_id");
    if (explicitAgent.isEmpty()) explicitAgent = textArg(arguments, "agentId");

    // Stays as the answer when a Failure has no message or when something other than a Failure is
    // thrown.
    QString failureText = QStringLiteral("The tool could not run.");
    try {
        const QString target = _browser->resolveTargetAgentId(explicitAgent, runId);
        // The task run in the context returns nothing, so the outcome comes back through this
        // shared object, which is read only after the await.
        auto result = std::make_shared<AgentToolResult>();
        auto running = _browser->runInTaskContext(
            [tool, arguments, result, target, runId]() -> QCoro::Task<void> {
                auto executing = tool->execute(arguments, target, runId);
                *result = co_await executing;
            },
            target, runId);
        co_await running;
        // By now the tool has finished; a cancel here holds back the answer but does not undo what
        // the tool did.
        if (cancel.isCancelled()) co_return;
        if (!result->success) {
            auto posting =
                post(false, std::nullopt,
                     result->message.isEmpty() ? QStringLiteral("The tool could not run.") : result->message,
                     std::nullopt);
            co_await posting;
        } else {
            auto posting = post(true, result->data, std::nullopt, result->message);
            co_await posting;
        }
        co_return;
    } catch (const core::Failure& f) {
        if (!f.message().isEmpty()) failureText = f.message();
    } catch (...) {
    }
    if (cancel.isCancelled()) co_return;
    // Posted after the try block because C++ does not allow co_await inside a catch handler.
    auto posting = post(false, std::nullopt, failureText, std::nullopt);
    co_await posting;
}

}  // namespace tovik::rovivod_ai
