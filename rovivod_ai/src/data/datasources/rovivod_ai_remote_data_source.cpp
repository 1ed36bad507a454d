/*
 * Sends the app's agent, conversation, run, file and scheduled-task requests to the agent service
 * and turns the answers into entities. Requests pass through `_sendWithAgentAuth` or, for a
 * streamed reply, `_openPostStreamWithAgentAuth`; both take headers from the token manager and try
 * again with refreshed ones when the token reads as expired. JSON answers may come as objects or
 * as text and may sit under "data", so they are normalised before a model reads them. Creating and
 * editing an agent fall back to the local provider when there is no client or no usable answer,
 * while group chats and permission decisions go straight to that provider.
 */
#include "rovivod_ai/src/data/datasources/rovivod_ai_remote_data_source.h"

#include "core/network/api_url.h"
#include "core/network/sse/sse.h"
#include "platform/async/error_text.h"
#include "platform/async/stream_iterator.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "rovivod_ai/src/data/datasources/agent_token_manager.h"
#include "rovivod_ai/src/data/datasources/rovivod_ai_static_data_provider.h"
#include "rovivod_ai/src/data/models/agent_chat_models.h"
#include "rovivod_ai/src/data/models/json_read.h"
#include "rovivod_ai/src/data/models/scheduled_task_models.h"

#include <QDebug>
#include <QMimeDatabase>

namespace tovik::rovivod_ai {

namespace {

// Used where an empty result would mislead. The roster and conversation pages come back empty
// without a client instead, and `stopRun` and `deleteAgent` simply return.
const QString kNotConfigured = QStringLiteral("ApiClient or TokenManager not configured");

// A map answer as it is; a text answer decoded (an object only); anything else unreadable.
std::optional<Json> objectAnswer(const Json& answer) {
    if (answer.is_object()) return answer;
    if (answer.is_string()) {
        // Text that fails to parse and valid JSON that is not an object both end as nullopt.
        // Callers that must tell garbled text from an absent body also test `raw.is_string()`.
        auto decoded = json::parse(answer.get_ref<const std::string&>());
        if (decoded && decoded->is_object()) return decoded;
    }
    return std::nullopt;
}

// Lists and pages: the expected key, else the "data" object.
Json unwrapped(const Json& object, const char* key) {
    // For the key "agents", {"data":{"agents":[]}} gives {"agents":[]}. When neither the key nor a
    // "data" object is there, the input comes back unchanged, so the caller must still check for
    // the key.
    if (object.contains(key)) return object;
    if (const Json* data = wire::first(object, {"data"}); data && data->is_object()) return *data;
    return object;
}

// An exception_ptr can be inspected only by rethrowing it. The status code decides first; errors
// without a matching code are judged by whether their text mentions 404, and types not caught by
// name fall through to `describeError`.
bool is404(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const core::ServerException& x) {
        if (x.statusCode() == 404) return true;
        return x.toString().toLower().contains(QLatin1String("404"));
    } catch (const core::ApiException& x) {
        return x.toString().toLower().contains(QLatin1String("404"));
    } catch (...) {
    }
    return describeError(e).toLower().contains(QLatin1String("404"));
}

Json agentBody(ArgbColor color, const QString& name, AgentAvatarShape shape) {
    // Create and edit send this same body. The colour travels as a palette name, not as its ARGB
    // number.
    return Json{{"agent_name", wire::toJson(name)},
                {"agent_shape", wire::toJson(avatarShapeName(shape))},
                {"agent_color", wire::toJson(AgentAvatarPalette::toName(color))}};
}

// The "error" of an answer as text, or `fallback`.
QString errorOf(const Json& object, const QString& fallback) {
    const Json* e = wire::first(object, {"error"});
    return e ? json::asText(*e) : fallback;
}

// The "agent" object of an agent's create or edit answer, or nullptr.
const Json* agentIn(const std::optional<Json>& object) {
    // The result points into `object`, so it is valid only while that object lives and stays
    // unchanged.
    const Json* agent = object ? wire::first(*object, {"agent"}) : nullptr;
    return agent && agent->is_object() ? agent : nullptr;
}

// The service also says no inside an answer it sends as accepted: "ok" or "success" false, or an
// "error". Such an answer to an agent's create, edit or delete is that call's failure; only an
// answer that says nothing (no body, {}) leaves the agent to the local provider or counts as done.
void throwIfRefused(const Json& answer, const QString& fallback) {
    const std::optional<Json> object = objectAnswer(answer);
    if (!object) return;
    // Only a real boolean false counts as a refusal; a 0 or the text "false" does not.
    const auto isFalse = [&](const char* key) {
        const Json* v = wire::first(*object, {key});
        return v && v->is_boolean() && !v->get<bool>();
    };
    // {"ok":false} throws with the fallback text, while {"error":"name taken"} throws with "name
    // taken" even if no flag is present.
    if (isFalse("ok") || isFalse("success") || wire::first(*object, {"error"}))
        throw core::ServerException(errorOf(*object, fallback));
}

}  // namespace

RovivodAiRemoteDataSourceImpl::RovivodAiRemoteDataSourceImpl(
    std::shared_ptr<core::IApiClient> apiClient, std::shared_ptr<AgentTokenManager> tokenManager,
    std::shared_ptr<RovivodAiStaticDataProvider> staticData, QString baseUrl)
    : _api(std::move(apiClient)),
      _tokens(std::move(tokenManager)),
      _static(std::move(staticData)),
      _baseUrl(baseUrl.isEmpty() ? core::EnvConfig::rovivodAiBaseUrl() : std::move(baseUrl)) {
    // A caller that passes just an API client gets a token manager built on it. With neither,
    // `_tokens` stays null, which the two session methods test for. `staticData` has no such
    // default and the local paths use it directly, so it must be supplied.
    if (!_tokens && _api) _tokens = std::make_shared<AgentTokenManager>(_api);
}

QString RovivodAiRemoteDataSourceImpl::_pathId(const QString& id) {
    // Ids end up inside request paths. Dots are not changed by percent-encoding, and URL handling
    // resolves "." and ".." as path steps, so such an id would address another endpoint; a slash
    // would add a segment. For instance "../tasks" is refused here instead of being sent.
    const bool refused =
        id == QLatin1String(".") || id == QLatin1String("..") || id.contains(u'/') ||
        std::any_of(id.begin(), id.end(), [](QChar c) { return c.unicode() < 0x20 || c == u'\x7f'; });
    if (refused) throw core::ServerException(QStringLiteral("Invalid id from the agent service"));
    return core::pathSegment(id);
}

QString RovivodAiRemoteDataSourceImpl::_headerSafeFileName(const QString& name) {
    QString out;
    // The name goes out in a header as Latin-1, so each code point must fit in one byte. Working
    // on code points rather than UTF-16 units turns an emoji into one underscore instead of two.
    const QList<uint> points = name.toUcs4();
    for (const uint c : points) {
        const bool otherSpace = c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
                                c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
        // Unicode spaces become plain spaces, characters above 0xFF become underscores, and those
        // below 0x20 as well as 0x7F match no branch and are dropped. "Ω plan.pdf" becomes "_
        // plan.pdf".
        if (c == 0x20 || otherSpace)
            out += u' ';
        else if (c >= 0x21 && c <= 0xFF && c != 0x7F)
            out += QChar(char16_t(c));
        else if (c > 0xFF)
            out += u'_';
    }
    // Runs after the replacement, so a name made of spaces and dropped characters ends as "file"
    // and the header is not left empty.
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("file") : out;
}

QString RovivodAiRemoteDataSourceImpl::url(const QString& path) const {
    // An absolute address passes through untouched, so giving an already built target to this
    // method again changes nothing. Otherwise a trailing slash on the base and a leading one on
    // the path collapse into a single slash.
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) return path;
    QString base = _baseUrl;
    if (base.endsWith(u'/')) base.chop(1);
    return base + u'/' + (path.startsWith(u'/') ? path.mid(1) : path);
}

// --- authorised requests --------------------------------------------------------------------------

QCoro::Task<Json> RovivodAiRemoteDataSourceImpl::_sendWithAgentAuth(
    std::function<QCoro::Task<Json>(core::Headers)> send) {
    // `send` can run more than once, so it must build a complete request from the headers it
    // receives and must not use up what it captured.
    if (!isConfigured()) throw core::ServerException(kNotConfigured);
    auto building = _tokens->buildAgentAuthHeaders();
    core::Headers headers = co_await building;
    // The exception is carried out of the handler because `co_await` is not allowed inside a catch
    // block.
    std::exception_ptr failure;
    try {
        auto sending = send(headers);
        Json answer = co_await sending;
        // Expiry can be reported inside an answer that arrived normally, not just as an exception,
        // so the answer itself is examined before it is returned.
        if (!_tokens->isExpiredError(answer)) co_return answer;
        auto refreshing = _tokens->buildAgentAuthHeaders(true);
        core::Headers fresh = co_await refreshing;
        auto again = send(fresh);
        Json second = co_await again;
        // This answer is returned without a second expiry check. If the retry throws an expired
        // error instead, the handler below catches it and one more attempt follows, which makes
        // three sends at the most.
        co_return second;
    } catch (...) {
        failure = std::current_exception();
    }
    // Cancellation is tested first so that a request the user has stopped is not sent again. Other
    // errors that do not concern the token leave unchanged.
    if (core::isCancellation(failure) || !_tokens->isExpiredError(failure)) std::rethrow_exception(failure);
    auto refreshing = _tokens->buildAgentAuthHeaders(true);
    core::Headers fresh = co_await refreshing;
    auto last = send(fresh);
    Json answer = co_await last;
    co_return answer;
}

QCoro::Task<Json> RovivodAiRemoteDataSourceImpl::_getWithAgentAuth(QString target, QVariantMap query,
                                                                   const core::RequestCancel* cancel) {
    // Capturing by reference works because this coroutine's frame, which holds the parameters,
    // stays alive until the awaited send has finished.
    auto sending = _sendWithAgentAuth([&](core::Headers h) {
        core::GetOptions o;
        // The agent headers in `h` carry the authorisation, so the client's own is switched off.
        o.authenticated = false;
        o.cancel = cancel;
        o.headers = std::move(h);
        // Copied, not moved, since a retry calls this lambda again and needs the same query.
        o.queryParameters = query;
        return _api->get(target, std::move(o));
    });
    co_return co_await sending;
}

QCoro::Task<Json> RovivodAiRemoteDataSourceImpl::_postWithAgentAuth(QString target, core::RequestBody body,
                                                                    core::ApiBodyType bodyType,
                                                                    const core::RequestCancel* cancel,
                                                                    core::Headers extraHeaders) {
    auto sending = _sendWithAgentAuth([&](core::Headers h) {
        // Done inside the lambda so that each attempt carries them, the retry with refreshed agent
        // headers included. `uploadFile` passes its content type and file name this way.
        for (const auto& [n, v] : extraHeaders.entries()) h.set(n, v);
        core::PostOptions o;
        o.authenticated = false;
        o.cancel = cancel;
        o.headers = std::move(h);
        // The body is copied for the same reason as the query in `_getWithAgentAuth`: a moved body
        // would leave a retry with nothing to send.
        o.body = body;
        o.bodyType = bodyType;
        return _api->post(target, std::move(o));
    });
    co_return co_await sending;
}

QCoro::Task<Json> RovivodAiRemoteDataSourceImpl::_deleteWithAgentAuth(QString target) {
    auto sending = _sendWithAgentAuth([&](core::Headers h) { return _api->del(target, false, h); });
    co_return co_await sending;
}

QCoro::Task<core::ApiByteStream> RovivodAiRemoteDataSourceImpl::_openPostStreamWithAgentAuth(
    QString target, Json body, const core::RequestCancel* cancel) {
    // The streaming counterpart of `_sendWithAgentAuth`. Here a refused token shows as status 401
    // or 403 on a stream that opened, or as an exception, and either leads to one second opening.
    if (!isConfigured()) throw core::ServerException(kNotConfigured);
    auto building = _tokens->buildAgentAuthHeaders();
    const core::Headers headers = co_await building;
    std::exception_ptr failure;
    try {
        auto opening = _api->openPostStream(target, body, cancel, headers);
        core::ApiByteStream stream = co_await opening;
        if (stream.statusCode != 401 && stream.statusCode != 403) co_return stream;
        // The refused stream is read to its end before another is opened. Its content is dropped,
        // and a failure while reading is just logged, because the retry goes ahead either way.
        try {
            auto draining = stream.stream.collect();
            co_await draining;
        } catch (...) {
            qDebug().noquote() << "[RovivodAiRemoteDataSource] Closed unauthorized agent stream: " +
                                      core::errorText(std::current_exception());
        }
    } catch (...) {
        failure = std::current_exception();
        if (!_tokens->isExpiredError(failure)) std::rethrow_exception(failure);
    }
    auto refreshing = _tokens->buildAgentAuthHeaders(true);
    const core::Headers fresh = co_await refreshing;
    auto again = _api->openPostStream(target, body, cancel, fresh);
    core::ApiByteStream stream = co_await again;
    // The second stream is returned whatever its status, so the caller must look at `statusCode`
    // before treating the bytes as a reply.
    co_return stream;
}

// --- operations -----------------------------------------------------------------------------------

QCoro::Task<AgentsPageResult> RovivodAiRemoteDataSourceImpl::getAgentsPage(std::optional<QString> before) {
    if (!isConfigured()) co_return AgentsPageResult{};
    try {
        QVariantMap query{{QStringLiteral("limit"), 20}};
        // An empty cursor counts as none; the query then holds just the limit.
        if (before && !before->isEmpty()) query.insert(QStringLiteral("before"), *before);
        auto getting = _getWithAgentAuth(url(QStringLiteral("/api/agent/agents")), query, nullptr);
        const Json raw = co_await getting;
        // Text that does not decode to an object is an error, so a stray HTML page is not shown as
        // an empty roster. Other non-object answers, such as null, give an empty page, as does an
        // object without "agents".
        if (raw.is_string() && !objectAnswer(raw))
            throw core::ServerException(QStringLiteral("The roster answer is not JSON"));
        const std::optional<Json> answer = objectAnswer(raw);
        AgentsPageResult page;
        if (answer) {
            const Json body = unwrapped(*answer, "agents");
            if (body.contains("agents")) {
                const GetAgentsResponseModel model = GetAgentsResponseModel::fromJson(body);
                page = AgentsPageResult{model.toEntities(), model.hasMore};
            }
        }
        qDebug().noquote() << QStringLiteral("[RovivodAiRemoteDataSource] Fetched %1 agents (hasMore: %2)")
                                  .arg(page.agents.size())
                                  .arg(page.hasMore ? QStringLiteral("true") : QStringLiteral("false"));
        co_return page;
    } catch (...) {
        qDebug().noquote() << "[RovivodAiRemoteDataSource] Live getAgentsPage error: " +
                                  core::errorText(std::current_exception()) + "\n.";
        throw;
    }
}

QCoro::Task<AgentConversationPage> RovivodAiRemoteDataSourceImpl::getAgentConversationPage(
    QString agentId, const core::RequestCancel* cancel, std::optional<QString> before) {
    if (!isConfigured()) co_return AgentConversationPage{};
    try {
        QVariantMap query{{QStringLiteral("limit"), 50}};
        if (before && !before->isEmpty()) query.insert(QStringLiteral("before"), *before);
        // `_pathId` runs inside the try, so an id it refuses is logged like a failed request.
        auto getting =
            _getWithAgentAuth(url(QStringLiteral("/api/agent/agents/") + _pathId(agentId)), query, cancel);
        const Json raw = co_await getting;
        if (raw.is_string() && !objectAnswer(raw))
            throw core::ServerException(QStringLiteral("The conversation answer is not JSON"));
        AgentConversationPage page;
        // Unlike the roster, the model is given the object even when "messages" is missing, and an
        // answer that is no object leaves the page at its defaults.
        if (const std::optional<Json> answer = objectAnswer(raw))
            page = AgentConversationResponseModel::fromJson(unwrapped(*answer, "messages")).toEntity();
        qDebug().noquote() << QStringLiteral(
                                  "[RovivodAiRemoteDataSource] Fetched conversation for %1: %2 messages "
                                  "(hasMore: %3, activeRun: %4)")
                                  .arg(agentId)
                                  .arg(page.messages.size())
                                  .arg(page.hasMore ? QStringLiteral("true") : QStringLiteral("false"),
                                       page.activeRun.value_or(QStringLiteral("null")));
        co_return page;
    } catch (...) {
        qDebug().noquote() << "[RovivodAiRemoteDataSource] Live getAgentConversationPage error: " +
                                  core::errorText(std::current_exception()) + "\n.";
        throw;
    }
}

QCoro::Task<QList<ChatMessage>> RovivodAiRemoteDataSourceImpl::getConversation(QString agentId) {
    // Fetches a single page with no cursor and no way to cancel, so the list holds what one
    // request with a limit of 50 returns; `hasMore` and `activeRun` are dropped.
    auto getting = getAgentConversationPage(agentId, nullptr, std::nullopt);
    const AgentConversationPage page = co_await getting;
    co_return page.messages;
}

QCoro::Task<core::ApiByteStream> RovivodAiRemoteDataSourceImpl::openUserMessageStream(
    QString agentId, const core::RequestCancel* cancel, QStringList fileIds, QString text) {
    // An empty id, "new" and "default" all mean that no agent exists yet, and all three post to
    // the same "new" path.
    const QString id =
        agentId.isEmpty() || agentId == QLatin1String("new") || agentId == QLatin1String("default")
            ? QStringLiteral("new")
            : agentId;
    Json body{{"text", wire::toJson(text)}};
    // "fileIds" is left out altogether when nothing is attached. The ids are those `uploadFile`
    // returned, so uploads must finish before the message is sent.
    if (!fileIds.isEmpty()) {
        Json ids = Json::array();
        for (const QString& f : fileIds) ids.push_back(wire::toJson(f));
        body["fileIds"] = ids;
    }
    auto opening = _openPostStreamWithAgentAuth(
        url(QStringLiteral("/api/agent/agents/") + _pathId(id) + QStringLiteral("/messages")), body, cancel);
    core::ApiByteStream stream = co_await opening;
    co_return stream;
}

QCoro::Task<void> RovivodAiRemoteDataSourceImpl::stopRun(QString runId) {
    // With no client or no run id there is nothing to stop, and that counts as success.
    if (!isConfigured() || runId.isEmpty()) co_return;
    try {
        auto posting = _postWithAgentAuth(
            url(QStringLiteral("/api/agent/runs/") + _pathId(runId) + QStringLiteral("/stop")),
            Json::object(), core::ApiBodyType::json, nullptr, {});
        co_await posting;
    } catch (...) {
        qDebug().noquote() << "[RovivodAiRemoteDataSource] stopRun API error: " +
                                  core::errorText(std::current_exception());
        // The run road must learn that the service did not take the stop: it then ends the
        // reply locally instead of waiting for a stopped update that never comes.
        throw;
    }
}

QCoro::Task<void> RovivodAiRemoteDataSourceImpl::submitToolResult(QString callId,
                                                                  const core::RequestCancel* cancel, bool ok,
                                                                  QString runId, std::optional<Json> data,
                                                                  std::optional<QString> error,
                                                                  std::optional<QString> text) {
    const QString run = runId.trimmed();
    // A result can be delivered only to a run, so a blank id ends the call without an error and
    // without a request.
    if (run.isEmpty()) {
        qDebug().noquote() << "[RovivodAiRemoteDataSource] submitToolResult skipped: runId is empty.";
        co_return;
    }
    Json body{{"callId", wire::toJson(callId)}, {"ok", ok}};
    if (ok) {
        // Data that is not an object is dropped. "text" is written last and replaces a "text"
        // already in the data: {"n":1,"text":"a"} with the text "b" is sent as {"n":1,"text":"b"}.
        Json result = data && data->is_object() ? *data : Json::object();
        result["text"] = wire::toJson(text.value_or(QString()));
        body["result"] = result;
    } else {
        // A failed tool sends just the error; `data` and `text` are ignored on this branch.
        body["error"] = wire::toJson(error.value_or(QStringLiteral("The tool could not run.")));
    }
    try {
        auto posting = _postWithAgentAuth(
            url(QStringLiteral("/api/agent/runs/") + _pathId(run) + QStringLiteral("/tool-result")), body,
            core::ApiBodyType::json, cancel, {});
        co_await posting;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        // A 404 means the run is gone and nobody waits for the result, so the call ends normally.
        // Other failures reach the caller, who would otherwise believe the result had been
        // delivered.
        if (!is404(e)) throw;
        qDebug().noquote() << QStringLiteral(
                                  "[RovivodAiRemoteDataSource] Run %1 has expired or completed on the server "
                                  "(404). Silently suppressing.")
                                  .arg(run);
    }
}

QCoro::Task<QString> RovivodAiRemoteDataSourceImpl::uploadFile(QByteArray bytes, QString fileName) {
    static const QMimeDatabase kMime;
    // The type is judged by the extension alone and the bytes are not looked at; an unknown
    // extension becomes the generic binary type.
    const QMimeType type = kMime.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QString mime =
        type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
    core::Headers extra;
    // The body is the raw bytes with no form around them, so the type and name have to travel as
    // headers.
    extra.set("Content-Type", mime.toUtf8());
    extra.set("X-File-Name", _headerSafeFileName(fileName).toLatin1());
    auto posting = _postWithAgentAuth(url(QStringLiteral("/api/agent/files")), bytes,
                                      core::ApiBodyType::binary, nullptr, extra);
    const Json raw = co_await posting;
    QString id;
    if (const std::optional<Json> answer = objectAnswer(raw)) {
        // The id is sought as "fileId", then as "fileId" under "data", then as a plain "id". The
        // more specific name goes first so that an unrelated "id" beside it is not taken.
        const Json* v = wire::first(*answer, {"fileId"});
        if (!v)
            if (const Json* data = wire::first(*answer, {"data"}); data && data->is_object())
                v = wire::first(*data, {"fileId"});
        if (!v) v = wire::first(*answer, {"id"});
        if (v) id = json::asText(*v);
    }
    // An upload without an id is a failure even when the request succeeded, since the file could
    // not be attached to a message.
    if (id.isEmpty())
        throw core::ServerException(QStringLiteral("No fileId returned from upload for ") + fileName);
    co_return id;
}

// Ends in one of three ways: the agent the service sent, an exception for a failed or refused
// request, or nullopt when the answer says nothing, which tells the caller to use the local
// provider. `call` serves only to name the operation in the log.
QCoro::Task<std::optional<AgentItem>> RovivodAiRemoteDataSourceImpl::_postAgent(QString path, Json body,
                                                                                QString call) {
    std::optional<Json> object;
    try {
        auto posting = _postWithAgentAuth(url(path), std::move(body), core::ApiBodyType::json, nullptr, {});
        const Json answer = co_await posting;
        object = objectAnswer(answer);
        // An answer that holds an agent is taken as accepted, and its "ok", "success" and "error"
        // are then not examined.
        if (!agentIn(object)) throwIfRefused(answer, QStringLiteral("The agent service refused the agent."));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[RovivodAiRemoteDataSource] ") + call +
                                  QStringLiteral(" API error: ") + core::errorText(std::current_exception()) +
                                  "\n";
        throw;
    }
    // Looked up again from the `object` declared outside the try, because the pointer must refer
    // to a value that outlives that block.
    const Json* agent = agentIn(object);
    if (!agent) co_return std::nullopt;
    co_return AgentItemModel::fromJson(*agent).toEntity();
}

// An answer without an agent (and without a refusal) keeps the agent locally, as an unconfigured
// client does.
QCoro::Task<AgentItem> RovivodAiRemoteDataSourceImpl::createCustomAgent(ArgbColor color, QString name,
                                                                        AgentAvatarShape shape) {
    if (isConfigured()) {
        auto posting = _postAgent(QStringLiteral("/api/agent/agents/create"), agentBody(color, name, shape),
                                  QStringLiteral("createCustomAgent"));
        // An exception from `_postAgent` leaves this method, so a refused agent is never created
        // locally.
        if (const std::optional<AgentItem> agent = co_await posting) co_return *agent;
    }
    auto local = _static->addCustomAgent(color, name, shape);
    co_return co_await local;
}

QCoro::Task<AgentItem> RovivodAiRemoteDataSourceImpl::updateAgent(QString agentId, ArgbColor color,
                                                                  QString name, AgentAvatarShape shape) {
    if (isConfigured()) {
        // The path is built before `_postAgent` starts, so an id refused by `_pathId` goes to the
        // caller without that method's log line.
        auto posting =
            _postAgent(QStringLiteral("/api/agent/agents/") + _pathId(agentId) + QStringLiteral("/edit"),
                       agentBody(color, name, shape), QStringLiteral("updateAgent"));
        if (const std::optional<AgentItem> agent = co_await posting) co_return *agent;
    }
    auto local = _static->updateAgent(agentId, color, name, shape);
    co_return co_await local;
}

QCoro::Task<void> RovivodAiRemoteDataSourceImpl::deleteAgent(QString agentId) {
    if (!isConfigured()) co_return;
    try {
        auto deleting = _deleteWithAgentAuth(url(QStringLiteral("/api/agent/agents/") + _pathId(agentId)));
        const Json answer = co_await deleting;
        // Inside the try, so that a refusal in the body is logged and rethrown just like a failed
        // request. An empty body passes and counts as deleted.
        throwIfRefused(answer, QStringLiteral("The agent service kept the agent."));
    } catch (...) {
        qDebug().noquote() << "[RovivodAiRemoteDataSource] deleteAgent API error: " +
                                  core::errorText(std::current_exception()) + "\n";
        throw;
    }
}

QCoro::Task<ScheduleAgentDetails> RovivodAiRemoteDataSourceImpl::getScheduleAgentDetails(QString agentId) {
    // There is no check for a client here; the request wrapper throws when it is missing.
    auto getting = _getWithAgentAuth(
        url(QStringLiteral("/api/agent/agents/") + _pathId(agentId) + QStringLiteral("/details")), {},
        nullptr);
    Json answer = core::jsonMap(co_await getting);
    // The same unwrapping as for lists, but it replaces the whole answer, so the error text and
    // the model below both read from the inner object.
    if (!answer.contains("agent"))
        if (const Json* data = wire::first(answer, {"data"}); data && data->is_object()) answer = *data;
    const Json* agent = wire::first(answer, {"agent"});
    if (!agent || !agent->is_object())
        throw core::ServerException(errorOf(answer, QStringLiteral("Agent details response was empty.")));
    // The model gets the whole answer, not just `agent`, which so far was only checked for being
    // there.
    ScheduleAgentDetails details = ScheduleAgentDetailsModel::fromJson(answer).toEntity();
    // Details without an id are treated as no answer, so callers can rely on `id` being filled.
    if (details.id.isEmpty())
        throw core::ServerException(QStringLiteral("Agent details response was empty."));
    co_return details;
}

QCoro::Task<QList<ScheduledTask>> RovivodAiRemoteDataSourceImpl::getScheduledTasks() {
    // Throws where the roster would return an empty page, so a missing client is not mistaken for
    // having no tasks.
    if (!isConfigured()) throw core::ServerException(kNotConfigured);
    auto getting = _getWithAgentAuth(url(QStringLiteral("/api/agent/tasks")), {}, nullptr);
    const std::optional<Json> answer = objectAnswer(co_await getting);
    const Json body = answer ? unwrapped(*answer, "tasks") : Json::object();
    const Json* tasks = wire::first(body, {"tasks"});
    // An empty array is a valid answer and gives an empty list; a missing or differently typed
    // "tasks" is an error.
    if (!tasks || !tasks->is_array())
        throw core::ServerException(QStringLiteral("Scheduled tasks response was empty."));
    co_return GetScheduledTasksResponseModel::fromJson(body).toEntities();
}

QCoro::Task<ScheduledTask> RovivodAiRemoteDataSourceImpl::taskAnswer(QString target, Json body) {
    // Creating, editing and commanding a task all end here. `target` must already be a full
    // address, as the callers pass it through `url`.
    auto posting = _postWithAgentAuth(target, body, core::ApiBodyType::json, nullptr, {});
    const std::optional<Json> answer = objectAnswer(co_await posting);
    const Json* task = answer ? wire::first(*answer, {"task"}) : nullptr;
    // A refusal is recognised by the missing "task", and the service's own "error" text is
    // preferred for the exception. "task" is looked for at the top level only, not under "data".
    if (!task || !task->is_object())
        throw core::ServerException(
            errorOf(answer.value_or(Json::object()), QStringLiteral("Scheduled task response was empty.")));
    co_return ScheduledTaskModel::fromJson(*task).toEntity();
}

QCoro::Task<ScheduledTask> RovivodAiRemoteDataSourceImpl::createScheduledTask(ScheduleTaskDraft draft) {
    auto answering = taskAnswer(url(QStringLiteral("/api/agent/tasks")), scheduleTaskDraftJson(draft));
    co_return co_await answering;
}

QCoro::Task<ScheduledTask> RovivodAiRemoteDataSourceImpl::editScheduledTask(ScheduleTaskDraft draft,
                                                                            QString taskId) {
    auto answering =
        taskAnswer(url(QStringLiteral("/api/agent/tasks/") + _pathId(taskId) + QStringLiteral("/edit")),
                   scheduleTaskDraftJson(draft));
    co_return co_await answering;
}

QCoro::Task<ScheduledTask> RovivodAiRemoteDataSourceImpl::updateScheduledTask(QString command,
                                                                              QString taskId) {
    // The command becomes the last path segment and goes through `_pathId` like an id, so it
    // cannot reach into another path. Task 7 with the command "run" posts an empty object to
    // /api/agent/tasks/7/run.
    auto answering = taskAnswer(
        url(QStringLiteral("/api/agent/tasks/") + _pathId(taskId) + u'/' + _pathId(command)), Json::object());
    co_return co_await answering;
}

QCoro::Task<std::optional<QString>> RovivodAiRemoteDataSourceImpl::initializeAgentSession() {
    // Having no token manager is answered with nullopt, not an exception, unlike the request
    // methods.
    if (!_tokens) co_return std::nullopt;
    auto getting = _tokens->getOrFetchAgentToken();
    co_return co_await getting;
}

void RovivodAiRemoteDataSourceImpl::disposeAgentSession() {
    // Requests already under way keep the headers they were given; the next one has to ask the
    // token manager for new ones.
    if (_tokens) _tokens->clearToken();
}

QCoro::Task<AgentItem> RovivodAiRemoteDataSourceImpl::createGroupChat(int number, QString name) {
    // Handled by the local provider alone, with or without a client, so the service does not learn
    // of the group from this call.
    auto local = _static->addGroupChat(number, name);
    co_return co_await local;
}

QCoro::Task<ChatMessage> RovivodAiRemoteDataSourceImpl::executePermissionAction(PermissionDecision decision) {
    // The decision goes to the local provider and the returned message is the provider's; no
    // request is made here.
    auto local = _static->executePermission(decision);
    co_return co_await local;
}

}  // namespace tovik::rovivod_ai
