#include "testing/backend/backend_server_p.h"

#include <QHostAddress>
#include <QMutexLocker>

#include <cmath>

#include <sys/socket.h>

namespace tovik::backend {
namespace {

// Beyond this much unsent output a stream waits for the socket to drain, so that a large
// generated body never sits in memory whole.
constexpr qint64 kHighWater = 1024 * 1024;
constexpr qint64 kPiece = 64 * 1024;
// QNetworkAccessManager ignores bytes that arrive before it has noticed its request went out, and
// a close in that moment makes it send the request again. Every close the server starts after an
// answer therefore waits this long once the bytes have left (real time, not scaled).
constexpr int kCloseSettleMs = 50;

bool isFramingHeader(const QByteArray& name) {
    return name.compare("Content-Length", Qt::CaseInsensitive) == 0 ||
           name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 ||
           name.compare("Connection", Qt::CaseInsensitive) == 0;
}

bool bodyForbidden(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

}  // namespace

// ---- shared state ----------------------------------------------------------------------------

int BackendState::scaled(int ms) const {
    QMutexLocker lock(&mutex);
    const double v = std::round(double(ms) * timeScale);
    if (!(v > 0)) return 0;  // also NaN
    return v > 24.0 * 3600 * 1000 ? 24 * 3600 * 1000 : int(v);
}

bool BackendState::gateOpen(const QString& name) const {
    QMutexLocker lock(&mutex);
    return openGates.contains(name);
}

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
        request.index = int(requests.size());
        *index = request.index;
        requests.append(request);
        notify = facade;
    }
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
BackendServer::BackendServer(std::shared_ptr<BackendState> state)
    : m_state(std::move(state)), m_server(this) {
    connect(&m_server, &QTcpServer::newConnection, this, &BackendServer::onNewConnection);
}

BackendServer::~BackendServer() {
    m_server.close();
    for (HttpConnection* c : findChildren<HttpConnection*>(Qt::FindDirectChildrenOnly)) c->abort();
}

quint16 BackendServer::listenOn(quint16 port, QString* error) {
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *error = m_server.errorString();
        return 0;
    }
    return m_server.serverPort();
}

void BackendServer::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        quint64 id;
        {
            QMutexLocker lock(&m_state->mutex);
            id = m_state->nextConnectionId++;
            ++m_state->connections;
        }
        // Small writes (trickles, single events) go out at once instead of waiting for Nagle.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        new HttpConnection(socket, m_state, this, id);
    }
}

// ---- connection ------------------------------------------------------------------------------

HttpConnection::HttpConnection(QTcpSocket* socket, std::shared_ptr<BackendState> state, BackendServer* server,
                               quint64 id)
    : QObject(server), m_socket(socket), m_state(std::move(state)), m_server(server), m_id(id) {
    {
        QMutexLocker lock(&m_state->mutex);
        m_parser = HttpRequestParser(m_state->limits);
    }
    socket->setParent(this);
    m_parser.setBodySink([this](QByteArrayView bytes) {
        m_body.size += bytes.size();
        m_body.hash->addData(bytes);
        if (m_body.multipart) m_body.multipart->feed(bytes);
        const qint64 room = m_body.limit - m_body.bytes.size();
        if (room >= bytes.size()) {
            m_body.bytes.append(bytes);
        } else {
            if (room > 0) m_body.bytes.append(bytes.first(room));
            m_body.truncated = true;
        }
    });
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_writer) m_writer->stopQuietly();
        deleteLater();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket->state() == QAbstractSocket::UnconnectedState) {
            if (m_writer) m_writer->stopQuietly();
            deleteLater();
        }
    });
    if (socket->bytesAvailable() > 0) scheduleProcess();
}

void HttpConnection::abort() {
    if (m_writer) m_writer->stopQuietly();
    m_socket->abort();
}

void HttpConnection::onReadyRead() {
    if (m_closing) {
        m_socket->readAll();  // discarded: the connection is ending
        return;
    }
    m_parser.append(m_socket->readAll());
    process();
}

void HttpConnection::scheduleProcess() {
    if (m_processQueued) return;
    m_processQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_processQueued = false;
            if (m_socket->bytesAvailable() > 0) m_parser.append(m_socket->readAll());
            process();
        },
        Qt::QueuedConnection);
}

void HttpConnection::beginBody() {
    m_body = {};
    {
        QMutexLocker lock(&m_state->mutex);
        m_body.limit = m_state->bodyLimit;
    }
    m_body.hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    const QByteArray boundary = multipartBoundary(headerValue(m_parser.head().headers, "Content-Type"));
    if (!boundary.isEmpty()) m_body.multipart = std::make_unique<MultipartParser>(boundary, m_body.limit);
    m_sentContinue = false;
}

void HttpConnection::process() {
    while (!m_busy && !m_closing) {
        switch (m_parser.next()) {
            case HttpRequestParser::Event::NeedMore:
                return;
            case HttpRequestParser::Event::Head:
                beginBody();
                // A client that waits for leave to send its body gets it at once.
                if (m_parser.head().expectContinue && m_parser.buffered() == 0) {
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                    m_socket->flush();
                    m_sentContinue = true;
                }
                break;
            case HttpRequestParser::Event::Error:
                failRequest(m_parser.errorStatus(), m_parser.errorMessage());
                return;
            case HttpRequestParser::Event::Complete: {
                const bool keepAlive = m_parser.head().keepAlive;
                m_headRequest = m_parser.head().method == "HEAD";
                BackendRequest request = finishRequest();
                m_busy = true;
                int index = -1;
                BackendResponse response = m_state->dispatch(std::move(request), &index);
                respond(std::move(response), index, keepAlive);
                return;
            }
        }
    }
}

BackendRequest HttpConnection::finishRequest() {
    const ParsedHead& head = m_parser.head();
    BackendRequest r;
    r.connectionId = m_id;
    r.method = head.method;
    r.target = head.target;
    r.httpMinorVersion = head.minorVersion;
    r.headers = head.headers;
    r.sentContinue = m_sentContinue;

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
    r.rawPath = rawPath;
    r.rawQuery = q < 0 ? QByteArray() : target.sliced(q + 1);
    r.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    r.queryItems = decodeFormQuery(r.rawQuery);

    r.body = std::move(m_body.bytes);
    r.bodySize = m_body.size;
    r.bodySha256 = m_body.hash->result();
    r.bodyTruncated = m_body.truncated;
    const QByteArray contentType = r.header("Content-Type").toLower();
    if (m_body.multipart) {
        r.partsComplete = m_body.multipart->finish();
        r.parts = m_body.multipart->takeParts();
    } else if (contentType.startsWith("application/x-www-form-urlencoded")) {
        if (!r.bodyTruncated) r.formFields = decodeFormQuery(r.body);
    } else if (!r.bodyTruncated && !r.body.isEmpty()) {
        auto value = nlohmann::ordered_json::parse(r.body.constBegin(), r.body.constEnd(), nullptr, false);
        if (!value.is_discarded()) r.json = std::move(value);
    }
    m_body = {};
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
    if (!hasType && !r.contentType.isEmpty()) head += "Content-Type: " + r.contentType + "\r\n";
    head += framing;
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

void HttpConnection::respond(BackendResponse response, int index, bool keepAlive) {
    keepAlive = keepAlive && !response.closeAfter &&
                !(response.stream && response.stream->framingMode() == StreamFraming::Close);
    if (response.delayMs > 0) {
        const int ms = m_state->scaled(response.delayMs);
        QTimer::singleShot(ms, this, [this, r = std::move(response), index, keepAlive] {
            writeResponse(r, index, keepAlive);
        });
        return;
    }
    writeResponse(response, index, keepAlive);
}

void HttpConnection::writeResponse(const BackendResponse& r, int index, bool keepAlive) {
    if (m_socket->state() != QAbstractSocket::ConnectedState) return;
    if (!r.stream) {
        QByteArray framing;
        if (!bodyForbidden(r.status))
            framing = "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        m_socket->write(headBytes(r, keepAlive, framing));
        if (!bodyForbidden(r.status) && !m_headRequest) m_socket->write(r.body);
        responseDone(index, true, keepAlive);
        return;
    }
    if (m_headRequest) {
        // An answer to HEAD has no body, so a stream is not played; the length stays unknown.
        BackendResponse head = r;
        head.stream.reset();
        m_socket->write(headBytes(head, keepAlive, {}));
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
    m_socket->write(headBytes(r, keepAlive, framing));
    m_writer = new StreamWriter(m_socket, *r.stream, m_state, m_server, this);
    connect(m_writer, &StreamWriter::finished, this, [this, index, keepAlive](bool complete) {
        m_writer->deleteLater();
        m_writer = nullptr;
        responseDone(index, complete, keepAlive && complete);
    });
    m_writer->start();
}

void HttpConnection::responseDone(int index, bool complete, bool keepAlive) {
    Backend* notify;
    {
        QMutexLocker lock(&m_state->mutex);
        notify = m_state->facade;
    }
    if (notify) Q_EMIT notify->responseFinished(index, complete);
    if (!complete) return;  // the stream already ended the connection
    if (!keepAlive) {
        m_closing = true;
        QTimer::singleShot(kCloseSettleMs, this, [this] { m_socket->disconnectFromHost(); });
        return;
    }
    m_busy = false;
    m_parser.reset();
    scheduleProcess();
}

void HttpConnection::failRequest(int status, const QByteArray& message) {
    BackendResponse r = BackendResponse::json({{"message", message.toStdString()}}, status);
    m_socket->write(headBytes(r, false, "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n"));
    m_socket->write(r.body);
    closeAfterReading();
}

void HttpConnection::closeAfterReading() {
    // Closing with unread request bytes makes the kernel reset the connection, which can destroy
    // the answer on its way. So: send the answer, shut our side, and read the rest until the
    // client closes (or a grace period ends).
    m_closing = true;
    const auto shutWhenFlushed = [this] {
        if (m_socket->bytesToWrite() > 0 || m_shutDown) return;
        m_shutDown = true;
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        QTimer::singleShot(2000, this, [this] { m_socket->abort(); });
    };
    connect(m_socket, &QTcpSocket::bytesWritten, this, shutWhenFlushed);
    m_socket->flush();
    shutWhenFlushed();
}

// ---- stream writer ---------------------------------------------------------------------------

StreamWriter::StreamWriter(QTcpSocket* socket, StreamScript script, std::shared_ptr<BackendState> state,
                           BackendServer* server, QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_script(std::move(script)),
      m_state(std::move(state)),
      m_timer(this) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timerFired = true;
        m_wait = Wait::None;
        step();
    });
    connect(server, &BackendServer::gatesChanged, this, [this] {
        if (m_wait == Wait::Gate) {
            m_wait = Wait::None;
            step();
        }
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_wait == Wait::Drain) {
            m_wait = Wait::None;
            step();
        }
    });
}

void StreamWriter::stopQuietly() {
    if (m_done) return;
    m_timer.stop();
    finish(false);
}

void StreamWriter::writeBody(QByteArrayView bytes) {
    if (m_script.framingMode() == StreamFraming::Length) {
        // Bytes past the declared length would be read as the next answer: they are dropped.
        bytes = bytes.first(std::clamp<qint64>(m_script.declaredLength() - m_written, 0, bytes.size()));
    }
    if (bytes.isEmpty()) return;  // an empty chunk would end a chunked body
    if (m_script.framingMode() == StreamFraming::Chunked) {
        m_socket->write(QByteArray::number(bytes.size(), 16) + "\r\n");
        m_socket->write(bytes.data(), bytes.size());
        m_socket->write("\r\n");
    } else {
        m_socket->write(bytes.data(), bytes.size());
    }
    m_written += bytes.size();
}

void StreamWriter::waitTimer(int ms) {
    m_socket->flush();
    m_timerFired = false;
    m_wait = Wait::Timer;
    m_timer.start(m_state->scaled(ms));
}

bool StreamWriter::settledForClose() {
    m_socket->flush();
    if (m_socket->bytesToWrite() > 0) {
        m_wait = Wait::Drain;
        return false;
    }
    if (!m_settled) {
        m_settled = true;
        m_wait = Wait::Timer;
        m_timer.start(kCloseSettleMs);
        return false;
    }
    return true;
}

void StreamWriter::cutOffNow() {
    if (!settledForClose()) return;
    // A reset rather than an orderly close: the client cannot take it for the end of a body.
    struct linger reset = {1, 0};
    ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    m_socket->abort();
    finish(false);
}

void StreamWriter::finish(bool complete) {
    if (m_done) return;
    m_done = true;
    m_wait = Wait::None;
    Q_EMIT finished(complete);
}

void StreamWriter::step() {
    const auto& steps = m_script.steps();
    while (!m_done && m_wait == Wait::None) {
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            finish(false);
            return;
        }
        if (m_socket->bytesToWrite() > kHighWater) {
            m_wait = Wait::Drain;
            return;
        }
        if (m_index >= steps.size()) {
            switch (m_script.framingMode()) {
                case StreamFraming::Chunked:
                    m_socket->write("0\r\n\r\n");
                    finish(true);
                    return;
                case StreamFraming::Length:
                    // A script that ends short of its declared length is a cut-off.
                    if (m_written < m_script.declaredLength()) {
                        cutOffNow();
                        return;
                    }
                    finish(true);
                    return;
                case StreamFraming::Close:
                    if (!settledForClose()) return;
                    m_socket->disconnectFromHost();
                    finish(true);
                    return;
            }
        }
        const StreamScript::Step& s = steps[m_index];
        if (const auto* w = std::get_if<StreamScript::Write>(&s)) {
            writeBody(w->bytes);
            ++m_index;
        } else if (const auto* d = std::get_if<StreamScript::Delay>(&s)) {
            if (!m_timerFired) {
                waitTimer(d->ms);
                return;
            }
            m_timerFired = false;
            ++m_index;
        } else if (const auto* g = std::get_if<StreamScript::Gate>(&s)) {
            if (!m_state->gateOpen(g->name)) {
                m_socket->flush();
                m_wait = Wait::Gate;
                return;
            }
            ++m_index;
        } else if (const auto* t = std::get_if<StreamScript::Trickle>(&s)) {
            if (m_offset > 0 && !m_timerFired) {
                waitTimer(t->intervalMs);
                return;
            }
            m_timerFired = false;
            if (m_offset < t->bytes.size()) {
                writeBody(QByteArrayView(t->bytes).sliced(m_offset, 1));
                m_socket->flush();
                ++m_offset;
            }
            if (m_offset >= t->bytes.size()) {
                m_offset = 0;
                ++m_index;
            }
        } else if (const auto* gen = std::get_if<StreamScript::Generate>(&s)) {
            if (m_offset < gen->size) {
                const QByteArray piece = gen->produce(m_offset, std::min(kPiece, gen->size - m_offset));
                if (piece.isEmpty()) {
                    m_offset = gen->size;  // a producer that runs dry ends its step
                } else {
                    const qint64 take = std::min<qint64>(piece.size(), gen->size - m_offset);
                    writeBody(QByteArrayView(piece).first(take));
                    m_offset += take;
                }
            }
            if (m_offset >= gen->size) {
                m_offset = 0;
                ++m_index;
            }
        } else if (std::holds_alternative<StreamScript::CutOff>(s)) {
            cutOffNow();
            return;
        }
    }
}

}  // namespace tovik::backend
