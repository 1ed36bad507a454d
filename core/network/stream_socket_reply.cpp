/*
 * Sends one HTTP/1.1 request over a plain or TLS socket of its own and hands the answer out
 * through the QNetworkReply interface, body bytes as they arrive. Socket signals drive it:
 * connectTo() opens the socket, sendRequest() writes once it is ready, and onReadable() and
 * onClosed() append to `_in` and run parse(), which steps `_stage` from status line to headers to
 * body. readBody() strips the framing and moves the content to `_body`, from which readData()
 * serves the caller. A redirect goes back through follow() to connectTo(). The reply ends once, in
 * complete() or fail(), and since handlers may abort it, isFinished() is checked again after
 * signals are emitted.
 */
#include "core/network/stream_socket_reply_p.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace tovik::core {

namespace {

// Limits on what the server may send before the body: a status line and headers of this size
// or a chunk-size line this long is not an answer.
constexpr qint64 kMaxHeaderBytes = 256 * 1024;
// Bounds only a chunk-size line whose line feed has not come yet; a complete line is held to 15
// hex digits in readBody().
constexpr qsizetype kMaxChunkLine = 4096;
constexpr int kMaxRedirects = 50;  // as Qt's own reply

// Whether `s` can stand as an HTTP method or header name: not empty, no space, control character,
// separator or byte above 126. Where char is signed, bytes from 0x80 up are negative and caught by
// `c <= ' '`; where it is unsigned, `c >= 127` catches them.
bool isToken(const QByteArray& s) {
    if (s.isEmpty()) return false;
    for (const char c : s)
        if (c <= ' ' || c >= 127 || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c)) return false;
    return true;
}

// A header line is sent only when neither part could end the line early.
bool isSafeHeader(const QByteArray& name, const QByteArray& value) {
    return isToken(name) && !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

bool sameName(const QByteArray& a, const char* b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Errors without a case here become UnknownNetworkError; the reader still gets the socket's own
// text, which onSocketError() passes along.
QNetworkReply::NetworkError networkErrorOf(QAbstractSocket::SocketError e) {
    switch (e) {
        case QAbstractSocket::ConnectionRefusedError:
            return QNetworkReply::ConnectionRefusedError;
        case QAbstractSocket::HostNotFoundError:
            return QNetworkReply::HostNotFoundError;
        case QAbstractSocket::SocketTimeoutError:
            return QNetworkReply::TimeoutError;
        case QAbstractSocket::SslHandshakeFailedError:
            return QNetworkReply::SslHandshakeFailedError;
        case QAbstractSocket::RemoteHostClosedError:
            return QNetworkReply::RemoteHostClosedError;
        default:
            return QNetworkReply::UnknownNetworkError;
    }
}

}  // namespace

StreamSocketReply::StreamSocketReply(const QNetworkRequest& request, QByteArray verb, QByteArray payload,
                                     QNetworkAccessManager* manager)
    : QNetworkReply(manager), _verb(std::move(verb)), _payload(std::move(payload)) {
    // The base class holds the request and its URL from here on: sendRequest() reads the headers
    // from request() but the address from url(), which follow() changes on a redirect.
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::CustomOperation);
    setAttribute(QNetworkRequest::CustomVerbAttribute, _verb);
    // Unbuffered, so QIODevice keeps no second copy and reads go straight to readData() and
    // `_body`.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Started from the event loop, so the caller connects its signals first (as with Qt's reply).
    QTimer::singleShot(0, this, [this] {
        // The caller may have aborted the reply before the event loop came round to this.
        if (isFinished()) return;
        // The verb is written as it stands into the request line, where a space or line break
        // would change what the server reads.
        if (!isToken(_verb)) {
            fail(ProtocolInvalidOperationError, QStringLiteral("Invalid request method"));
            return;
        }
        connectTo(url());
    });
}

StreamSocketReply::~StreamSocketReply() {
    dropSocket();
}

// Whether this class can serve the URL: http, or https when TLS support is present, with a host
// and no proxy in the way.
bool StreamSocketReply::canCarry(const QUrl& url, const QNetworkAccessManager& manager) {
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && !(scheme == QLatin1String("https") && QSslSocket::supportsSsl()))
        return false;
    if (url.host().isEmpty()) return false;
    // A request that would go through a proxy stays with Qt's reply, which speaks to proxies.
    QNetworkProxy proxy = manager.proxy();
    // DefaultProxy means the manager has no proxy set on itself, so the choice is looked up: first
    // its factory, then the system configuration if that is in use, then the application's proxy.
    // Only the first proxy of the list found counts, and an empty list means none.
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        const QNetworkProxyQuery query(url);
        QList<QNetworkProxy> found;
        if (QNetworkProxyFactory* factory = manager.proxyFactory())
            found = factory->queryProxy(query);
        else if (QNetworkProxyFactory::usesSystemConfiguration())
            found = QNetworkProxyFactory::systemProxyForQuery(query);
        else
            found = {QNetworkProxy::applicationProxy()};
        proxy = found.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : found.first();
    }
    // A DefaultProxy still left after the lookup names no actual proxy, so it passes like NoProxy.
    if (proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy) return false;
    return true;
}

// Starts a fresh connection, for the first address and for every redirect. All per-connection
// parse state is reset here; `_redirects` is not, so the redirect limit holds over the whole
// reply.
void StreamSocketReply::connectTo(const QUrl& target) {
    dropSocket();
    _in.clear();
    _stage = Stage::statusLine;
    _headers.clear();
    _headerBytes = 0;
    _written = 0;
    const bool tls = target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const quint16 port = quint16(target.port(tls ? 443 : 80));
    if (tls) {
        auto* socket = new QSslSocket(this);
        socket->setSslConfiguration(request().sslConfiguration());
        socket->setPeerVerifyName(target.host());
        // Waits for encrypted(), not connected(): the request must not be written before the
        // handshake is done.
        connect(socket, &QSslSocket::encrypted, this, [this] { sendRequest(); });
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            // The signal only reports the errors. fail() follows at once, so a handler cannot make
            // the connection go on.
            emit sslErrors(errors);
            fail(SslHandshakeFailedError,
                 errors.isEmpty() ? QStringLiteral("TLS handshake failed") : errors.first().errorString());
        });
        _socket = socket;
    } else {
        _socket = new QTcpSocket(this);
        connect(_socket, &QTcpSocket::connected, this, [this] { sendRequest(); });
    }
    connect(_socket, &QAbstractSocket::readyRead, this, [this] { onReadable(); });
    connect(_socket, &QAbstractSocket::disconnected, this, [this] { onClosed(); });
    connect(_socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { onSocketError(int(e)); });
    connect(_socket, &QAbstractSocket::bytesWritten, this, [this](qint64 n) {
        if (_payload.isEmpty() || isFinished()) return;
        // `_written` counts the request head as well as the payload, hence the cap below: with a
        // 200-byte head and a 1000-byte payload, 1200 bytes written are reported as 1000 of 1000.
        _written += n;
        emit uploadProgress(std::min<qint64>(_written, _payload.size()), _payload.size());
    });
    if (tls)
        static_cast<QSslSocket*>(_socket.data())->connectToHostEncrypted(target.host(), port);
    else
        _socket->connectToHost(target.host(), port);
}

// Runs when the socket is ready. Builds the whole head first, then writes it and the payload; the
// socket queues what it cannot send yet.
void StreamSocketReply::sendRequest() {
    if (!_socket || isFinished()) return;
    const QUrl u = url();
    QByteArray target = u.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (u.hasQuery()) target += '?' + u.query(QUrl::FullyEncoded).toLatin1();
    const bool tls = u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QByteArray host = QUrl::toAce(u.host());
    if (u.host().contains(':')) host = '[' + host + ']';
    // The port is named only when it differs from the scheme's default: https on 8443 adds
    // ":8443", https on 443 adds nothing.
    if (u.port() != -1 && u.port() != (tls ? 443 : 80)) host += ':' + QByteArray::number(u.port());

    QByteArray head = _verb + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    bool agent = false;
    bool encoding = false;
    const QNetworkRequest& req = request();
    for (const QByteArray& name : req.rawHeaderList()) {
        const QByteArray value = req.rawHeader(name);
        // The first three are written by this method itself, and a Transfer-Encoding would
        // contradict the plain payload sent with a Content-Length. A header that fails
        // isSafeHeader() is left out without an error.
        if (sameName(name, "Host") || sameName(name, "Content-Length") || sameName(name, "Connection") ||
            sameName(name, "Transfer-Encoding") || !isSafeHeader(name, value))
            continue;
        agent = agent || sameName(name, "User-Agent");
        encoding = encoding || sameName(name, "Accept-Encoding");
        head += name + ": " + value + "\r\n";
    }
    if (!agent) head += "User-Agent: Mozilla/5.0\r\n";  // what Qt's reply sends
    // The body is read as it comes; a compressed one would need a decoder in between.
    if (!encoding) head += "Accept-Encoding: identity\r\n";
    // These verbs state a length even with nothing to send, so an empty POST carries
    // "Content-Length: 0", while a GET without payload carries none.
    const bool withBody = !_payload.isEmpty() || _verb == "POST" || _verb == "PUT" || _verb == "PATCH";
    if (withBody) head += "Content-Length: " + QByteArray::number(_payload.size()) + "\r\n";
    // One connection serves one request. This also lets a body with no declared length end when
    // the server closes.
    head += "Connection: close\r\n\r\n";
    _socket->write(head);
    if (!_payload.isEmpty()) _socket->write(_payload);
}

void StreamSocketReply::onReadable() {
    if (!_socket || isFinished()) return;
    _in += _socket->readAll();
    if (!parse() || isFinished()) return;
}

// The close is the normal end of a body with Framing::close and an error in any other unfinished
// state.
void StreamSocketReply::onClosed() {
    if (isFinished()) return;
    // The last bytes can arrive together with the close, so they are read and parsed before
    // deciding whether the answer was complete.
    if (_socket && _socket->bytesAvailable() > 0) _in += _socket->readAll();
    // After a redirect the stage is done and parse() returns false, so the old connection closing
    // before follow() runs is not an error.
    if (!parse() || isFinished()) return;
    if (_stage == Stage::body && _framing == Framing::close) {
        complete();
        return;
    }
    fail(RemoteHostClosedError, _stage == Stage::statusLine && _status == 0 && _headers.isEmpty()
                                    ? QStringLiteral("Connection closed")
                                    : QStringLiteral("Connection closed before the answer was complete"));
}

void StreamSocketReply::onSocketError(int error) {
    if (isFinished()) return;
    const auto e = QAbstractSocket::SocketError(error);
    // A close by the server is reported as a socket error too, but it may be the proper end of the
    // body, so onClosed() decides.
    if (e == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    fail(networkErrorOf(e), _socket ? _socket->errorString() : QString());
}

// Reads what has arrived; false once the reply has ended.
bool StreamSocketReply::parse() {
    while (!isFinished()) {
        switch (_stage) {
            case Stage::statusLine: {
                QByteArray line;
                // takeLine() returns false both for a line still incomplete and for a failed
                // reply. Only the first lets the caller go on, hence isFinished().
                if (!takeLine(&line)) return !isFinished();
                if (line.isEmpty() && _status == 0) continue;  // stray line breaks before an answer
                const QList<QByteArray> parts = line.split(' ');
                bool ok = false;
                const int status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
                if (!line.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
                    fail(ProtocolFailure, QStringLiteral("Invalid HTTP status line"));
                    return false;
                }
                _status = status;
                // The rest after the two first parts and their spaces: for "HTTP/1.1 404 Not
                // Found" it is mid(8 + 3 + 2), "Not Found". Without a reason the position is past
                // the end and the result empty.
                _reason = line.mid(parts[0].size() + parts[1].size() + 2);
                _headers.clear();
                _stage = Stage::headers;
                break;
            }
            case Stage::headers: {
                QByteArray line;
                if (!takeLine(&line)) return !isFinished();
                if (!line.isEmpty()) {
                    const qsizetype colon = line.indexOf(':');
                    // Refuses both a line without a colon (-1) and one with an empty name (0).
                    if (colon <= 0) {
                        fail(ProtocolFailure, QStringLiteral("Invalid HTTP header"));
                        return false;
                    }
                    _headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                    break;
                }
                // An empty line ends the header block. False here means the reply has ended or is
                // waiting to follow a redirect.
                if (!headersDone()) return false;
                break;
            }
            case Stage::body:
            case Stage::trailers:
                return readBody();
            case Stage::done:
                return false;
        }
    }
    return false;
}

// Takes one line out of `_in`, without its "\n" or "\r\n". On false, `_in` is untouched and either
// more bytes are needed or the reply has failed.
bool StreamSocketReply::takeLine(QByteArray* line) {
    const qsizetype end = _in.indexOf('\n');
    if (end < 0) {
        // The unfinished line counts too, so a server that never sends a line feed cannot grow
        // `_in` without limit.
        if (_headerBytes + _in.size() > kMaxHeaderBytes)
            fail(ProtocolFailure, QStringLiteral("HTTP headers too large"));
        return false;
    }
    // The sum runs over the status line and all headers, including those of interim answers on the
    // same connection; connectTo() and the start of the trailers reset it.
    _headerBytes += end + 1;
    if (_headerBytes > kMaxHeaderBytes) {
        fail(ProtocolFailure, QStringLiteral("HTTP headers too large"));
        return false;
    }
    *line = _in.left(end);
    if (line->endsWith('\r')) line->chop(1);
    _in.remove(0, end + 1);
    return true;
}

// The header block is in: an interim answer is skipped, a redirect offered, the body framed.
bool StreamSocketReply::headersDone() {
    if (_status >= 100 && _status < 200) {
        // The real answer follows on the same connection. Its status line will clear the interim
        // headers.
        _stage = Stage::statusLine;
        _status = 0;
        return true;
    }
    QByteArray location;
    QByteArray transfer;
    QByteArray length;
    for (const auto& [n, v] : _headers) {
        if (sameName(n, "Location")) location = v;
        // Joined, so that "chunked" is found even when the codings are spread over several header
        // lines.
        if (sameName(n, "Transfer-Encoding")) transfer = transfer.isEmpty() ? v : transfer + ", " + v;
        if (sameName(n, "Content-Length")) length = v;
    }
    const bool redirect =
        (_status == 301 || _status == 302 || _status == 303 || _status == 307 || _status == 308) &&
        !location.isEmpty();
    if (redirect) {
        const QUrl target = url().resolved(QUrl::fromEncoded(location));
        if (++_redirects > kMaxRedirects) {
            fail(TooManyRedirectsError, QStringLiteral("Too many redirects"));
            return false;
        }
        if (!target.isValid() ||
            !(target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))) {
            fail(ProtocolUnknownError, QStringLiteral("Redirect to an unsupported address"));
            return false;
        }
        // Set before the signal, so a handler of redirected() can read which status caused it.
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, _status);
        // Permission has to be given during redirected(): a handler emits redirectAllowed() on
        // this reply, and the connection that listens for it is removed right after. With no
        // answer the redirect is refused.
        _redirectAllowed = false;
        const auto allowed =
            connect(this, &QNetworkReply::redirectAllowed, this, [this] { _redirectAllowed = true; });
        emit redirected(target);
        disconnect(allowed);
        if (isFinished()) return false;
        if (!_redirectAllowed) {
            fail(InsecureRedirectError, QStringLiteral("Redirect refused"));
            return false;
        }
        // As browsers do: a 303, and a 301 or 302 after a POST, fetch the new place with GET.
        if (_status == 303 || ((_status == 301 || _status == 302) && _verb == "POST")) {
            // Other redirects, such as a 307 after a POST, repeat the same verb and payload, which
            // is why the payload is kept after it was sent.
            _verb = "GET";
            _payload.clear();
        }
        _status = 0;
        _stage = Stage::done;  // nothing more is read from this connection
        // Deferred, so that parse() and the socket's signal have returned before connectTo() drops
        // that socket and clears `_in`.
        QTimer::singleShot(0, this, [this, target] { follow(target); });
        return false;
    }

    // Reached only for the final answer, so headers of redirects and interim answers do not show
    // up on the reply.
    for (const auto& [n, v] : _headers) {
        // Repeated headers are joined as Qt's reply joins them.
        const QByteArray before = rawHeader(n);
        // Cookies are kept apart by line feeds because a cookie's expiry date may itself contain a
        // comma.
        const char* sep = sameName(n, "Set-Cookie") ? "\n" : ", ";
        setRawHeader(n, hasRawHeader(n) ? before + sep + v : v);
    }
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, _status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(_reason));
    // Such an answer may still declare a Content-Length, as HEAD does for the body it leaves out;
    // waiting for those bytes would never end well.
    const bool bodyless = _verb == "HEAD" || _status == 204 || _status == 304;
    bool lengthOk = false;
    const qint64 declared = length.toLongLong(&lengthOk);
    if (bodyless) {
        _framing = Framing::none;
    } else if (transfer.toLower().contains("chunked")) {
        // Chunked wins over a Content-Length sent along with it, as HTTP requires.
        _framing = Framing::chunked;
        _chunkStep = ChunkStep::size;
    } else if (!length.isEmpty()) {
        if (!lengthOk || declared < 0) {
            fail(ProtocolFailure, QStringLiteral("Invalid Content-Length"));
            return false;
        }
        // A declared length of 0 needs no reading: the reply completes below without waiting for
        // further input.
        _framing = declared == 0 ? Framing::none : Framing::length;
        _remaining = declared;
        _total = declared;
    } else {
        _framing = Framing::close;
    }
    // Set before the signal, so that the state is consistent if a handler of metaDataChanged()
    // aborts the reply.
    _stage = Stage::body;
    emit metaDataChanged();
    if (isFinished()) return false;
    if (_framing == Framing::none) {
        complete();
        return false;
    }
    return true;
}

// Moves what has arrived from `_in` to `_body` without the framing, then signals it. For
// "5\\r\\nhello\\r\\n0\\r\\n\\r\\n" the steps are size 5, data "hello", dataEnd, size 0, and the
// empty trailer line that sets `ended`. True means more input is awaited.
bool StreamSocketReply::readBody() {
    const qint64 before = _body.size();
    bool ended = false;
    if (_framing == Framing::close) {
        _body += _in;
        _in.clear();
    } else if (_framing == Framing::length) {
        // Never takes more than is still owed; bytes after the declared length stay unread in
        // `_in`.
        const qint64 take = std::min<qint64>(_remaining, _in.size());
        _body += _in.left(take);
        _in.remove(0, take);
        _remaining -= take;
        ended = _remaining == 0;
    } else {
        while (!ended) {
            if (_stage == Stage::trailers) {
                QByteArray line;
                if (!takeLine(&line)) break;
                // Trailer fields are read and dropped; the empty line after them ends the body.
                if (line.isEmpty()) ended = true;
                continue;
            }
            if (_chunkStep == ChunkStep::size) {
                const qsizetype end = _in.indexOf('\n');
                if (end < 0) {
                    if (_in.size() > kMaxChunkLine) {
                        fail(ProtocolFailure, QStringLiteral("Invalid chunk size"));
                        return false;
                    }
                    break;
                }
                QByteArray line = _in.left(end).trimmed();
                _in.remove(0, end + 1);
                // A chunk extension is ignored: "1a;x=y" gives "1a", 26 bytes.
                if (const qsizetype semi = line.indexOf(';'); semi >= 0) line = line.left(semi).trimmed();
                bool ok = false;
                const qint64 size = line.toLongLong(&ok, 16);
                // Fifteen hex digits fit in a qint64 with room to spare.
                if (!ok || size < 0 || line.size() > 15) {
                    fail(ProtocolFailure, QStringLiteral("Invalid chunk size"));
                    return false;
                }
                if (size == 0) {
                    _stage = Stage::trailers;
                    // Gives the trailers a size allowance of their own, not what the headers left
                    // over.
                    _headerBytes = 0;
                    continue;
                }
                _remaining = size;
                _chunkStep = ChunkStep::data;
            } else if (_chunkStep == ChunkStep::data) {
                if (_in.isEmpty()) break;
                // A chunk is passed on in pieces: of 26 bytes with 10 arrived, 10 go to `_body`
                // now and 16 remain.
                const qint64 take = std::min<qint64>(_remaining, _in.size());
                _body += _in.left(take);
                _in.remove(0, take);
                _remaining -= take;
                if (_remaining == 0) _chunkStep = ChunkStep::dataEnd;
            } else {
                const qsizetype end = _in.indexOf('\n');
                if (end < 0) {
                    // The line break after a chunk is at most two bytes, so more than that without
                    // a line feed cannot be one.
                    if (_in.size() > 2) {
                        fail(ProtocolFailure, QStringLiteral("Invalid chunk end"));
                        return false;
                    }
                    break;
                }
                if (!_in.left(end).trimmed().isEmpty()) {
                    fail(ProtocolFailure, QStringLiteral("Invalid chunk end"));
                    return false;
                }
                _in.remove(0, end + 1);
                _chunkStep = ChunkStep::size;
            }
        }
    }
    // Worked out before the signals, since a handler may read and so shrink `_body`. `_received`
    // keeps the running total for the same reason.
    const qint64 added = _body.size() - before;
    if (added > 0) {
        _received += added;
        emit downloadProgress(_received, _total);
        if (isFinished()) return false;
        emit readyRead();
        if (isFinished()) return false;
    }
    // Only after readyRead(), so the last bytes are announced before finished().
    if (ended) {
        complete();
        return false;
    }
    return true;
}

void StreamSocketReply::follow(const QUrl& target) {
    // The reply may have been aborted while this call was waiting in the event loop.
    if (isFinished()) return;
    // Must come before connecting, because sendRequest() takes path, query and Host from url().
    setUrl(target);
    connectTo(target);
}

// The successful end. `_body` is left alone, so bytes not yet read remain available after
// finished().
void StreamSocketReply::complete() {
    if (isFinished()) return;
    _stage = Stage::done;
    dropSocket();
    setFinished(true);
    emit readChannelFinished();
    emit finished();
}

// The first ending wins: later calls return at once, so the closing signals are not repeated. The
// error is set before any signal, so handlers can read it.
void StreamSocketReply::fail(NetworkError code, const QString& text) {
    if (isFinished()) return;
    _stage = Stage::done;
    dropSocket();
    setError(code, text);
    setFinished(true);
    emit errorOccurred(code);
    emit readChannelFinished();
    emit finished();
}

void StreamSocketReply::dropSocket() {
    if (!_socket) return;
    QAbstractSocket* socket = _socket;
    // Cleared and disconnected before abort(), whose own signals would otherwise come back into
    // onClosed(). Deletion is deferred because this often runs inside one of the socket's signals.
    _socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void StreamSocketReply::abort() {
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

// On a running reply this first ends it with OperationCanceledError and its signals; on a finished
// one abort() does nothing and only the device is closed.
void StreamSocketReply::close() {
    abort();
    QNetworkReply::close();
}

qint64 StreamSocketReply::bytesAvailable() const {
    return _body.size() + QNetworkReply::bytesAvailable();
}

qint64 StreamSocketReply::readData(char* data, qint64 maxSize) {
    const qint64 n = std::min<qint64>(maxSize, _body.size());
    // With nothing buffered, 0 means more may come and -1 means the end. Bytes left in `_body` at
    // the finish are handed out before -1 is returned.
    if (n <= 0) return isFinished() ? -1 : 0;
    memcpy(data, _body.constData(), size_t(n));
    _body.remove(0, n);
    return n;
}

}  // namespace tovik::core
