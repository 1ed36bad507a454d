/*
 * Starts research runs, streams their events, and handles cancelling, feedback and artefact
 * downloads. startRun returns the run id and user id that watchRun takes; each listen on that
 * stream opens its own request, decodes the server-sent events and posts them to the listener. The
 * listen's state is shared between the reading coroutine and the listener's cancel hook, and its
 * cancelled flag tells the coroutine to stop without delivering more. The plain calls check the
 * user id first and throw a run failure when the server refuses.
 */
#include "features/razaravev/data/repositories/razaravev_run_repository_impl.h"

#include "features/answer/public/home_log.h"
#include "features/razaravev/data/models/razaravev_chat_history_mapper.h"
#include "features/razaravev/data/models/razaravev_run_event_mapper.h"
#include "features/razaravev/domain/entities/razaravev_failures.h"
#include "platform/async/error_text.h"
#include "platform/async/stream_iterator.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"
#include "platform/text/url_query.h"

namespace tovik::razaravev {
namespace {

using Subscription = std::shared_ptr<tovik::detail::SubscriptionState<RAzaravevRunEvent>>;
constexpr auto kPosted = tovik::detail::Delivery::Posted;

// One listen of a run stream: the listener, the request's cancel and the decoded events.
struct RunRead {
    Subscription sub;
    // Options hold a pointer to this member, so it must live as long as the request; the
    // coroutine's shared pointer to the struct sees to that.
    core::RequestCancel cancel;
    // Empty until the response is open, so a cancel before that has only the request to stop.
    std::optional<StreamIterator<core::SseEvent>> events;
    // Set once by the listener's cancel and never cleared. The coroutine reads it after each wait,
    // since the cancel can come while it is suspended.
    bool cancelled = false;

    static void linkCancel(const std::shared_ptr<RunRead>& read) {
        // The subscription keeps this hook and the read keeps the subscription, so a strong
        // pointer here would form a cycle and neither would be freed.
        std::weak_ptr<RunRead> weak = read;
        read->sub->setLink({[weak] {
                                auto r = weak.lock();
                                if (!r || r->cancelled) return;
                                // Set before the two cancels: whatever they wake must already see
                                // the flag, and a repeated call returns above.
                                r->cancelled = true;
                                r->cancel.cancel();
                                if (r->events) r->events->cancel();
                            },
                            {},
                            {}});
    }
};

QString trimmedMessage(const Json& answer) {
    return text::trim(json::getText(answer, "message"));
}

// Runs one listen from request to end. Parameters are taken by value because the coroutine
// outlives the call that starts it. Unless the listener cancelled, each way out ends with
// pushDone, after an error too, so the listener is not left waiting.
QCoro::Task<void> readRun(std::shared_ptr<core::IApiClient> api, QString path, QString uid,
                          std::shared_ptr<RunRead> read) {
    try {
        core::StreamOptions options;
        options.cancel = &read->cancel;
        options.queryParameters = {{QStringLiteral("uid"), uid},
                                   {QStringLiteral("fromIndex"), QStringLiteral("0")}};
        options.receiveTimeout = RAzaravevRunRepositoryImpl::kIdleTimeout;
        auto opening = api->openStream(path, std::move(options));
        core::ApiByteStream bytes = co_await opening;
        // The listener may have gone while the stream was opening; nothing may be pushed to it
        // then.
        if (read->cancelled) co_return;
        if (bytes.statusCode < 200 || bytes.statusCode > 299) {
            // The body of a refused request is not read: listening and cancelling at once lets go
            // of the stream.
            bytes.stream.listen([](QByteArray) {}).cancel();
            read->sub->pushError(std::make_exception_ptr(RAzaravevRunFailure(
                                     QStringLiteral("Could not open the answer stream."))),
                                 kPosted);
            read->sub->pushDone(kPosted);
            co_return;
        }
        read->events.emplace(core::sseEvents(bytes));
        while (true) {
            const bool more = co_await read->events->moveNext();
            // Leaving on cancel skips the event that may just have arrived; the check after the
            // loop then holds back the done as well.
            if (!more || read->cancelled) break;
            // Events without a name give none and are passed over; the stream goes on.
            if (std::optional<RAzaravevRunEvent> e =
                    RAzaravevRunEventMapper::fromSse(read->events->current()))
                read->sub->pushValue(std::move(*e), kPosted);
        }
        if (!read->cancelled) read->sub->pushDone(kPosted);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (read->cancelled) co_return;
        // A cancellation that did not come from this listener, such as one through the caller's
        // own cancel handle, ends the stream quietly: done, but no error and no log line.
        if (!core::isCancellation(e)) {
            answer::homeLog(QStringLiteral("RAzaravev run stream failed: ") + errorText(e));
            read->sub->pushError(e, kPosted);
        }
        read->sub->pushDone(kPosted);
    }
}

}  // namespace

RAzaravevRunRepositoryImpl::RAzaravevRunRepositoryImpl(std::shared_ptr<core::IApiClient> apiClient,
                                                       std::shared_ptr<core::IDownloadClient> downloadClient,
                                                       RAzaravevRunProviders providers)
    : _api(std::move(apiClient)), _download(std::move(downloadClient)), _providers(std::move(providers)) {}

QString RAzaravevRunRepositoryImpl::uid() const {
    return _providers.uid ? _providers.uid().value_or(QString()) : QString();
}

double RAzaravevRunRepositoryImpl::coordinate(const std::optional<QString>& value) {
    const QString t = text::trim(value.value_or(QString()));
    if (t.isEmpty()) return 0.0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// Posts the prompt and gives back the ids needed to watch the run. Success needs both a true
// "success" flag and a non-empty "run_id" inside "data"; anything less throws.
QCoro::Task<RAzaravevRunStart> RAzaravevRunRepositoryImpl::startRun(QString chatId, QString modelId,
                                                                    QString prompt) {
    const QString user = uid();
    if (user.isEmpty()) throw RAzaravevRunFailure(QStringLiteral("Sign in to ask."));
    // Each provider may be unset or give none. Both read as no value, so the body carries an empty
    // time zone or 0.0 and the run still starts.
    const auto read = [](const std::function<std::optional<QString>()>& f) {
        return f ? f() : std::optional<QString>();
    };
    Json body = Json::object();
    body["prompt"] = json::toStdString(prompt);
    body["uid"] = json::toStdString(user);
    body["chat_id"] = json::toStdString(chatId);
    body["model_id"] = json::toStdString(modelId);
    body["timezone"] = json::toStdString(read(_providers.timezone).value_or(QString()));
    body["latitude"] = coordinate(read(_providers.latitude));
    body["longitude"] = coordinate(read(_providers.longitude));
    core::PostOptions options;
    options.body = std::move(body);
    auto posting = _api->post(QStringLiteral("computer/runs"), std::move(options));
    const Json answer = RAzaravevChatHistoryMapper::toMap(co_await posting);
    const QString fallback = QStringLiteral("Could not start an answer.");
    if (answer.empty()) throw RAzaravevRunFailure(fallback);
    if (!json::getBool(answer, "success")) {
        const QString message = trimmedMessage(answer);
        throw RAzaravevRunFailure(message.isEmpty() ? fallback : message);
    }
    const Json* data = json::member(answer, "data");
    if (data && data->is_object()) {
        const QString runId = json::getText(*data, "run_id");
        // The server may name a chat id of its own, for instance for a new chat; without one the
        // id passed in stays. The user id goes back as well, so that watchRun can ask as the same
        // user.
        if (!runId.isEmpty())
            co_return RAzaravevRunStart{runId, json::findText(*data, "chat_id").value_or(chatId), user};
    }
    throw RAzaravevRunFailure(fallback);
}

std::optional<QString> RAzaravevRunRepositoryImpl::streamPath(const QString& runId) {
    // Dots are not changed by percent-encoding, so "." or ".." would stay a relative segment and
    // point the request at another path.
    if (runId.isEmpty() || runId == QLatin1String(".") || runId == QLatin1String("..")) return std::nullopt;
    return QStringLiteral("computer/runs/") + text::encodeQueryComponent(runId) + QStringLiteral("/stream");
}

Stream<RAzaravevRunEvent> RAzaravevRunRepositoryImpl::watchRun(core::RequestCancel cancel, QString runId,
                                                               QString uid) {
    const std::optional<QString> path = streamPath(runId);
    // A bad id is reported through the stream, so the caller handles it like every other stream
    // error and needs no try around the call.
    if (!path)
        return Stream<RAzaravevRunEvent>::error(std::make_exception_ptr(
            RAzaravevRunFailure(QStringLiteral("Could not open the answer stream."))));
    auto api = _api;
    return Stream<RAzaravevRunEvent>(std::make_shared<tovik::detail::FunctionSource<RAzaravevRunEvent>>(
        false, [api, path = *path, uid, cancel](const Subscription& sub) {
            auto read = std::make_shared<RunRead>();
            read->sub = sub;
            read->cancel = cancel;
            RunRead::linkCancel(read);
            // The task is not awaited. A QCoro coroutine starts at once and keeps running after
            // its task object is dropped, and readRun catches its own exceptions, since nobody is
            // there to receive them.
            readRun(api, path, uid, read);
        }));
}

QCoro::Task<void> RAzaravevRunRepositoryImpl::cancelRun(QString runId) {
    const QString user = uid();
    if (user.isEmpty()) throw RAzaravevRunFailure(QStringLiteral("Sign in to stop this answer."));
    core::PostOptions options;
    options.body = Json{{"uid", json::toStdString(user)}, {"run_id", json::toStdString(runId)}};
    auto posting = _api->post(QStringLiteral("computer/runs/cancel"), std::move(options));
    const Json answer = RAzaravevChatHistoryMapper::toMap(co_await posting);
    // Only the flag counts; an answer without it is treated as a refusal, with the fixed text if
    // there is no message.
    if (json::getBool(answer, "success")) co_return;
    const QString message = trimmedMessage(answer);
    throw RAzaravevRunFailure(message.isEmpty() ? QStringLiteral("Could not stop this answer.") : message);
}

// Rates one turn of a chat, named by its index. Type and index are passed on unchecked, so
// refusing a bad value is left to the server.
QCoro::Task<void> RAzaravevRunRepositoryImpl::sendFeedback(QString chatId, QString type, int turnIndex) {
    const QString user = uid();
    if (user.isEmpty()) throw RAzaravevRunFailure(QStringLiteral("Sign in to send feedback."));
    core::PostOptions options;
    options.body = Json{{"uid", json::toStdString(user)},
                        {"chat_id", json::toStdString(chatId)},
                        {"turn_index", turnIndex},
                        {"feedback_type", json::toStdString(type)}};
    auto posting = _api->post(QStringLiteral("computer/feedback"), std::move(options));
    const Json answer = RAzaravevChatHistoryMapper::toMap(co_await posting);
    if (json::getBool(answer, "success")) co_return;
    const QString message = trimmedMessage(answer);
    throw RAzaravevRunFailure(message.isEmpty() ? QStringLiteral("Could not save feedback.") : message);
}

// Decides by the first byte that is not a tab, line feed, carriage return or space, the blanks
// JSON allows. It parses nothing; an empty or blank body gives false.
bool RAzaravevRunRepositoryImpl::looksLikeJson(const QByteArray& body) {
    for (const char c : body) {
        if (c == 9 || c == 10 || c == 13 || c == 32) continue;
        return c == '{' || c == '[';
    }
    return false;
}

// Text that does not parse throws, while valid JSON without a usable link gives none;
// downloadArtefact turns both into the same message.
std::optional<QString> RAzaravevRunRepositoryImpl::downloadUrl(const QByteArray& body) {
    const std::optional<Json> value = json::parse(body);
    if (!value) throw RAzaravevRunFailure(QStringLiteral("Could not download this file."));
    if (!value->is_object()) return std::nullopt;
    // Only an explicit false refuses. The flag may be missing, as in {"url": "http..."}, and the
    // link is still read.
    if (const Json* ok = json::member(*value, "success"); ok && ok->is_boolean() && !ok->get<bool>())
        return std::nullopt;
    const Json* data = json::member(*value, "data");
    if (data && data->is_string()) {
        const QString link = text::trim(json::asString(*data));
        // A "data" text that is no link does not end the search: the members of the outer object
        // are tried next.
        if (link.startsWith(QLatin1String("http"))) return link;
    }
    // The link is looked for in one object only: when "data" is an object, the outer members are
    // not read.
    const Json& from = data && data->is_object() ? *data : *value;
    for (const char* key : {"download_url", "url", "file", "link"}) {
        const QString link = text::trim(json::getText(from, key));
        if (link.startsWith(QLatin1String("http"))) return link;
    }
    return std::nullopt;
}

// Gives either the file's bytes or a link to it, never both, so the caller has to check which one
// is set.
QCoro::Task<RAzaravevArtefactFile> RAzaravevRunRepositoryImpl::downloadArtefact(QString artefactId) {
    const QString user = text::trim(uid());
    if (user.isEmpty()) throw RAzaravevRunFailure(QStringLiteral("Sign in to download this file."));
    const QString id = text::trim(artefactId);
    if (id.isEmpty()) throw RAzaravevRunFailure(QStringLiteral("This file has no download."));
    // The user id goes into the path's query by hand, since getRaw is given the path alone; both
    // ids are encoded for their place.
    const QString path = QStringLiteral("computer/artefacts/") + text::encodeQueryComponent(id) +
                         QStringLiteral("/download?") + text::buildQuery({{QStringLiteral("uid"), user}});
    auto getting = _download->getRaw(path);
    const core::ApiDownload d = co_await getting;
    if (d.statusCode < 200 || d.statusCode > 299)
        throw RAzaravevRunFailure(QStringLiteral("Could not download this file."));
    if (d.bytes.isEmpty()) throw RAzaravevRunFailure(QStringLiteral("Downloaded file is empty."));
    RAzaravevArtefactFile file;
    // Either sign is enough to treat the body as a link document: the declared type, or a first
    // character of JSON when the server labels it otherwise.
    if (!d.contentType.contains(QLatin1String("json")) && !looksLikeJson(d.bytes)) {
        file.bytes = d.bytes;
        co_return file;
    }
    const std::optional<QString> link = downloadUrl(d.bytes);
    if (!link) throw RAzaravevRunFailure(QStringLiteral("Could not download this file."));
    file.url = *link;
    co_return file;
}

}  // namespace tovik::razaravev
