/*
 * Fetches one block of the update at a time over an HTTPS connection of its own, driven by socket
 * readiness once the host's name is looked up. fetch() builds the range request, connectTo() opens
 * a non-blocking socket, and step() moves on through connect, handshake and request each time a
 * notifier fires. read() then takes the head and decrypts the body into pieces, which landed()
 * counts and push() hands to the writer. A fetch that ends, well or badly, does so in finish(),
 * which closes the socket and reports once. The TLS context is kept between blocks; the socket and
 * its TLS state last for one.
 */
#include "features/app_update/data/update_ranged_connection.h"

#include "features/app_update/data/update_fetch.h"
#include "platform/dynlib/shared_libraries.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QList>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <utility>

namespace tovik::app_update::fetch {
namespace {

// Opened with the first ranged download, as libcrypto is (Qt's TLS backend loads the same one).
dynlib::LazyLibrary& libssl() {
    static dynlib::LazyLibrary library("libssl.so.3");
    return library;
}
#define TOVIK_SSL(fn) TOVIK_DYNLIB_FN(libssl(), fn)

// The oldest error OpenSSL queued on this thread, or `fallback`.
QString tlsError(const QString& fallback) {
    // Taken before the queue is cleared, or the reason would be lost. The rest is cleared so that
    // a later call does not report this failure's leftovers as its own.
    const unsigned long code = TOVIK_CRYPTO(ERR_get_error)();
    TOVIK_CRYPTO(ERR_clear_error)();
    if (code == 0) return fallback;
    char text[256];
    TOVIK_CRYPTO(ERR_error_string_n)(code, text, sizeof text);
    return QStringLiteral("TLS: ") + QString::fromLatin1(text);
}

}  // namespace

// The writer and the delivered count are held by reference and must outlive this object. The
// configuration may be null: then the system's certificates alone are trusted.
RangedConnection::RangedConnection(const QUrl& url, const std::shared_ptr<QSslConfiguration>& ssl,
                                   qint64 total, PieceSink& writer, std::atomic<qint64>& delivered)
    : _url(url), _ssl(ssl), _total(total), _writer(writer), _delivered(delivered) {}

RangedConnection::~RangedConnection() {
    // drop() ends one block's connection and leaves the context for the next block, so the context
    // is freed here.
    drop();
    if (_context) TOVIK_SSL(SSL_CTX_free)(_context);
}

// Trusts what QSslSocket trusts here: the system's certificates and those of the configuration;
// TLS 1.2 at least, as Qt's secure protocols.
bool RangedConnection::makeContext() {
    _context = TOVIK_SSL(SSL_CTX_new)(TOVIK_SSL(TLS_client_method)());
    if (!_context) return false;
    TOVIK_SSL(SSL_CTX_ctrl)(_context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    // A server that closes without a close_notify: the length tells whether the block is whole.
    TOVIK_SSL(SSL_CTX_set_options)(_context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // Several records a read from the socket, not a read for each record's head and another for
    // its body.
    TOVIK_SSL(SSL_CTX_ctrl)(_context, SSL_CTRL_SET_READ_AHEAD, 1, nullptr);
    TOVIK_SSL(SSL_CTX_set_default_read_buffer_len)(_context, 64 * 1024);
    // A chain that does not verify now fails the handshake. The name the certificate must carry is
    // set for each connection in step(); without that, a valid certificate for another host would
    // pass.
    TOVIK_SSL(SSL_CTX_set_verify)(_context, SSL_VERIFY_PEER, nullptr);
    // A system without default paths is no failure, as the configuration's certificates may do.
    // The queue is cleared so that tlsError() does not blame this later.
    if (TOVIK_SSL(SSL_CTX_set_default_verify_paths)(_context) != 1) TOVIK_CRYPTO(ERR_clear_error)();
    X509_STORE* store = TOVIK_SSL(SSL_CTX_get_cert_store)(_context);
    if (_ssl) {
        for (const QSslCertificate& certificate : _ssl->caCertificates()) {
            const QByteArray der = certificate.toDer();
            // d2i_X509 moves the pointer it is given past what it read, so it gets one of its own
            // and not the array's.
            const auto* at = reinterpret_cast<const unsigned char*>(der.constData());
            if (X509* x = TOVIK_CRYPTO(d2i_X509)(nullptr, &at, long(der.size()))) {
                TOVIK_CRYPTO(X509_STORE_add_cert)(store, x);  // a duplicate is refused, and harmless
                // The store holds its own reference to a certificate it took, so ours is released
                // either way.
                TOVIK_CRYPTO(X509_free)(x);
            }
        }
        TOVIK_CRYPTO(ERR_clear_error)();
    }
    return true;
}

void RangedConnection::fetch(Block* block) {
    // OpenSSL writes to the socket with write(): a server gone away must give EPIPE here, not end
    // the process (the signal is this thread's, blocked on it alone).
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    drop();
    _block = block;
    _head.clear();
    _inBody = false;
    _active = true;
    _sent = _got = _fill = _at = 0;
    // The range names its last byte, not the one after it: a block at 1048576 of 1048576 bytes
    // asks for 1048576-2097151.
    const qint64 last = block->start + block->size - 1;
    QByteArray target = _url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty()) target = "/";
    _request = "GET " + target +
               " HTTP/1.1\r\nHost: " + _url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1() +
               "\r\nAccept: */*\r\nRange: bytes=" + QByteArray::number(block->start) + '-' +
               QByteArray::number(last) + "\r\nConnection: close\r\n\r\n";
    // Checked before the first call into libssl, since makeContext() already needs its functions.
    if (!libssl().available()) return void(finish(End::failed, libssl().error()));
    // Made with the first block and reused by the later ones, so the certificates are loaded once
    // for each connection object.
    if (!_context && !makeContext())
        return void(finish(End::failed, tlsError(QStringLiteral("TLS is not available."))));

    _addresses = {QHostAddress(_url.host())};
    if (_addresses.first().isNull()) {
        // On this connection's own thread: waiting for the name holds up nothing else.
        _addresses = QHostInfo::fromName(_url.host()).addresses();
        if (_addresses.isEmpty())
            return void(finish(End::failed, QStringLiteral("Host %1 not found").arg(_url.host())));
    }
    connectTo(0);
}

// Each of the host's addresses in turn, as QTcpSocket tries them.
void RangedConnection::connectTo(qsizetype index) {
    // A failure here moves on to the next address, and only the last one's error ends the fetch.
    // The next connectTo() drops the socket this one left open.
    const auto failed = [this, index](int error) {
        if (index + 1 < _addresses.size()) return connectTo(index + 1);
        finish(End::failed, QString::fromLocal8Bit(std::strerror(error)));
    };
    drop();
    _tried = index;
    const QHostAddress& address = _addresses[index];
    sockaddr_storage where{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&where);
        in6->sin6_family = AF_INET6;
        // 443 is used when the URL names no port.
        in6->sin6_port = htons(quint16(_url.port(443)));
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        in6->sin6_scope_id = address.scopeId().toUInt();
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&where);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(quint16(_url.port(443)));
        // toIPv4Address() gives the host's byte order and needs the swap; the IPv6 bytes above are
        // in network order already.
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *in4;
    }
    _fd = ::socket(where.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_fd < 0) return failed(errno);
    // EINPROGRESS is the usual answer of a non-blocking connect. The outcome is read in step()
    // once the socket turns writable, which is why only the write notifier is switched on below.
    if (::connect(_fd, reinterpret_cast<const sockaddr*>(&where), length) != 0 && errno != EINPROGRESS)
        return failed(errno);
    _readable = new QSocketNotifier(qintptr(_fd), QSocketNotifier::Read, this);
    _writable = new QSocketNotifier(qintptr(_fd), QSocketNotifier::Write, this);
    connect(_readable, &QSocketNotifier::activated, this, [this] { step(); });
    connect(_writable, &QSocketNotifier::activated, this, [this] { step(); });
    _stage = Stage::connecting;
    wait(false, true);
}

void RangedConnection::resume() {
    // Reads at once and does not wait for the notifier: with read-ahead, OpenSSL may already hold
    // records that the socket will not signal again.
    if (_active && _inBody) read();
}

void RangedConnection::drop() {
    // Possibly from inside a notifier's own signal: off now, gone later.
    for (QSocketNotifier* notifier : {std::exchange(_readable, nullptr), std::exchange(_writable, nullptr)}) {
        if (!notifier) continue;
        // Off before the descriptor is closed below, because its number may be given to another
        // socket straight away.
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    // SSL_set_fd does not hand over the descriptor, so freeing the TLS state leaves the socket
    // open and it is closed separately.
    if (_tls) TOVIK_SSL(SSL_free)(std::exchange(_tls, nullptr));
    if (_fd >= 0) ::close(std::exchange(_fd, -1));
}

void RangedConnection::wait(bool readable, bool writable) {
    // The notifiers are null after drop(), and the call then does nothing. Write readiness stays
    // off unless asked for: an idle connected socket is nearly always writable and would wake the
    // event loop again and again.
    if (_readable) _readable->setEnabled(readable);
    if (_writable) _writable->setEnabled(writable);
}

// What an SSL call that did not go through asks for: the socket to be readable or writable
// again, or the end of the connection.
void RangedConnection::failedCall(int result) {
    // Must directly follow the failed call, as it reads the thread's error queue and the result
    // together. For the same reason the queue is cleared before each read, write and handshake
    // call.
    const int error = TOVIK_SSL(SSL_get_error)(_tls, result);
    if (error == SSL_ERROR_WANT_READ) return wait(true, false);
    if (error == SSL_ERROR_WANT_WRITE) return wait(false, true);
    if (error == SSL_ERROR_ZERO_RETURN) return closed(QString());
    // Asked ahead of the general error, so that a refused certificate is told with its own reason.
    if (_stage == Stage::handshake && TOVIK_SSL(SSL_get_verify_result)(_tls) != X509_V_OK) {
        const long why = TOVIK_SSL(SSL_get_verify_result)(_tls);
        TOVIK_CRYPTO(ERR_clear_error)();
        return closed(QStringLiteral("The update server's certificate is not trusted: ") +
                      QString::fromLatin1(TOVIK_CRYPTO(X509_verify_cert_error_string)(why)));
    }
    const QString fallback = error == SSL_ERROR_SYSCALL && errno != 0
                                 ? QString::fromLocal8Bit(std::strerror(errno))
                                 : QStringLiteral("The connection to the update server failed.");
    closed(tlsError(fallback));
}

void RangedConnection::step() {
    // A notifier's signal may still arrive after finish(); it must not touch a connection that is
    // gone.
    if (!_active) return;
    if (_stage == Stage::connecting) {
        int error = 0;
        socklen_t size = sizeof error;
        // Writable means only that the connect is over; SO_ERROR tells whether it succeeded. From
        // here on a failure ends the fetch, and no other address is tried.
        if (::getsockopt(_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error != 0) {
            if (_tried + 1 < _addresses.size()) return connectTo(_tried + 1);
            return void(finish(End::failed, QString::fromLocal8Bit(std::strerror(error))));
        }
        _tls = TOVIK_SSL(SSL_new)(_context);
        if (!_tls || TOVIK_SSL(SSL_set_fd)(_tls, _fd) != 1)
            return void(finish(End::failed, tlsError(QStringLiteral("TLS is not available."))));
        const QByteArray host = _url.host().toUtf8();
        // Server name indication carries host names only, so an address literal is not sent and is
        // matched against the certificate's addresses instead.
        if (QHostAddress(_url.host()).isNull()) {
            TOVIK_SSL(SSL_ctrl)
            (_tls, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
             const_cast<char*>(host.constData()));
            TOVIK_SSL(SSL_set1_host)(_tls, host.constData());
        } else {
            TOVIK_CRYPTO(X509_VERIFY_PARAM_set1_ip_asc)(TOVIK_SSL(SSL_get0_param)(_tls), host.constData());
        }
        _stage = Stage::handshake;
    }
    if (_stage == Stage::handshake) {
        TOVIK_CRYPTO(ERR_clear_error)();
        const int result = TOVIK_SSL(SSL_connect)(_tls);
        if (result != 1) return failedCall(result);
        _stage = Stage::request;
    }
    if (_stage == Stage::request) {
        // After a want-read or want-write, the next step() repeats the write with the same bytes,
        // as OpenSSL requires: _sent moves only on success.
        while (_sent < _request.size()) {
            TOVIK_CRYPTO(ERR_clear_error)();
            const int n =
                TOVIK_SSL(SSL_write)(_tls, _request.constData() + _sent, int(_request.size() - _sent));
            if (n <= 0) return failedCall(n);
            _sent += n;
        }
        _stage = Stage::head;
    }
    read();
}

void RangedConnection::read() {
    // Runs until OpenSSL asks to wait, the writer is full or the fetch ends. Stopping earlier
    // could leave decrypted bytes that no notifier announces.
    if (!_active || !_tls) return;
    while (!_inBody) {
        char chunk[16 * 1024];
        TOVIK_CRYPTO(ERR_clear_error)();
        const int n = TOVIK_SSL(SSL_read)(_tls, chunk,
                                          int(std::min<qint64>(sizeof chunk, kHeadCap + 4 - _head.size())));
        if (n <= 0) return failedCall(n);
        _head.append(chunk, n);
        const qsizetype end = _head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (_head.size() >= kHeadCap) finish(End::unusable, {});
            if (!_active) return;
            continue;
        }
        // The read that completed the head may have brought the start of the body. It is copied
        // out before the head is cut, and written only once the head is accepted.
        const QByteArray rest = _head.mid(end + 4);
        _head.truncate(end);
        if (!headUsable()) return;
        _inBody = true;
        _stage = Stage::body;
        if (!take(rest.constData(), rest.size())) return;
    }
    while (_active) {
        // With both notifiers off the bytes stay in the kernel, and TCP's flow control slows the
        // server until the writer catches up.
        if (!_writer.roomLeft()) return wait(false, false);  // until resume()
        if (_gathered.isEmpty()) _gathered = _writer.take();
        // Stops at the piece's end or the block's, whichever is nearer: with 10000 bytes of the
        // block left and an empty piece, 10000 are asked for and not 65536.
        const qint64 want = std::min(kPiece - _fill, _block->size - _got);
        TOVIK_CRYPTO(ERR_clear_error)();
        const int n = TOVIK_SSL(SSL_read)(_tls, _gathered.data() + _fill, int(want));
        if (n <= 0) return failedCall(n);
        if (!landed(n)) return;
    }
}

// Bytes of the body that came with the head.
bool RangedConnection::take(const char* data, qint64 size) {
    // These bytes come from one read of at most 16 KiB, so they fit in one piece and the writer's
    // room is not asked for.
    while (size > 0) {
        if (_gathered.isEmpty()) _gathered = _writer.take();
        const qint64 n = std::min({size, kPiece - _fill, _block->size - _got});
        if (n <= 0) return finish(End::failed, longerText());
        std::memcpy(_gathered.data() + _fill, data, size_t(n));
        data += n;
        size -= n;
        if (!landed(n)) return false;
    }
    return true;
}

bool RangedConnection::landed(qint64 n) {
    // The old value gives this call its own stretch of the count, even when other connections add
    // to it. From 1040000, adding 16384 passes 1048576, so the quotient goes from 0 to 1 and
    // progress is told.
    const qint64 before = _delivered.fetch_add(n, std::memory_order_relaxed);
    if (before / kProgressStep != (before + n) / kProgressStep && progressed) progressed();
    _got += n;
    _fill += n;
    // A block of 150000 bytes goes out as 65536, 65536 and 18928 bytes, at offsets 0, 65536 and
    // 131072.
    if (_fill == kPiece || _got == _block->size) push();
    if (_got < _block->size) return true;
    // The whole block: anything after it that has come is more than was asked.
    char extra = 0;
    TOVIK_CRYPTO(ERR_clear_error)();
    if (TOVIK_SSL(SSL_read)(_tls, &extra, 1) > 0) return finish(End::failed, longerText());
    TOVIK_CRYPTO(ERR_clear_error)();
    return finish(End::done, {});
}

void RangedConnection::push() {
    // A buffer taken but still empty stays in _gathered for the next bytes.
    if (_fill == 0) return;
    QByteArray bytes = std::exchange(_gathered, QByteArray());
    bytes.truncate(_fill);
    _writer.push(_block, _at, std::move(bytes));
    _at += _fill;
    _fill = 0;
}

bool RangedConnection::headUsable() {
    const QList<QByteArray> lines = _head.split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    // Another protocol's answer gives code 0, which is refused below like a wrong status.
    const int code = status.value(0).startsWith("HTTP/1.") ? status.value(1).toInt() : 0;
    QByteArray range, framing;
    std::optional<qint64> length;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-range") range = value;
        if (name == "transfer-encoding") framing = value;
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            // A length that is no number or is negative becomes -1 and makes the answer unusable;
            // a missing one stays unset and is accepted, as the range already fixes the size.
            length = ok && n >= 0 ? n : -1;
        }
    }
    const qint64 last = _block->start + _block->size - 1;
    // The body is copied as it comes, with no chunks decoded, so any transfer encoding rules the
    // answer out.
    if (code != 206 || !framing.isEmpty() || length == -1 ||
        !contentRangeIs(range, _block->start, last, _total)) {
        _status = code;
        return finish(End::unusable, {});
    }
    if (length && *length > _block->size) return finish(End::failed, longerText());
    if (length && *length < _block->size) return finish(End::failed, shortText());
    if (usable) usable();
    return true;
}

void RangedConnection::closed(const QString& error) {
    if (!_active) return;
    if (!error.isEmpty()) return void(finish(End::failed, error));
    // landed() finishes as soon as the last byte is in, so a close seen within the body means the
    // block is short.
    finish(_inBody ? End::failed : End::unusable, _inBody ? shortText() : QString());
}

bool RangedConnection::finish(End how, const QString& why) {
    if (!_active) return false;
    // Cleared first, so that whatever runs during the clean-up finds the fetch over and cannot end
    // it twice.
    _active = false;
    // The part of a piece received before a failure still goes to the writer, at its right offset.
    push();
    drop();
    if (ended) ended(how, why);
    // The result is false in each case, so that take(), landed() and headUsable() can end the
    // fetch and tell their caller to stop in one return.
    return false;
}

}  // namespace tovik::app_update::fetch
