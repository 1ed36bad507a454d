/*
 * Runs a local HTTP/1.1 server that records what clients send and plays back prepared answers.
 * BackendServer wraps each accepted socket in an HttpConnection, which feeds its parser, collects
 * the body and passes the finished request to BackendState::dispatch for recording and an answer.
 * A fixed answer is written in one go, while a StreamWriter walks through a stream's script step
 * by step. On a connection, _busy holds back the next request until the answer is done, and
 * _closing stops requests for good. Routes, gates and recordings are shared through BackendState
 * under its mutex, which is released before signals or handlers run.
 */
#include "testing/backend/backend_server_p.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <cmath>

#include <sys/socket.h>

namespace tovik::backend {
namespace {

// Beyond this much unsent output a stream waits for the socket to drain, so that a large
// generated body never sits in memory whole.
constexpr qint64 kHighWater = 1024 * 1024;
// The most that is asked of a Generate producer at once; unsent output is checked again between
// pieces.
constexpr qint64 kPiece = 64 * 1024;
// QNetworkAccessManager ignores bytes that arrive before it has noticed its request went out, and
// a close in that moment makes it send the request again. Every close the server starts after an
// answer therefore waits this long once the bytes have left (real time, not scaled).
constexpr int kCloseSettleMs = 50;

// These headers decide where an answer ends and whether the connection lives on. headBytes drops
// them from a route's extra headers, since a second, differing value would contradict the ones the
// server writes.
bool isFramingHeader(const QByteArray& name) {
    return name.compare("Content-Length", Qt::CaseInsensitive) == 0 ||
           name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 ||
           name.compare("Connection", Qt::CaseInsensitive) == 0;
}

// TOVIK_STANDIN_JITTER_MS=N holds every answer back a random 0..N ms (real time): a run of the
// tests with it finds the ones that count on the order in which answers come.
int jitterMs() {
    // Read once per process, so later changes to the variable have no effect. bounded() excludes
    // its upper limit, hence the + 1: N = 20 gives 0 to 20. Unset, non-numeric and negative values
    // mean no jitter.
    static const int most = qEnvironmentVariableIntValue("TOVIK_STANDIN_JITTER_MS");
    return most > 0 ? int(QRandomGenerator::global()->bounded(most + 1)) : 0;
}

// Answers with these statuses end at their head. A fixed one therefore goes out without body or
// Content-Length, as a client on a kept connection would take stray bytes for the next answer.
bool bodyForbidden(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

}  // namespace

// ---- shared state ----------------------------------------------------------------------------

int BackendState::scaled(int ms) const {
    // 250 ms at a scale of 0.1 gives 25. Negative results become 0, and the cap of one day also
    // keeps the cast to int in range.
    QMutexLocker lock(&mutex);
    const double v = std::round(double(ms) * timeScale);
    if (!(v > 0)) return 0;  // also NaN
    return v > 24.0 * 3600 * 1000 ? 24 * 3600 * 1000 : int(v);
}

bool BackendState::gateOpen(const QString& name) const {
    QMutexLocker lock(&mutex);
    return openGates.contains(name);
}

// Chooses the answer and records the request. Routes are searched from the end of the list, so a
// later entry wins over an earlier one that also matches. A request that no route takes is
// recorded too and gets a 404.
BackendResponse BackendState::dispatch(BackendRequest request, int* index) {
    Backend::Handler handler;
    std::optional<BackendResponse> queued;
    Backend* notify;
    {
        QMutexLocker lock(&mutex);
        for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
            RouteEntry& entry = **it;
            if (entry.method != "*" && entry.method != request.method) continue;
            auto params = entry.pattern.match(request.rawPath);
            if (!params) continue;
            // Queued answers are used up first, one per request; after that the handler serves. A
            // matching route that has neither lets the search go on to earlier entries.
            if (!entry.queue.empty()) {
                request.params = std::move(*params);
                queued = std::move(entry.queue.front());
                entry.queue.pop_front();
                break;
            }
            if (entry.handler) {
                request.params = std::move(*params);
                handler = entry.handler;
                break;
            }
        }
        // The size before the append is the position the request is about to take. Reading it and
        // appending under one lock keeps index and position equal.
        request.index = int(requests.size());
        *index = request.index;
        requests.append(request);
        notify = facade;
    }
    // From here on the mutex is free, so a slot or handler may use functions that lock it without
    // a deadlock. The request is already in the recording when either of them runs.
    if (notify) Q_EMIT notify->requestReceived(*index);
    if (queued) return std::move(*queued);
    if (handler) {
        try {
            return handler(request);
        } catch (const std::exception& e) {
            return BackendResponse::json({{"message", std::string("handler failed: ") + e.what()}}, 500);
        }
    }
    return BackendResponse::notFound(
        QStringLiteral("No route for %1 %2").arg(QString::fromLatin1(request.method), request.path));
}

// ---- server ----------------------------------------------------------------------------------

// The listener is a child, so that moving the server to its thread moves the listener too.
BackendServer::BackendServer(std::shared_ptr<BackendState> state) : _state(std::move(state)), _server(this) {
    connect(&_server, &QTcpServer::newConnection, this, &BackendServer::onNewConnection);
}

// Listening stops first, so that no connection joins while the present ones are aborted. abort()
// leads only to deleteLater, so the pointers in the list stay valid during the loop.
BackendServer::~BackendServer() {
    _server.close();
    for (HttpConnection* c : findChildren<HttpConnection*>(Qt::FindDirectChildrenOnly)) c->abort();
}

// Listens on loopback only. Port 0 lets the system pick a free port, so callers need the returned
// number. A result of 0 means failure, and the reason is then written to *error, which must not be
// null.
quint16 BackendServer::listenOn(quint16 port, QString* error) {
    if (!_server.listen(QHostAddress::LocalHost, port)) {
        *error = _server.errorString();
        return 0;
    }
    return _server.serverPort();
}

void BackendServer::onNewConnection() {
    // One signal can stand for several waiting sockets, so they are taken until none is left.
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        quint64 id;
        {
            QMutexLocker lock(&_state->mutex);
            id = _state->nextConnectionId++;
            ++_state->connections;
        }
        // Small writes (trickles, single events) go out at once instead of waiting for Nagle.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // No pointer is kept: the server is the parent, and the connection deletes itself when its
        // socket disconnects.
        new HttpConnection(socket, _state, this, id);
    }
}

// ---- connection ------------------------------------------------------------------------------

HttpConnection::HttpConnection(QTcpSocket* socket, std::shared_ptr<BackendState> state, BackendServer* server,
                               quint64 id)
    : QObject(server), _socket(socket), _state(std::move(state)), _server(server), _id(id) {
    {
        // The limits are copied here, so a change reaches only connections accepted later. The
        // body limit, in contrast, is read for each request in beginBody.
        QMutexLocker lock(&_state->mutex);
        _parser = HttpRequestParser(_state->limits);
    }
    socket->setParent(this);
    // Receives body bytes from the parser. Size, hash and multipart parser take in all that
    // arrives before a cut; only the kept copy is limited. With a limit of 10 and 8 bytes kept, 5
    // more leave room for 2: two are stored, the size becomes 13 and the body counts as truncated.
    // A body of exactly 10 bytes does not.
    _parser.setBodySink([this](QByteArrayView bytes) {
        if (_closing) return;
        _body.size += bytes.size();
        if (_body.cutAt >= 0 && _body.size >= _body.cutAt) {
            // A scripted cut: the rest of the request is never read and nothing answers it.
            _closing = true;
            // Queued because this runs inside the parser's next(): abort() can trigger the
            // disconnect handling at once, in the middle of the parser's work.
            QMetaObject::invokeMethod(
                this, [this] { abort(); }, Qt::QueuedConnection);
            return;
        }
        _body.hash->addData(bytes);
        if (_body.multipart) _body.multipart->feed(bytes);
        const qint64 room = _body.limit - _body.bytes.size();
        if (room >= bytes.size()) {
            _body.bytes.append(bytes);
        } else {
            if (room > 0) _body.bytes.append(bytes.first(room));
            _body.truncated = true;
        }
    });
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    // Stopping the writer makes it report its stream as incomplete. Deletion has to wait, since
    // the socket, a child of this object, is still emitting the signal.
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (_writer) _writer->stopQuietly();
        deleteLater();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Errors that leave the socket connected are passed over. If disconnected fires as well,
        // the second round changes nothing.
        if (_socket->state() == QAbstractSocket::UnconnectedState) {
            if (_writer) _writer->stopQuietly();
            deleteLater();
        }
    });
    // Bytes that came in before readyRead was connected may bring no further signal, so they are
    // fetched from the event loop.
    if (socket->bytesAvailable() > 0) scheduleProcess();
}

void HttpConnection::abort() {
    if (_writer) _writer->stopQuietly();
    _socket->abort();
}

void HttpConnection::onReadyRead() {
    if (_closing) {
        _socket->readAll();  // discarded: the connection is ending
        return;
    }
    // While an answer is pending, bytes are still taken in, but process() leaves them in the
    // parser because _busy is set.
    _parser.append(_socket->readAll());
    process();
}

void HttpConnection::scheduleProcess() {
    // Several calls before the queued event runs collapse into one.
    if (_processQueued) return;
    _processQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _processQueued = false;
            if (_socket->bytesAvailable() > 0) _parser.append(_socket->readAll());
            process();
        },
        Qt::QueuedConnection);
}

void HttpConnection::beginBody() {
    // Has to run before the first body bytes are delivered, as the sink uses the hash without a
    // check. A multipart parser exists only when the Content-Type yields a boundary.
    _body = {};
    {
        QMutexLocker lock(&_state->mutex);
        _body.limit = _state->bodyLimit;
    }
    _body.hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    const QByteArray boundary = multipartBoundary(headerValue(_parser.head().headers, "Content-Type"));
    if (!boundary.isEmpty()) _body.multipart = std::make_unique<MultipartParser>(boundary, _body.limit);
    _sentContinue = false;
}

void HttpConnection::process() {
    while (!_busy && !_closing) {
        switch (_parser.next()) {
            case HttpRequestParser::Event::NeedMore:
                return;
            case HttpRequestParser::Event::Head: {
                beginBody();
                const QByteArray target = _parser.head().target;
                const qsizetype q = target.indexOf('?');
                const QString path =
                    QString::fromUtf8(QByteArray::fromPercentEncoding(q < 0 ? target : target.first(q)));
                QMutexLocker lock(&_state->mutex);
                if (auto it = _state->bodyCuts.find(path); it != _state->bodyCuts.end()) {
                    _body.cutAt = it->afterBytes;
                    // With times = 2 the cut applies to two requests and is erased at the second.
                    // It is counted when the head arrives, even if the body then stays shorter
                    // than afterBytes.
                    if (--it->times <= 0) _state->bodyCuts.erase(it);
                }
                lock.unlock();
                // A client that waits for leave to send its body gets it at once.
                if (_parser.head().expectContinue && _parser.buffered() == 0) {
                    // Reached only while no body bytes are buffered; a client that has already
                    // begun to send needs no leave.
                    _socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                    _socket->flush();
                    _sentContinue = true;
                }
                break;
            }
            case HttpRequestParser::Event::Error:
                failRequest(_parser.errorStatus(), _parser.errorMessage());
                return;
            case HttpRequestParser::Event::Complete: {
                // The sink may have reached the cut point within this same next() call. Such a
                // request is neither recorded nor answered.
                if (_closing) return;
                const bool keepAlive = _parser.head().keepAlive;
                _headRequest = _parser.head().method == "HEAD";
                BackendRequest request = finishRequest();
                // Stays set until responseDone clears it, so answers leave in the order of their
                // requests even when one is delayed.
                _busy = true;
                int index = -1;
                BackendResponse response = _state->dispatch(std::move(request), &index);
                respond(std::move(response), index, keepAlive);
                return;
            }
        }
    }
}

// Joins the parsed head and the collected body into the request to record. It relies on beginBody
// having set up _body and empties it, so it can run only once per request.
BackendRequest HttpConnection::finishRequest() {
    const ParsedHead& head = _parser.head();
    BackendRequest r;
    r.connectionId = _id;
    r.method = head.method;
    r.target = head.target;
    r.httpMinorVersion = head.minorVersion;
    r.headers = head.headers;
    r.sentContinue = _sentContinue;

    // Absolute-form targets ("http://host/path") are read as their path.
    QByteArray target = head.target;
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.sliced(slash);
        r.target = target;
    }
    if (const qsizetype hash = target.indexOf('#'); hash >= 0) target.truncate(hash);
    const qsizetype q = target.indexOf('?');
    const QByteArray rawPath = q < 0 ? target : target.first(q);
    // Kept encoded because dispatch matches routes against it: "/a%2Fb" still shows an escaped
    // slash here, while path reads "/a/b".
    r.rawPath = rawPath;
    r.rawQuery = q < 0 ? QByteArray() : target.sliced(q + 1);
    r.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    r.queryItems = decodeFormQuery(r.rawQuery);

    r.body = std::move(_body.bytes);
    r.bodySize = _body.size;
    r.bodySha256 = _body.hash->result();
    r.bodyTruncated = _body.truncated;
    const QByteArray contentType = r.header("Content-Type").toLower();
    // The body gets one reading: multipart, else form, else JSON. JSON does not depend on the
    // Content-Type, so a text/plain body holding 12 is parsed too. Truncated bodies are left out
    // of the last two, since a partial text could give wrong values.
    if (_body.multipart) {
        r.partsComplete = _body.multipart->finish();
        r.parts = _body.multipart->takeParts();
    } else if (contentType.startsWith("application/x-www-form-urlencoded")) {
        if (!r.bodyTruncated) r.formFields = decodeFormQuery(r.body);
    } else if (!r.bodyTruncated && !r.body.isEmpty()) {
        // The final false turns exceptions off; invalid text gives a discarded value and json
        // stays unset.
        auto value = nlohmann::ordered_json::parse(r.body.constBegin(), r.body.constEnd(), nullptr, false);
        if (!value.is_discarded()) r.json = std::move(value);
    }
    _body = {};
    return r;
}

QByteArray HttpConnection::headBytes(const BackendResponse& r, bool keepAlive,
                                     const QByteArray& framing) const {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    bool hasType = false;
    for (const auto& [name, value] : r.headers) {
        if (isFramingHeader(name)) continue;
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) hasType = true;
        head += name + ": " + value + "\r\n";
    }
    // A Content-Type among the extra headers takes precedence, so that the two are not both sent.
    if (!hasType && !r.contentType.isEmpty()) head += "Content-Type: " + r.contentType + "\r\n";
    // Inserted as it is: it must be empty or consist of whole lines ending in CRLF.
    head += framing;
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

void HttpConnection::respond(BackendResponse response, int index, bool keepAlive) {
    // Under Close framing the end of the connection marks the end of the body, so it cannot be
    // kept, whatever the client asked for.
    keepAlive = keepAlive && !response.closeAfter &&
                !(response.stream && response.stream->framingMode() == StreamFraming::Close);
    const int jitter = response.onTime ? 0 : jitterMs();
    if (response.delayMs > 0 || jitter > 0) {
        // Only the route's delay is scaled: 200 ms at a scale of 0.5 with a jitter of 7 waits 107
        // ms. Having this object as context cancels the timer if the connection is deleted
        // meanwhile.
        const int ms = _state->scaled(response.delayMs) + jitter;
        QTimer::singleShot(ms, this, [this, r = std::move(response), index, keepAlive] {
            writeResponse(r, index, keepAlive);
        });
        return;
    }
    writeResponse(response, index, keepAlive);
}

void HttpConnection::writeResponse(const BackendResponse& r, int index, bool keepAlive) {
    // The client may have left during the delay.
    if (_socket->state() != QAbstractSocket::ConnectedState) return;
    if (!r.stream) {
        QByteArray framing;
        if (!bodyForbidden(r.status))
            framing = "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        _socket->write(headBytes(r, keepAlive, framing));
        // HEAD gets the Content-Length of the full body but not the body itself.
        if (!bodyForbidden(r.status) && !_headRequest) _socket->write(r.body);
        responseDone(index, true, keepAlive);
        return;
    }
    if (_headRequest) {
        // An answer to HEAD has no body, so a stream is not played; the length stays unknown.
        BackendResponse head = r;
        head.stream.reset();
        _socket->write(headBytes(head, keepAlive, {}));
        responseDone(index, true, keepAlive);
        return;
    }
    QByteArray framing;
    switch (r.stream->framingMode()) {
        case StreamFraming::Chunked:
            framing = "Transfer-Encoding: chunked\r\n";
            break;
        case StreamFraming::Length:
            framing =
                "Content-Length: " + QByteArray::number(std::max<qint64>(0, r.stream->declaredLength())) +
                "\r\n";
            break;
        case StreamFraming::Close:
            break;
    }
    _socket->write(headBytes(r, keepAlive, framing));
    _writer = new StreamWriter(_socket, *r.stream, _state, _server, this);
    // Connected before start(), because a short script can finish inside that call. The writer is
    // still running its own code when this is called, so it must not be deleted directly.
    connect(_writer, &StreamWriter::finished, this, [this, index, keepAlive](bool complete) {
        _writer->deleteLater();
        _writer = nullptr;
        responseDone(index, complete, keepAlive && complete);
    });
    _writer->start();
}

void HttpConnection::responseDone(int index, bool complete, bool keepAlive) {
    Backend* notify;
    {
        QMutexLocker lock(&_state->mutex);
        notify = _state->facade;
    }
    if (notify) Q_EMIT notify->responseFinished(index, complete);
    if (!complete) return;  // the stream already ended the connection
    if (!keepAlive) {
        // Further input is now discarded. disconnectFromHost still sends buffered output before it
        // closes.
        _closing = true;
        QTimer::singleShot(kCloseSettleMs, this, [this] { _socket->disconnectFromHost(); });
        return;
    }
    _busy = false;
    _parser.reset();
    // Queued, because for an immediate answer this runs inside process(), and parsing should go on
    // without needing another readyRead.
    scheduleProcess();
}

// Answers what the parser rejected. Dispatch is bypassed, so nothing is recorded and no signal is
// emitted. The connection always ends, since there is no telling where a next request would begin.
void HttpConnection::failRequest(int status, const QByteArray& message) {
    BackendResponse r = BackendResponse::json({{"message", message.toStdString()}}, status);
    _socket->write(headBytes(r, false, "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n"));
    _socket->write(r.body);
    closeAfterReading();
}

void HttpConnection::closeAfterReading() {
    // Closing with unread request bytes makes the kernel reset the connection, which can destroy
    // the answer on its way. So: send the answer, shut our side, and read the rest until the
    // client closes (or a grace period ends).
    _closing = true;
    const auto shutWhenFlushed = [this] {
        // Runs on each bytesWritten and once directly, in case flush() has already sent
        // everything. _shutDown keeps the shutdown and its grace timer from happening twice.
        if (_socket->bytesToWrite() > 0 || _shutDown) return;
        _shutDown = true;
        ::shutdown(int(_socket->socketDescriptor()), SHUT_WR);
        QTimer::singleShot(2000, this, [this] { _socket->abort(); });
    };
    connect(_socket, &QTcpSocket::bytesWritten, this, shutWhenFlushed);
    _socket->flush();
    shutWhenFlushed();
}

// ---- stream writer ---------------------------------------------------------------------------

StreamWriter::StreamWriter(QTcpSocket* socket, StreamScript script, std::shared_ptr<BackendState> state,
                           BackendServer* server, QObject* parent)
    : QObject(parent), _socket(socket), _script(std::move(script)), _state(std::move(state)), _timer(this) {
    _timer.setSingleShot(true);
    // The script waits for one thing at a time: timer, gate or drain. Each wake-up clears _wait
    // and continues in step(). The gate and drain handlers first check that theirs is the current
    // wait, because their signals also arrive at other times.
    connect(&_timer, &QTimer::timeout, this, [this] {
        _timerFired = true;
        _wait = Wait::None;
        step();
    });
    connect(server, &BackendServer::gatesChanged, this, [this] {
        if (_wait == Wait::Gate) {
            _wait = Wait::None;
            step();
        }
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (_wait == Wait::Drain) {
            _wait = Wait::None;
            step();
        }
    });
}

// Ends the script without touching the socket; finished(false) is still emitted if the script had
// not ended yet.
void StreamWriter::stopQuietly() {
    if (_done) return;
    _timer.stop();
    finish(false);
}

void StreamWriter::writeBody(QByteArrayView bytes) {
    // With 10 bytes declared and 8 written, a write of 5 is cut to 2, and later ones to nothing.
    if (_script.framingMode() == StreamFraming::Length) {
        // Bytes past the declared length would be read as the next answer: they are dropped.
        bytes = bytes.first(std::clamp<qint64>(_script.declaredLength() - _written, 0, bytes.size()));
    }
    if (bytes.isEmpty()) return;  // an empty chunk would end a chunked body
    if (_script.framingMode() == StreamFraming::Chunked) {
        // Chunk sizes are hexadecimal: 26 bytes are announced as "1a".
        _socket->write(QByteArray::number(bytes.size(), 16) + "\r\n");
        _socket->write(bytes.data(), bytes.size());
        _socket->write("\r\n");
    } else {
        _socket->write(bytes.data(), bytes.size());
    }
    // Counts body bytes only, without chunk sizes and line ends, so that it compares with the
    // declared length.
    _written += bytes.size();
}

void StreamWriter::waitTimer(int ms) {
    // Sends the earlier bytes before the pause, so the client can see the gap between them and
    // what follows.
    _socket->flush();
    _timerFired = false;
    _wait = Wait::Timer;
    _timer.start(_state->scaled(ms));
}

// Returns false while output is unsent, then once more for the settling time, and true after that.
// Callers must leave _index alone on false, because step() has to come back to the same place and
// ask again.
bool StreamWriter::settledForClose() {
    _socket->flush();
    if (_socket->bytesToWrite() > 0) {
        _wait = Wait::Drain;
        return false;
    }
    if (!_settled) {
        _settled = true;
        _wait = Wait::Timer;
        _timer.start(kCloseSettleMs);
        return false;
    }
    return true;
}

void StreamWriter::cutOffNow() {
    if (!settledForClose()) return;
    // A reset rather than an orderly close: the client cannot take it for the end of a body.
    struct linger reset = {1, 0};
    ::setsockopt(int(_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    _socket->abort();
    finish(false);
}

// _done is set before the signal, so a call that comes back here from a slot does nothing and
// finished is emitted at most once.
void StreamWriter::finish(bool complete) {
    if (_done) return;
    _done = true;
    _wait = Wait::None;
    Q_EMIT finished(complete);
}

// Plays steps until one has to wait or the script is over. Each wake-up enters again from the top,
// with _index, _offset and _timerFired telling where it left off.
void StreamWriter::step() {
    const auto& steps = _script.steps();
    while (!_done && _wait == Wait::None) {
        if (_socket->state() != QAbstractSocket::ConnectedState) {
            finish(false);
            return;
        }
        // Checked before each step and each generated piece, so a single Write may still go beyond
        // the mark.
        if (_socket->bytesToWrite() > kHighWater) {
            _wait = Wait::Drain;
            return;
        }
        if (_index >= steps.size()) {
            switch (_script.framingMode()) {
                case StreamFraming::Chunked:
                    _socket->write("0\r\n\r\n");
                    finish(true);
                    return;
                case StreamFraming::Length:
                    // A script that ends short of its declared length is a cut-off.
                    if (_written < _script.declaredLength()) {
                        cutOffNow();
                        return;
                    }
                    finish(true);
                    return;
                case StreamFraming::Close:
                    if (!settledForClose()) return;
                    _socket->disconnectFromHost();
                    finish(true);
                    return;
            }
        }
        const StreamScript::Step& s = steps[_index];
        if (const auto* w = std::get_if<StreamScript::Write>(&s)) {
            writeBody(w->bytes);
            ++_index;
        } else if (const auto* d = std::get_if<StreamScript::Delay>(&s)) {
            // A delay is visited twice: first to start the timer, then to move on after it fired.
            // Without clearing the flag, a second delay right behind it would be skipped.
            if (!_timerFired) {
                waitTimer(d->ms);
                return;
            }
            _timerFired = false;
            ++_index;
        } else if (const auto* g = std::get_if<StreamScript::Gate>(&s)) {
            // When the gate is shut but the one named by unless is open, instead takes the place
            // of the remaining steps, and the body ends as its framing demands. If both are open,
            // the script goes on normally.
            if (!_state->gateOpen(g->name) && !g->unless.isEmpty() && _state->gateOpen(g->unless)) {
                writeBody(g->instead);
                _index = steps.size();
                continue;
            }
            if (!_state->gateOpen(g->name)) {
                _socket->flush();
                _wait = Wait::Gate;
                return;
            }
            ++_index;
        } else if (const auto* t = std::get_if<StreamScript::Trickle>(&s)) {
            // The first byte goes out at once and the pauses lie between bytes: "abc" takes two
            // intervals, not three.
            if (_offset > 0 && !_timerFired) {
                waitTimer(t->intervalMs);
                return;
            }
            _timerFired = false;
            if (_offset < t->bytes.size()) {
                writeBody(QByteArrayView(t->bytes).sliced(_offset, 1));
                _socket->flush();
                ++_offset;
            }
            if (_offset >= t->bytes.size()) {
                // _offset is shared with Generate, so each step must leave it at 0 for the next.
                _offset = 0;
                ++_index;
            }
        } else if (const auto* gen = std::get_if<StreamScript::Generate>(&s)) {
            if (_offset < gen->size) {
                // A size of 150 KiB is requested as 64, 64 and 22 KiB, with a return to the top of
                // the loop after each piece.
                const QByteArray piece = gen->produce(_offset, std::min(kPiece, gen->size - _offset));
                if (piece.isEmpty()) {
                    _offset = gen->size;  // a producer that runs dry ends its step
                } else {
                    // A producer may return more than it was asked for; only what the step still
                    // lacks is used.
                    const qint64 take = std::min<qint64>(piece.size(), gen->size - _offset);
                    writeBody(QByteArrayView(piece).first(take));
                    _offset += take;
                }
            }
            if (_offset >= gen->size) {
                _offset = 0;
                ++_index;
            }
        } else if (std::holds_alternative<StreamScript::CutOff>(s)) {
            cutOffNow();
            return;
        }
    }
}

}  // namespace tovik::backend
