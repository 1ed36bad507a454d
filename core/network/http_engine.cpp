/*
 * Sends HTTP requests over Qt's network classes and gives back a response or throws an
 * HttpFailure. fetch runs the interceptors around send, which resolves the address, builds headers
 * and body, starts the reply and then either hands over a live stream or waits for the whole body
 * and decodes it. Each reply gets a ReplyGuard that aborts it on a time-out, an oversized body, a
 * refused redirect or a cancellation. The guard records the cause before aborting, and
 * transportFailure reads it afterwards to build the error. The cancellation and header helpers
 * used along the way are here too.
 */
#include "core/network/http_engine.h"

#include "core/network/deferred.h"
#include "core/network/reply_body.h"
#include "core/network/stream_socket_reply_p.h"
#include "platform/async/pool_task.h"
#include "platform/async/stream_controller.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUrlQuery>
#include <atomic>
#include <memory>

namespace tovik::core {

// --- small pieces -------------------------------------------------------------------------

void CancelToken::cancel(const QString& reason) {
    // A second cancel changes nothing, so the first reason stays.
    if (_cancelled) return;
    _cancelled = true;
    _reason = reason;
    // The callbacks are moved out before they run, so one that calls removeCallback cannot disturb
    // this loop. The flag and reason are already set, so a callback registered meanwhile runs at
    // once.
    auto callbacks = std::move(_callbacks);
    for (auto& [id, cb] : callbacks) cb(_reason);
}

int CancelToken::onCancel(Callback cb) {
    if (_cancelled) {
        cb(_reason);
        // No registration exists in this case; -1 tells the caller there is nothing to remove
        // later.
        return -1;
    }
    const int id = _next++;
    _callbacks.emplace(id, std::move(cb));
    return id;
}

Headers::Headers(std::initializer_list<std::pair<QByteArray, QByteArray>> init) {
    for (const auto& [n, v] : init) set(n, v);
}

// Names match without regard to case. A replaced header keeps its position and the spelling it was
// first given, so setting "accept" after "Accept" leaves one entry.
void Headers::set(const QByteArray& name, const QByteArray& value) {
    for (auto& e : _entries) {
        if (e.first.compare(name, Qt::CaseInsensitive) == 0) {
            e.second = value;
            return;
        }
    }
    _entries.append({name, value});
}

std::optional<QByteArray> Headers::value(const QByteArray& name) const {
    for (const auto& e : _entries)
        if (e.first.compare(name, Qt::CaseInsensitive) == 0) return e.second;
    return std::nullopt;
}

void Headers::remove(const QByteArray& name) {
    _entries.removeIf([&](const auto& e) { return e.first.compare(name, Qt::CaseInsensitive) == 0; });
}

HttpFailure::HttpFailure(HttpFailureKind kind, QString message, HttpRequest request,
                         std::optional<HttpResponse> response, bool socketError)
    : _kind(kind),
      _message(std::move(message)),
      _request(std::move(request)),
      _response(std::move(response)),
      _socketError(socketError),
      _what(_message.toStdString()) {}

// The default hooks change nothing, so an interceptor overrides just those it needs.
QCoro::Task<void> HttpInterceptor::onRequest(HttpRequest&) {
    co_return;
}
QCoro::Task<HttpResponse> HttpInterceptor::onResponse(HttpResponse response) {
    co_return response;
}
QCoro::Task<void> HttpInterceptor::onError(const HttpFailure&) {
    co_return;
}

namespace {

// Counts the bodies decoded on the thread pool and never goes down; backgroundDecodeCount reports
// it.
std::atomic<int> g_backgroundDecodes{0};

// Through the depth-capped decoder: a deeply nested answer would otherwise parse, then overflow
// the stack when it is copied or printed.
Json parseJsonText(const QString& text) {
    QString error;
    std::optional<Json> value = json::parse(text, &error);
    if (!value) throw JsonDecodeError(error.toStdString());
    return std::move(*value);
}

QString queryText(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

// Values percent-encoded with "+" included, so a "+" never reads as a space on the server.
QByteArray encodeComponent(const QString& s) {
    return QUrl::toPercentEncoding(s);
}

QByteArray encodeQuery(const QVariantMap& params) {
    QByteArray out;
    const auto add = [&](const QString& name, const QVariant& value) {
        if (!out.isEmpty()) out += '&';
        out += encodeComponent(name) + '=' + encodeComponent(queryText(value));
    };
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        // A list repeats its name once per element: id = [1, 2] gives "id=1&id=2". An empty list
        // adds nothing.
        if (it.value().typeId() == QMetaType::QVariantList || it.value().typeId() == QMetaType::QStringList) {
            for (const QVariant& v : it.value().toList()) add(it.key(), v);
        } else {
            add(it.key(), it.value());
        }
    }
    return out;
}

// Needs a JSON object, because it reads member keys; send checks that before calling. A space is
// written as "%20", not "+".
QByteArray formUrlEncode(const Json& body) {
    QByteArray out;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!out.isEmpty()) out += '&';
        out += encodeComponent(QString::fromStdString(it.key())) + '=' +
               encodeComponent(json::asText(it.value()));
    }
    return out;
}

void addTextPart(QHttpMultiPart* multi, const QString& name, const QString& value) {
    QHttpPart part;
    // A quote in the name is written as "%22", since a bare one would end the quoted name early.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(QString(name).replace('"', "%22")));
    part.setBody(value.toUtf8());
    multi->append(part);
}

// The file's name as the part names it: control characters (a line break would start a header of
// the part) are dropped and quotes escaped.
QString partFileName(const QString& path) {
    QString name = QFileInfo(path).fileName();
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return name.replace('"', "%22");
}

// A file that cannot be opened fails the whole request: a body without it would look complete.
void addFilePart(QHttpMultiPart* multi, const QString& name, const LocalFile& file,
                 const HttpRequest& request) {
    // The multipart object owns the file, so the file stays open while the body is being sent and
    // is freed with it, also when the open below fails.
    auto* device = new QFile(file.path, multi);
    if (!device->open(QIODevice::ReadOnly))
        throw HttpFailure(HttpFailureKind::unknown,
                          QStringLiteral("Could not read the file \"%1\" to send it: %2")
                              .arg(QFileInfo(file.path).fileName(), device->errorString()),
                          request);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                       .arg(QString(name).replace('"', "%22"), partFileName(file.path)));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    // The content is read from the device during sending instead of being loaded into memory
    // first.
    part.setBodyDevice(device);
    multi->append(part);
}

void addBytesPart(QHttpMultiPart* multi, const QString& name, const FileBytes& file) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                       .arg(QString(name).replace('"', "%22"), partFileName(file.fileName)));
    QByteArray type = file.mediaType;
    type.removeIf(
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });  // one header line
    // A type that is empty, or has nothing left after the filter, falls back to the generic binary
    // type.
    part.setHeader(QNetworkRequest::ContentTypeHeader,
                   type.isEmpty() ? QByteArrayLiteral("application/octet-stream") : type);
    part.setBody(file.bytes);
    multi->append(part);
}

void addJsonField(QHttpMultiPart* multi, const QString& name, const Json& value) {
    if (value.is_array()) {
        // List elements go as parts under the same key; nested containers get their index.
        int i = 0;
        // The index counts plain elements too: under "f", the list ["a", {"x": 1}] gives a part
        // "f" and a part "f[1]". An empty list gives no part.
        for (const Json& e : value) {
            if (e.is_array() || e.is_object())
                addTextPart(multi, name + QStringLiteral("[%1]").arg(i), json::asText(e));
            else
                addTextPart(multi, name, json::asText(e));
            ++i;
        }
        return;
    }
    addTextPart(multi, name, json::asText(value));
}

// Throws HttpFailure, before anything is sent, when a file part cannot be read.
QHttpMultiPart* buildMultipart(const FormFields& fields, const HttpRequest& request) {
    // Held by a unique_ptr because addFilePart can throw; the parts and files added so far are
    // then freed.
    auto multi = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // Parts follow the order of the fields, and a list of files becomes several parts under one
    // name.
    for (const auto& [name, value] : fields) {
        if (const auto* j = std::get_if<Json>(&value))
            addJsonField(multi.get(), name, *j);
        else if (const auto* f = std::get_if<LocalFile>(&value))
            addFilePart(multi.get(), name, *f, request);
        else if (const auto* b = std::get_if<FileBytes>(&value))
            addBytesPart(multi.get(), name, *b);
        else
            for (const LocalFile& file : std::get<QList<LocalFile>>(value))
                addFilePart(multi.get(), name, file, request);
    }
    // Ownership passes to the caller, which makes the reply its parent.
    return multi.release();
}

FormFields fieldsOfJsonObject(const Json& body) {
    FormFields out;
    for (auto it = body.begin(); it != body.end(); ++it)
        out.emplace_back(QString::fromStdString(it.key()), *it);
    return out;
}

Headers headersOf(const QNetworkReply* reply) {
    Headers h;
    for (const auto& [name, value] : reply->rawHeaderPairs()) h.set(name, value);
    return h;
}

// A port that is written out differs from one that is left out, even when it is the scheme's
// default: -1 is compared with 443.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

// Headers that prove who the user is; they never leave the origin they were set for.
bool carriesLogin(const Headers& headers) {
    // An outside API's key counts as a login: it never follows a redirect to another origin.
    for (const char* name :
         {"Authorization", "X-Refresh-Token", "Cookie", "Proxy-Authorization", "x-api-key"})
        if (headers.contains(name)) return true;
    return false;
}

// Watches one reply: time-outs by phase, the overall deadline, the body's byte cap, redirects and
// cancellation, all ending in abort().
class ReplyGuard : public QObject {
  public:
    enum class Refusal { none, redirect, tooLarge };

    // The guard is a child of the reply and dies with it. The smaller byte cap wins: with 1000 in
    // the options, a request asking for 200 gets 200, and one asking for 5000 gets 1000.
    ReplyGuard(QNetworkReply* reply, const HttpEngineOptions& options, const HttpRequest& request,
               bool withLogin)
        : QObject(reply),
          _reply(reply),
          _options(options),
          _receive(request.receiveTimeout.value_or(options.receiveTimeout)),
          _maxBytes(std::min(options.maxResponseBytes,
                             request.maxResponseBytes.value_or(options.maxResponseBytes))) {
        // This timer is restarted on progress, so it measures silence within a phase, not the
        // total time; the deadline timer covers the total.
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] { expire(); });
        // Once the answer has begun, late upload signals must not bring back the sending phase.
        // Signals with nothing sent yet are ignored too, so the connect time-out keeps running.
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (_phase != Phase::receiving && sent > 0) arm(Phase::sending);
        });
        // Without an upload the phase stays at connecting until this signal, so the connect
        // time-out also covers the wait for the first headers.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { arm(Phase::receiving); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { arm(Phase::receiving); });
        // Both timers stop here, so neither can mark a finished reply as timed out while its body
        // is being read or decoded.
        connect(reply, &QNetworkReply::finished, this, [this] {
            _timer.stop();
            _deadline.stop();
        });
        // The announced total is checked as well, so an oversized answer can be refused before its
        // body arrives. An unknown total is -1 and never exceeds the cap.
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (received > _maxBytes || total > _maxBytes) refuse(Refusal::tooLarge);
        });
        // Compared with the first URL: that is the origin the login headers were set for.
        connect(reply, &QNetworkReply::redirected, this,
                [this, withLogin, first = reply->url()](const QUrl& to) {
                    // By now several hops may have been followed; a relative target is resolved
                    // against the current address, while the origin check uses the first one.
                    const QUrl from = _reply->url();
                    const QUrl target = from.resolved(to);
                    // A step from https to anything else is refused even when the request carries
                    // no login headers.
                    const bool downgrade =
                        from.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
                    // Under the user-verified policy Qt follows the redirect only after
                    // redirectAllowed is emitted. Without login headers another origin is
                    // accepted; with them the target must match the first origin.
                    if (!downgrade && (!withLogin || sameOrigin(first, target)))
                        emit _reply->redirectAllowed();
                    else
                        refuse(Refusal::redirect);
                });
        arm(Phase::connecting);
        // A stream may rightly stay open for a long time, so it has no overall deadline and relies
        // on the phase timer alone.
        if (request.responseType != ResponseType::stream) {
            _deadline.setSingleShot(true);
            connect(&_deadline, &QTimer::timeout, this, [this] {
                // Running past the deadline is reported as a receive time-out, whatever phase the
                // reply was in.
                _aborted = HttpFailureKind::receiveTimeout;
                if (_reply->isRunning()) _reply->abort();
            });
            // Unlike the byte cap, the request's own deadline replaces the engine's even when it
            // is longer.
            _deadline.start(request.deadline.value_or(options.requestDeadline));
        }
        if (request.cancelToken) {
            _token = request.cancelToken;
            // The token can outlive this guard. The destructor removes the callback, but that has
            // no effect once cancel() has moved the callbacks out to run them; the QPointer check
            // covers that case.
            _callbackId = _token->onCancel([self = QPointer<ReplyGuard>(this)](const QString& reason) {
                if (!self) return;
                // Kind and reason are recorded before abort(), because abort() can emit finished
                // at once and the handlers read them.
                self->_aborted = HttpFailureKind::cancel;
                self->_cancelReason = reason;
                if (self->_reply->isRunning()) self->_reply->abort();
            });
        }
    }
    ~ReplyGuard() override {
        // A negative id means that the token was already cancelled and stored no callback.
        if (_token && _callbackId >= 0) _token->removeCallback(_callbackId);
    }

    std::optional<HttpFailureKind> aborted() const { return _aborted; }
    const QString& cancelReason() const { return _cancelReason; }
    Refusal refusal() const { return _refusal; }
    qint64 maxBytes() const { return _maxBytes; }

    // Ends the reply because of what it turned out to be (too large, an unsafe redirect).
    void refuse(Refusal why) {
        // A reply that has already been ended keeps its first cause.
        if (_aborted) return;
        _refusal = why;
        // The kind alone says little here; transportFailure looks at the refusal to choose the
        // message.
        _aborted = HttpFailureKind::unknown;
        if (_reply->isRunning()) _reply->abort();
    }

  private:
    enum class Phase { connecting, sending, receiving };

    // Starting a running timer restarts it, so each chunk of the body grants another full receive
    // period.
    void arm(Phase phase) {
        _phase = phase;
        const auto ms = phase == Phase::connecting ? _options.connectTimeout
                        : phase == Phase::sending  ? _options.sendTimeout
                                                   : _receive;
        _timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(ms));
    }

    void expire() {
        // The phase in which the silence occurred decides which time-out is reported.
        _aborted = _phase == Phase::connecting ? HttpFailureKind::connectionTimeout
                   : _phase == Phase::sending  ? HttpFailureKind::sendTimeout
                                               : HttpFailureKind::receiveTimeout;
        if (_reply->isRunning()) _reply->abort();
    }

    QNetworkReply* _reply;
    HttpEngineOptions _options;
    std::chrono::milliseconds _receive;
    qint64 _maxBytes;
    QTimer _timer;
    QTimer _deadline;
    Phase _phase = Phase::connecting;
    std::optional<HttpFailureKind> _aborted;
    Refusal _refusal = Refusal::none;
    QString _cancelReason;
    std::shared_ptr<CancelToken> _token;
    int _callbackId = -1;
};

// Used when the reply itself reports no error but its body is incomplete. The last argument marks
// it as a socket failure, as transportFailure does for broken connections.
HttpFailure cutBody(const HttpRequest& request) {
    return HttpFailure(HttpFailureKind::unknown,
                       QStringLiteral("The connection closed before the whole answer arrived."), request,
                       std::nullopt, /*socket=*/true);
}

// The failure of a reply that ended without a usable answer (no status).
HttpFailure transportFailure(QNetworkReply* reply, ReplyGuard* guard, const HttpRequest& request,
                             bool afterHeaders) {
    // The guard's cause comes first: after abort() the reply's own error only says that the
    // operation was cancelled, not why.
    if (const auto kind = guard->aborted()) {
        // The message is the reason given to cancel(), which may be empty.
        if (*kind == HttpFailureKind::cancel) return HttpFailure(*kind, guard->cancelReason(), request);
        if (guard->refusal() == ReplyGuard::Refusal::redirect)
            return HttpFailure(*kind, QStringLiteral("Redirect to another origin refused"), request);
        if (guard->refusal() == ReplyGuard::Refusal::tooLarge)
            return HttpFailure(
                *kind, QStringLiteral("The answer is larger than %1 bytes").arg(guard->maxBytes()), request);
        return HttpFailure(*kind, reply->errorString(), request);
    }
    const auto e = reply->error();
    if (e == QNetworkReply::SslHandshakeFailedError)
        return HttpFailure(HttpFailureKind::badCertificate, reply->errorString(), request);
    if (e == QNetworkReply::TimeoutError)
        return HttpFailure(HttpFailureKind::connectionTimeout, reply->errorString(), request);
    // A socket error before the headers means that no answer was begun, so it counts as a
    // connection error. After the headers it usually falls through to the unknown kind below, with
    // the socket flag set.
    if (isConnectionError(e) || (!afterHeaders && isSocketError(e)))
        return HttpFailure(HttpFailureKind::connectionError, reply->errorString(), request);
    return HttpFailure(HttpFailureKind::unknown, reply->errorString(), request, std::nullopt,
                       isSocketError(e));
}

}  // namespace

int HttpEngine::backgroundDecodeCount() {
    return g_backgroundDecodes.load();
}

QCoro::Task<Json> decodeJsonPayload(QByteArray body) {
    QString text = QString::fromUtf8(body);
    // Releases this copy of the raw bytes before parsing, so a large body is not held both as
    // bytes and as text.
    body.clear();
    // An empty or blank body, as a 204 answer has, decodes to JSON null and is not an error.
    if (text.trimmed().isEmpty()) co_return Json();
    // The size is counted in UTF-16 units, not bytes. Text up to and including the threshold is
    // parsed here; longer text goes to the pool so that the event loop keeps running.
    if (text.size() <= HttpEngine::kBackgroundDecodeThreshold) co_return parseJsonText(text);
    ++g_backgroundDecodes;
    // The worker hands back the error as a value, thrown here on the caller's thread.
    struct Decoded {
        std::optional<Json> value;
        QString error;
    };
    auto future = onPool(*QThreadPool::globalInstance(), [t = std::move(text)] {
        Decoded d;
        d.value = json::parse(t, &d.error);
        return d;
    });
    Decoded result = co_await future;
    if (!result.value) throw JsonDecodeError(result.error.toStdString());
    co_return std::move(*result.value);
}

// Passing no network manager gives the engine one of its own; without() passes its own on, so both
// engines share it.
HttpEngine::HttpEngine(HttpEngineOptions options, std::shared_ptr<QNetworkAccessManager> network)
    : _options(std::move(options)),
      _network(network ? std::move(network) : std::make_shared<QNetworkAccessManager>()) {}

HttpEngine::~HttpEngine() = default;

void HttpEngine::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
    // The order of adding is the order of running, for requests, responses and errors alike.
    _interceptors.push_back(std::move(interceptor));
}

// The new engine shares the network manager and the interceptor objects but has its own list, so
// an interceptor added to one later is not seen by the other. A pointer that matches nothing
// leaves the list complete.
std::shared_ptr<HttpEngine> HttpEngine::without(const HttpInterceptor* left) const {
    auto engine = std::make_shared<HttpEngine>(_options, _network);
    for (const auto& i : _interceptors)
        if (i.get() != left) engine->addInterceptor(i);
    return engine;
}

QUrl HttpEngine::resolve(const HttpRequest& request) const {
    QString path = request.path;
    QUrl url;
    // An absolute address is used as it stands and the base URL plays no part.
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) {
        url = QUrl(path);
    } else {
        QString base = _options.baseUrl.toString();
        // These two steps leave one slash at the join: base "v1" with "users" and base "v1/" with
        // "/users" both end in "v1/users".
        if (!base.isEmpty() && !base.endsWith('/') && !path.startsWith('/')) base += '/';
        if (base.endsWith('/') && path.startsWith('/')) path.remove(0, 1);
        url = QUrl(base + path);
    }
    if (!request.queryParameters.isEmpty()) {
        // The path's own query is kept and the parameters follow it: "items?a=1" with b=2 gives
        // "a=1&b=2".
        QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
        const QByteArray extra = encodeQuery(request.queryParameters);
        query = query.isEmpty() ? extra : query + '&' + extra;
        // The query is already percent-encoded, and strict mode takes it that way, so "%2B" is not
        // encoded a second time.
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpResponse> HttpEngine::fetch(HttpRequest request) {
    // Interceptors edit the request in place, so each sees the changes of those before it. An
    // exception thrown here leaves fetch directly, without onError.
    for (const auto& i : _interceptors) co_await i->onRequest(request);
    // The failure is stored first because co_await is not allowed inside a catch block, and
    // onError has to be awaited.
    std::optional<HttpFailure> failure;
    std::optional<HttpResponse> response;
    try {
        response = co_await send(request);
    } catch (const HttpFailure& f) {
        failure = f;
    }
    if (failure) {
        // The hooks observe the failure and return nothing, so the original one is thrown
        // afterwards unless a hook throws its own.
        for (const auto& i : _interceptors) co_await i->onError(*failure);
        throw *failure;
    }
    // Each interceptor receives what the one before returned. A rejected status does not come this
    // way, since send throws it as a failure.
    for (const auto& i : _interceptors) response = co_await i->onResponse(std::move(*response));
    co_return std::move(*response);
}

QCoro::Task<HttpResponse> HttpEngine::send(HttpRequest request) {
    // A request whose token is already cancelled ends here, before a file is opened or a
    // connection is made.
    if (request.cancelToken && request.cancelToken->isCancelled())
        throw HttpFailure(HttpFailureKind::cancel, request.cancelToken->reason(), request);

    const QUrl url = resolve(request);
    QNetworkRequest qreq(url);
    // Each redirect is checked by the guard: login headers must not follow one to another origin.
    qreq.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // The request's headers are laid over the defaults and replace those with the same name.
    Headers headers = _options.defaultHeaders;
    for (const auto& [n, v] : request.headers.entries()) headers.set(n, v);

    QByteArray payload;
    QHttpMultiPart* multipart = nullptr;
    // Form fields and JSON objects can become parts. With another kind of body multipart stays
    // null, and the body is sent by the plain branches below.
    if (request.multipart) {
        if (const auto* fields = std::get_if<FormFields>(&request.body))
            multipart = buildMultipart(*fields, request);
        else if (const auto* j = std::get_if<Json>(&request.body); j && j->is_object())
            multipart = buildMultipart(fieldsOfJsonObject(*j), request);
    }
    if (multipart) {
        headers.remove("Content-Type");  // the multipart writer sets it with its boundary
        qreq.setHeader(QNetworkRequest::ContentTypeHeader,
                       QByteArray("multipart/form-data; boundary=") + multipart->boundary());
    } else if (const auto* j = std::get_if<Json>(&request.body)) {
        // The prefix test also accepts a type followed by parameters such as a charset. A JSON
        // value that is not an object has no keys to encode and is sent as JSON text.
        const bool form = request.contentType &&
                          request.contentType->startsWith("application/x-www-form-urlencoded") &&
                          j->is_object();
        payload = form ? formUrlEncode(*j) : QByteArray::fromStdString(j->dump());
    } else if (const auto* b = std::get_if<QByteArray>(&request.body)) {
        payload = *b;
    }
    if (request.contentType && !multipart) headers.set("Content-Type", *request.contentType);
    for (const auto& [n, v] : headers.entries()) qreq.setRawHeader(n, v);

    // Only monostate means no body; an empty byte array still counts as one.
    const bool hasBody = multipart || !std::holds_alternative<std::monostate>(request.body);
    QNetworkReply* reply = nullptr;
    // This reply class is given its body as ready bytes, so a multipart request goes through the
    // network manager even when it asks for a stream.
    if (request.responseType == ResponseType::stream && !multipart &&
        StreamSocketReply::canCarry(url, *_network)) {
        reply = new StreamSocketReply(qreq, request.method, payload, _network.get());
    } else if (multipart) {
        reply = _network->sendCustomRequest(qreq, request.method, multipart);
        // Qt reads the parts while it sends, so they must live as long as the reply; as its child
        // they are also freed with it.
        multipart->setParent(reply);
    } else if (hasBody) {
        reply = _network->sendCustomRequest(qreq, request.method, payload);
    } else {
        reply = _network->sendCustomRequest(qreq, request.method);
    }
    // Attached before control returns to the event loop, so that early signals are not missed. The
    // merged headers are checked, so a login among the defaults counts as well.
    auto* guard = new ReplyGuard(reply, _options, request, carriesLogin(headers));
    if (request.onSendProgress)
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [cb = request.onSendProgress](qint64 sent, qint64 total) { cb(sent, total); });

    const auto statusOf = [](QNetworkReply* r) {
        return r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    };
    const auto baseResponse = [&](QNetworkReply* r) {
        HttpResponse resp;
        resp.statusCode = statusOf(r).toInt();
        resp.statusMessage = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        resp.headers = headersOf(r);
        resp.url = r->url();
        resp.request = request;
        return resp;
    };
    // The 2xx range is inclusive at both ends: 200 and 299 pass, 300 does not, unless the request
    // accepts every status.
    const auto isAnswer = [&](int status) {
        return request.acceptAnyStatus || (status >= 200 && status <= 299);
    };

    if (request.responseType == ResponseType::stream) {
        // Hand the stream over as soon as the headers are in; chunks follow as they arrive.
        Deferred<bool> headersIn;
        // A redirect's own headers are not the answer: it is followed or refused.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [headersIn, reply, statusOf] {
            const QVariant status = statusOf(reply);
            if (!status.isValid()) return;
            const int code = status.toInt();
            const bool redirect = (code == 301 || code == 302 || code == 303 || code == 307 || code == 308) &&
                                  reply->hasRawHeader("Location");
            if (!redirect) headersIn.resolve(true);
        });
        // Without this, a reply that fails before its headers would leave the coroutine waiting
        // forever. If the headers came first, this second resolve is ignored.
        QObject::connect(reply, &QNetworkReply::finished, reply, [headersIn] { headersIn.resolve(false); });
        co_await headersIn;
        // The state is examined afresh instead of using the awaited value, because the coroutine
        // resumes later from the event loop and the reply may have moved on. A refused redirect
        // has a status, such as 302, but is caught by the guard check.
        if (!statusOf(reply).isValid() || (reply->isFinished() && guard->aborted())) {
            HttpFailure f = transportFailure(reply, guard, request, false);
            reply->deleteLater();
            throw f;
        }
        HttpResponse resp = baseResponse(reply);
        if (!isAnswer(resp.statusCode)) {
            // The rest of the error body is awaited, so the failure carries its full text and the
            // caller gets an exception instead of a stream.
            co_await reply;
            resp.data = Json(reply->readAll().toStdString());
            reply->deleteLater();
            throw HttpFailure(HttpFailureKind::badResponse, QString(), request, resp);
        }
        StreamController<QByteArray> controller;
        QPointer<QNetworkReply> weak(reply);
        // Runs when the reader gives up the stream. Disconnecting comes first so that the finished
        // signal from abort() does not run the finish handler; the weak pointer covers a reply
        // that is already gone.
        controller.setOnCancel([weak] {
            if (weak) {
                weak->disconnect();
                weak->abort();
                weak->deleteLater();
            }
        });
        // Shared because the handlers below are copied into their connections; a plain number
        // would be counted separately in each copy.
        auto received = std::make_shared<qint64>(0);
        const auto pump = [controller, reply, guard, received] {
            if (guard->aborted()) return;
            const QByteArray chunk = reply->readAll();
            *received += chunk.size();
            // The chunk that passes the cap is not delivered: with a cap of 100 and two chunks of
            // 60, the first goes out and the second, making 120, ends the stream with an error.
            if (*received > guard->maxBytes()) {
                guard->refuse(ReplyGuard::Refusal::tooLarge);
                return;
            }
            if (!chunk.isEmpty() && !controller.isClosed()) controller.add(chunk);
        };
        QObject::connect(reply, &QNetworkReply::readyRead, reply, pump);
        const auto finish = [controller, reply, guard, request, pump, received] {
            // Delivers bytes that are still buffered before the end or an error is reported.
            pump();
            // The handler can be reached by the signal and by the direct call below; a closed
            // controller makes the second run do nothing.
            if (controller.isClosed()) return;
            const bool failed = reply->error() != QNetworkReply::NoError || guard->aborted();
            // A reply without an error can still have ended before its whole body arrived; that
            // must reach the reader as an error, not as a normal end.
            if (failed || endedShort(*reply, *received)) {
                const HttpFailure f =
                    failed ? transportFailure(reply, guard, request, true) : cutBody(request);
                // Added before close(), so the reader gets the chunks, then the error, then the
                // end. The mapping lets the request choose the exception type that its reader
                // sees.
                controller.addError(request.mapStreamError ? request.mapStreamError(f)
                                                           : std::make_exception_ptr(f));
            }
            controller.close();
            reply->deleteLater();
        };
        QObject::connect(reply, &QNetworkReply::finished, reply, finish);
        // Bytes that came in along with the headers may get no further readyRead, so they are
        // taken now, after both handlers are connected.
        pump();
        // A short reply may have finished while the headers were awaited: its finished signal
        // is gone, so the stream is ended here.
        if (reply->isFinished()) finish();
        resp.stream = controller.stream();
        co_return resp;
    }

    co_await reply;
    // Deletion happens once control returns to the event loop, so whatever is needed from the
    // reply or its guard must be read before the next co_await, which the JSON decoding below may
    // be.
    reply->deleteLater();
    if (!statusOf(reply).isValid()) throw transportFailure(reply, guard, request, false);
    // An abort after the headers leaves a valid status with part of a body; without this check
    // that part could pass for the answer.
    if (guard->aborted()) throw transportFailure(reply, guard, request, true);
    HttpResponse resp = baseResponse(reply);
    QByteArray body = reply->readAll();
    // The headers came, the rest of the body did not (the service went away while it sent): what
    // arrived is not the answer. A download cut this way was saved as the whole file.
    if (bodyCut(*reply, body.size())) throw cutBody(request);
    // Raw bytes are not decoded whatever the status, so an error body is also kept in bytes and
    // data stays untouched.
    if (request.responseType == ResponseType::bytes) {
        resp.bytes = std::move(body);
    } else if (!isAnswer(resp.statusCode)) {
        // An error body that is not JSON is kept as its text.
        try {
            // Passed as a copy because the handler below still needs the bytes if they turn out
            // not to be JSON.
            resp.data = co_await decodeJsonPayload(body);
        } catch (const JsonDecodeError&) {
            resp.data = Json(body.toStdString());
        }
    } else {
        try {
            resp.data = co_await decodeJsonPayload(std::move(body));
        } catch (const JsonDecodeError& e) {
            // A successful status with unreadable JSON is still a failure; the response goes along
            // so that its status and headers are not lost.
            throw HttpFailure(HttpFailureKind::unknown, QString::fromUtf8(e.what()), request, resp);
        }
    }
    // Checked last so that the failure carries the status, the headers and the body read above.
    if (!isAnswer(resp.statusCode)) throw HttpFailure(HttpFailureKind::badResponse, QString(), request, resp);
    co_return resp;
}

}  // namespace tovik::core
