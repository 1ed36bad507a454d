#include "features/answer/data/answer_repository_impl.h"

#include "core/network/api_url.h"
#include "core/services/file_download_service.h"
#include "features/answer/answer_log.h"
#include "features/answer/data/answer_payload_parser.h"
#include "features/answer/data/answer_stream_assembler.h"
#include "features/answer/data/chat_content_reader.h"
#include "platform/async/error_text.h"
#include "platform/async/stream_iterator.h"
#include "platform/html/html_document.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

namespace tovik::answer {

using html::HtmlDocument;
using html::kNoNode;

namespace {

using Subscription = std::shared_ptr<tovik::detail::SubscriptionState<AnswerStreamEvent>>;
constexpr auto kPosted = tovik::detail::Delivery::Posted;

// One listen of an answer stream: the listener, and whether it has gone.
struct StreamRun {
    Subscription sub;
    core::RequestCancel cancel;
    std::optional<StreamIterator<core::SseEvent>> events;
    bool cancelled = false;

    void push(AnswerStreamEvent e) {
        if (!cancelled) sub->pushValue(std::move(e), kPosted);
    }
    void fail(std::exception_ptr e) {
        if (!cancelled) sub->pushError(std::move(e), kPosted);
    }
    void done() {
        if (!cancelled) sub->pushDone(kPosted);
    }
    // The listener cancelled: stop reading and abort the request.
    static void linkCancel(const std::shared_ptr<StreamRun>& run) {
        std::weak_ptr<StreamRun> weak = run;
        run->sub->setLink({[weak] {
                               auto r = weak.lock();
                               if (!r || r->cancelled) return;
                               r->cancelled = true;
                               r->cancel.cancel();
                               if (r->events) r->events->cancel();
                           },
                           {},
                           {}});
    }
};

QString errorText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const core::ApiException& x) {
        return x.toString();
    } catch (...) {
    }
    return describeError(e);
}

QCoro::Task<void> runEventStream(std::shared_ptr<AnswerRemoteDataSource> remote, QVariantMap query,
                                 std::shared_ptr<StreamRun> run, QString siteDomain) {
    AnswerStreamAssembler assembler(siteDomain);
    try {
        auto opening = remote->openSearchStream(query, run->cancel);
        core::ApiByteStream bytes = co_await opening;
        if (run->cancelled) co_return;
        if (bytes.statusCode < 200 || bytes.statusCode > 299) {
            bytes.stream.listen([](QByteArray) {}).cancel();
            run->fail(std::make_exception_ptr(core::ServerFailure(kCantGenerate, bytes.statusCode)));
            run->done();
            co_return;
        }
        run->events.emplace(core::sseEvents(bytes));
        // A pull loop: the next server event is read only once the last one's events are out.
        while (true) {
            const bool more = co_await run->events->moveNext();
            if (!more || run->cancelled) break;
            core::SseEvent event = run->events->current();
            auto adding = assembler.add(std::move(event));
            QList<AnswerStreamEvent> out = co_await adding;
            if (run->cancelled) break;
            for (AnswerStreamEvent& e : out) run->push(std::move(e));
            if (assembler.stopped()) {
                run->events->cancel();
                run->done();
                co_return;
            }
        }
        if (run->cancelled) co_return;
        auto finishing = assembler.finish();
        QList<AnswerStreamEvent> out = co_await finishing;
        for (AnswerStreamEvent& e : out) run->push(std::move(e));
        run->done();
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (!run->cancel.isCancelled() && !core::isCancellation(e))
            run->fail(AnswerRepositoryImpl::failureOf(e));
        run->done();
    }
}

QCoro::Task<void> runUpload(std::shared_ptr<AnswerRemoteDataSource> remote, core::FormFields fields,
                            std::shared_ptr<StreamRun> run) {
    try {
        std::weak_ptr<StreamRun> weak = run;
        auto progress = [weak](qint64 sent, qint64 total) {
            auto r = weak.lock();
            if (r && total > 0) r->push(AnswerUploadProgressed{double(sent) / double(total)});
        };
        QList<AnswerStreamEvent> events;
        try {
            auto posting = remote->postSearch(fields, run->cancel, progress);
            const Json reply = co_await posting;
            events = AnswerRepositoryImpl::replyEvents(reply);
        } catch (const core::ServerException& e) {
            const int status = e.statusCode().value_or(0);
            const Json body = core::jsonMap(e.data());
            if (status == 421 || status == 428) {
                const QString message = text::trim(json::getText(body, "response"));
                events = {AnswerRestricted{message.isEmpty() ? kCantGenerate : message}};
            } else if (status == 429) {
                events = AnswerRepositoryImpl::replyEvents(body);
            } else {
                throw;
            }
        }
        for (AnswerStreamEvent& e : events) {
            qCDebug(answerDebugLog).noquote() << "answer event: " + eventTypeName(e);
            run->push(std::move(e));
        }
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (!run->cancel.isCancelled() && !core::isCancellation(e))
            run->fail(AnswerRepositoryImpl::failureOf(e));
    }
    run->done();
}

// An HTML error document: an XML declaration, a doctype or an html element at its start, or markup
// styled with the error box's colour. Answers that merely mention the words are not.
bool isHtmlErrorDocument(const QString& response) {
    const QString t = text::trim(response).toLower();
    if (t.startsWith(QLatin1String("<?xml")) || t.startsWith(QLatin1String("<!doctype")) ||
        t.startsWith(QLatin1String("<html")))
        return true;
    if (!t.startsWith(u'<')) return false;
    const HtmlDocument doc = HtmlDocument::parse(response);
    for (html::NodeId n : doc.querySelectorAll(doc.root(), u"[style]"))
        if (doc.attr(n, QStringLiteral("style")).toLower().contains(QLatin1String("#721c24"))) return true;
    return false;
}

QString formatWord(const QString& format) {
    const QString f = format.toLower();
    if (f == QLatin1String("word") || f == QLatin1String("docx")) return QStringLiteral("doc");
    if (f == QLatin1String("text")) return QStringLiteral("txt");
    return f;
}

bool isSuccess(const Json& reply) {
    const Json* status = json::member(reply, "status");
    if (status && ((status->is_string() && status->get<std::string>() == "success") ||
                   (status->is_boolean() && status->get<bool>())))
        return true;
    const Json* success = json::member(reply, "success");
    return success && success->is_boolean() && success->get<bool>();
}

Json str(const QString& t) {
    return Json(json::toStdString(t));
}

}  // namespace

AnswerRepositoryImpl::AnswerRepositoryImpl(std::shared_ptr<AnswerRemoteDataSource> remote,
                                           AnswerIdentity identity,
                                           std::shared_ptr<core::FileDownloadService> downloads)
    : _remote(std::move(remote)), _identity(std::move(identity)), _downloads(std::move(downloads)) {
    if (!_identity.uid) _identity.uid = [] { return std::optional<QString>(); };
    if (!_identity.signedIn) _identity.signedIn = [] { return false; };
    if (!_identity.accountFlag) _identity.accountFlag = [] { return QString(); };
    if (!_identity.address) _identity.address = [] { return std::optional<QString>(); };
    if (!_identity.scramble) _identity.scramble = [](const QString& t) { return t; };
}

bool AnswerRepositoryImpl::savesChat(const AnswerRequest& request) const {
    return _identity.signedIn() && !request.prompt.isIncognito;
}

QString AnswerRepositoryImpl::scrambledKey() const {
    return _identity.scramble(_identity.address().value_or(QString()));
}

QString AnswerRepositoryImpl::scrambledAuth() const {
    return _identity.scramble(_identity.signedIn() ? QStringLiteral("1") : QStringLiteral("0"));
}

QVariantMap AnswerRepositoryImpl::searchQuery(const AnswerRequest& request) const {
    const prompt_bar::AnswerPrompt& p = request.prompt;
    const auto one = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    QVariantMap q;
    q.insert(QStringLiteral("prompt"), p.query);
    q.insert(QStringLiteral("nt"), QStringLiteral("0"));
    q.insert(QStringLiteral("key"), scrambledKey());
    q.insert(QStringLiteral("auth"), scrambledAuth());
    if (savesChat(request)) {
        q.insert(QStringLiteral("uid"), _identity.uid().value_or(QString()));
        q.insert(QStringLiteral("sub"), _identity.scramble(_identity.accountFlag()));
        q.insert(QStringLiteral("currentChatId"), request.chatId);
        q.insert(QStringLiteral("is_canvas"), one(p.tool == prompt_bar::AnswerPromptTool::canvas));
        q.insert(QStringLiteral("is_deep_research"),
                 one(p.tool == prompt_bar::AnswerPromptTool::deepResearch));
    } else {
        q.insert(QStringLiteral("sessionChatId"), request.chatId);
    }
    q.insert(QStringLiteral("is_image"), QString());
    q.insert(QStringLiteral("image_url"), QString());
    q.insert(QStringLiteral("source_link_res"), QStringLiteral("true"));
    q.insert(QStringLiteral("request_source"), QStringLiteral("macos"));
    if (!_identity.signedIn()) q.insert(QStringLiteral("temp_sess_id"), request.tempSessionId);
    if (p.spaceId && !p.spaceId->isEmpty()) q.insert(QStringLiteral("space_id"), *p.spaceId);
    if (p.selectedContext && !p.selectedContext->isEmpty()) {
        q.insert(QStringLiteral("selected_context"), *p.selectedContext);
        q.insert(QStringLiteral("selected_context_source_count"),
                 QString::number(p.selectedContextIndex.value_or(0)));
    }
    return q;
}

core::FormFields AnswerRepositoryImpl::uploadFields(const AnswerRequest& request) const {
    const prompt_bar::AnswerPrompt& p = request.prompt;
    const bool image = p.tool == prompt_bar::AnswerPromptTool::createImage ||
                       p.tool == prompt_bar::AnswerPromptTool::editImage;
    const auto one = [](bool b) { return str(b ? QStringLiteral("1") : QStringLiteral("0")); };
    core::FormFields f;
    f.emplace_back(QStringLiteral("prompt"), str(p.query));
    f.emplace_back(QStringLiteral("key"), str(scrambledKey()));
    f.emplace_back(QStringLiteral("auth"), str(scrambledAuth()));
    if (savesChat(request)) {
        f.emplace_back(QStringLiteral("sub"), str(_identity.scramble(_identity.accountFlag())));
        f.emplace_back(QStringLiteral("currentChatId"), str(request.chatId));
        f.emplace_back(QStringLiteral("uid"), str(_identity.uid().value_or(QString())));
    } else {
        f.emplace_back(QStringLiteral("sessionChatId"), str(request.chatId));
        if (!_identity.signedIn()) f.emplace_back(QStringLiteral("temp_sess_id"), str(request.tempSessionId));
    }
    f.emplace_back(QStringLiteral("is_image"), one(image));
    f.emplace_back(QStringLiteral("is_deep_research"),
                   one(!image && p.tool == prompt_bar::AnswerPromptTool::deepResearch));
    f.emplace_back(QStringLiteral("is_canvas"),
                   one(!image && p.tool == prompt_bar::AnswerPromptTool::canvas));
    f.emplace_back(QStringLiteral("is_video"),
                   one(!image && p.tool == prompt_bar::AnswerPromptTool::imageToVideo));
    f.emplace_back(QStringLiteral("request_source"), str(QStringLiteral("macos")));
    if (p.spaceId && !p.spaceId->isEmpty()) f.emplace_back(QStringLiteral("space_id"), str(*p.spaceId));
    if (!image && p.selectedContext && !p.selectedContext->isEmpty()) {
        f.emplace_back(QStringLiteral("selected_context"), str(*p.selectedContext));
        f.emplace_back(QStringLiteral("selected_context_source_count"),
                       str(QString::number(p.selectedContextIndex.value_or(0))));
    }
    if (p.attachment && !p.attachment->path.isEmpty() && QFileInfo(p.attachment->path).isFile())
        f.emplace_back(QStringLiteral("file"), core::LocalFile{p.attachment->path});
    return f;
}

Stream<AnswerStreamEvent> AnswerRepositoryImpl::streamAnswer(AnswerRequest request,
                                                             core::RequestCancel cancel) {
    const prompt_bar::AnswerPrompt& p = request.prompt;
    const bool upload = p.attachment || p.tool == prompt_bar::AnswerPromptTool::createImage ||
                        p.tool == prompt_bar::AnswerPromptTool::editImage;
    return upload ? uploadRoad(std::move(request), std::move(cancel))
                  : eventStreamRoad(std::move(request), std::move(cancel));
}

Stream<AnswerStreamEvent> AnswerRepositoryImpl::eventStreamRoad(AnswerRequest request,
                                                                core::RequestCancel cancel) {
    auto remote = _remote;
    const QVariantMap query = searchQuery(request);
    const QString domain = _identity.siteDomain;
    // One run per listen; nothing happens before.
    return Stream<AnswerStreamEvent>(std::make_shared<tovik::detail::FunctionSource<AnswerStreamEvent>>(
        false, [remote, query, cancel, domain](const Subscription& sub) {
            auto run = std::make_shared<StreamRun>();
            run->sub = sub;
            run->cancel = cancel;
            StreamRun::linkCancel(run);
            runEventStream(remote, query, run, domain);
        }));
}

Stream<AnswerStreamEvent> AnswerRepositoryImpl::uploadRoad(AnswerRequest request,
                                                           core::RequestCancel cancel) {
    auto remote = _remote;
    const core::FormFields fields = uploadFields(request);
    return Stream<AnswerStreamEvent>(std::make_shared<tovik::detail::FunctionSource<AnswerStreamEvent>>(
        false, [remote, fields, cancel](const Subscription& sub) {
            auto run = std::make_shared<StreamRun>();
            run->sub = sub;
            run->cancel = cancel;
            StreamRun::linkCancel(run);
            runUpload(remote, fields, run);
        }));
}

QList<AnswerStreamEvent> AnswerRepositoryImpl::replyEvents(const Json& reply) {
    const QString response = json::getText(reply, "response");
    if (response == QLatin1String("IP Restricted due to request limit exceeded"))
        return {AnswerLimitReached{false}};
    if (text::trim(response).isEmpty()) throw core::ServerFailure(kCantGenerate);
    const QString lower = response.toLower();
    if ((lower.contains(QLatin1String("could not be processed")) ||
         lower.contains(QLatin1String("#721c24"))) &&
        isHtmlErrorDocument(response)) {
        const QString message = stripErrorHtml(response);
        throw core::ServerFailure(message.isEmpty() ? kCantGenerate : message);
    }
    QList<AnswerStreamEvent> events;
    const QString chatId = json::getText(reply, "chatId");
    if (!chatId.isEmpty() && chatId != QLatin1String("null")) events.append(AnswerChatIdReceived{chatId});
    events.append(AnswerTextCompleted{response});
    events.append(AnswerCompleted{});
    return events;
}

QString AnswerRepositoryImpl::stripErrorHtml(const QString& input) {
    static const Regex xmlDecl(QStringLiteral(R"(<\?xml[^>]*\??>)"), QStringLiteral("gi"));
    static const Regex processing(QStringLiteral(R"(<\?[^>]*\?>)"), QStringLiteral("g"));
    static const Regex tag(QStringLiteral(R"(<[^>]*>)"), QStringLiteral("g"));
    static const Regex space(QStringLiteral(R"(\s+)"), QStringLiteral("g"));
    QString t = text::trim(processing.replace(xmlDecl.replace(input, QString()), QString()));
    if (t.contains(u'<')) {
        const HtmlDocument doc = HtmlDocument::parse(t);
        if (doc.body() != kNoNode) t = doc.textContent(doc.body());
    }
    return text::trim(space.replace(tag.replace(t, QStringLiteral(" ")), QStringLiteral(" ")));
}

std::exception_ptr AnswerRepositoryImpl::failureOf(std::exception_ptr error) {
    try {
        core::rethrowAsFailure(error);
    } catch (const core::Failure&) {
        return std::current_exception();
    } catch (...) {
    }
    return std::make_exception_ptr(core::ServerFailure(kCantGenerate));
}

QString AnswerRepositoryImpl::newSessionId() {
    static const QString alphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString id;
    for (int i = 0; i < 12; ++i) id += alphabet[int(QRandomGenerator::system()->bounded(62))];
    return id;
}

QCoro::Task<AnswerChatThread> AnswerRepositoryImpl::fetchChatById(QString chatId,
                                                                  std::optional<QString> spaceId) {
    try {
        QVariantMap q;
        q.insert(QStringLiteral("key"), scrambledKey());
        q.insert(QStringLiteral("auth"), scrambledAuth());
        q.insert(QStringLiteral("share"), QString());
        q.insert(QStringLiteral("uid"), _identity.uid().value_or(QString()));
        q.insert(QStringLiteral("sub"), _identity.scramble(_identity.accountFlag()));
        q.insert(QStringLiteral("chatId"), chatId);
        q.insert(QStringLiteral("request_source"), QStringLiteral("macos"));
        if (spaceId && !spaceId->isEmpty()) q.insert(QStringLiteral("space_id"), *spaceId);
        auto first = _remote->getChatById(q);
        // A refreshed login token is the HTTP interceptor's to adopt (it checks the origin and the
        // answer's form, then repeats the request); a token in any other answer is not one.
        const Json reply = co_await first;
        if (!isSuccess(reply)) {
            const Json* message = json::member(reply, "message");
            throw core::ServerFailure(message ? json::asText(*message)
                                              : QStringLiteral("Can't load this conversation"));
        }
        co_return readChatThread(reply, chatId, spaceId);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        homeLog(QStringLiteral("Error fetching chat thread ") + chatId + QStringLiteral(": ") + errorText(e));
        std::rethrow_exception(failureOf(e));
    }
}

QCoro::Task<std::optional<QString>> AnswerRepositoryImpl::assignGuestChat(QString sessionChatId,
                                                                          QString tempSessionId) {
    Json reply;
    try {
        core::FormFields f;
        f.emplace_back(QStringLiteral("uid"), str(_identity.uid().value_or(QString())));
        f.emplace_back(QStringLiteral("sessionChatId"), str(sessionChatId));
        f.emplace_back(QStringLiteral("temp_sess_id"), str(tempSessionId));
        auto posting = _remote->assignSessionChatToUser(std::move(f));
        reply = co_await posting;
    } catch (...) {
        std::rethrow_exception(failureOf(std::current_exception()));
    }
    if (isSuccess(reply)) co_return std::optional<QString>(json::getText(reply, "message"));
    const Json* success = json::member(reply, "success");
    if (success && success->is_boolean() && !success->get<bool>()) {
        const Json* message = json::member(reply, "message");
        homeLog(message ? json::asText(*message) : QStringLiteral("Can't assign session to user"));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> AnswerRepositoryImpl::submitFeedback(QString answer, QString chatId, QString feedbackType,
                                                       QString prompt, int turnIndex) {
    try {
        Json body = Json::object();
        body["feedbackType"] = str(feedbackType);
        const std::optional<QString> uid = _identity.uid();
        body["uid"] = uid ? str(*uid) : Json(nullptr);
        body["answer"] = str(HtmlCleaner::clean(answer, HtmlCleaner::Text::outgoingAnswer));
        body["id"] = str(chatId);
        body["prompt"] = str(prompt);
        body["countNumber"] = turnIndex;
        auto posting = _remote->submitFeedback(std::move(body));
        const Json reply = co_await posting;
        const Json* status = json::member(reply, "status");
        co_return status && ((status->is_string() && status->get<std::string>() == "success") ||
                             (status->is_boolean() && status->get<bool>()));
    } catch (...) {
        homeLog(QStringLiteral("Error submitting feedback: ") + errorText(std::current_exception()));
    }
    co_return false;
}

QString AnswerRepositoryImpl::pdfText(const QString& htmlText) {
    HtmlDocument doc = HtmlDocument::parse(htmlText);
    for (html::NodeId n : doc.querySelectorAll(doc.root(), u"img, picture, svg, figure, script, style"))
        doc.remove(n);
    QString t = doc.body() != kNoNode ? doc.textContent(doc.body()) : htmlText;
    static const Regex lineEnds(QStringLiteral(R"([ \t]*\n[ \t]*)"), QStringLiteral("g"));
    static const Regex blankRuns(QStringLiteral(R"(\n{3,})"), QStringLiteral("g"));
    static const Regex spaceRuns(QStringLiteral(R"([ \t]{2,})"), QStringLiteral("g"));
    t = lineEnds.replace(t, QStringLiteral("\n"));
    t = blankRuns.replace(t, QStringLiteral("\n\n"));
    t = spaceRuns.replace(t, QStringLiteral(" "));
    return text::trim(t);
}

QCoro::Task<std::optional<bool>> AnswerRepositoryImpl::downloadAnswer(QString answer, QString format,
                                                                      QString prompt) {
    try {
        const QString word = formatWord(format);
        Json body = Json::object();
        body["prompt"] = str(prompt);
        body["response"] = str(word == QLatin1String("pdf") ? pdfText(answer) : answer);
        body["format"] = str(word);
        auto posting = _remote->requestDocument(std::move(body));
        const Json reply = co_await posting;
        const QString fileName = json::getText(reply, "filename");
        if (fileName.isEmpty() || !_downloads) co_return std::optional<bool>(false);
        // The server names the file: one encoded path segment, and a safe name to save under.
        const QString path = QStringLiteral("document_download/") + core::pathSegment(fileName);
        const QString baseName = core::FileDownloadService::sanitizeFileStem(fileName);
        auto saving = _downloads->downloadAndSave(word, baseName, path);
        const std::optional<QString> saved = co_await saving;
        if (!saved) co_return std::nullopt;
        co_return std::optional<bool>(!saved->isEmpty());
    } catch (...) {
        homeLog(QStringLiteral("Error downloading answer: ") + errorText(std::current_exception()));
    }
    co_return std::optional<bool>(false);
}

QCoro::Task<void> AnswerRepositoryImpl::trackAdvertisers(QString chatId, QString answer, QString prompt,
                                                         int turnIndex) {
    if (chatId.isEmpty()) co_return;
    // Read off the GUI thread: parsing a long answer whole took 25 ms as the answer ended.
    // Named first: g++ 12 may destroy temporaries of a co_await expression twice.
    QFuture<QList<AnswerAdvertiser>> reading =
        QtConcurrent::run([answer] { return AnswerPayloadParser::advertisers(answer); });
    const QList<AnswerAdvertiser> links = co_await reading;
    for (int i = 0; i < links.size(); ++i) {
        const QString trackingId = chatId + u'_' + QString::number(turnIndex) + u'_' + QString::number(i);
        try {
            Json body = Json::object();
            body["tracking_id"] = str(trackingId);
            body["chat_id"] = str(chatId);
            body["user_id"] = str(_identity.uid().value_or(QString()));
            body["prompt"] = str(prompt);
            body["publisher"] = str(links[i].publisher);
            body["publication"] = str(links[i].publication);
            body["article_url"] = str(links[i].articleUrl);
            auto posting = _remote->trackAdvertiserSource(std::move(body));
            const Json reply = co_await posting;
            const Json* success = json::member(reply, "success");
            if (success && success->is_boolean() && !success->get<bool>())
                homeLog(QStringLiteral("Advertiser source tracking failed for ") + trackingId);
        } catch (...) {
            homeLog(QStringLiteral("Advertiser source tracking failed for ") + trackingId +
                    QStringLiteral(": ") + errorText(std::current_exception()));
        }
    }
}

}  // namespace tovik::answer
