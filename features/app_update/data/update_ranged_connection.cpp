#include "features/app_update/data/update_ranged_connection.h"

#include "features/app_update/data/update_fetch.h"

#include <QList>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace tovik::app_update::fetch {

RangedConnection::RangedConnection(const QUrl& url, const std::shared_ptr<QSslConfiguration>& ssl,
                                   qint64 total, PieceSink& writer, std::atomic<qint64>& delivered)
    : _url(url), _ssl(ssl), _total(total), _writer(writer), _delivered(delivered) {}

void RangedConnection::fetch(Block* block) {
    drop();
    _block = block;
    _head.clear();
    _inBody = false;
    _active = true;
    _got = _fill = _at = 0;
    auto* socket = new QSslSocket(this);
    _socket = socket;
    if (_ssl) socket->setSslConfiguration(*_ssl);
    socket->setReadBufferSize(kReadBuffer);
    connect(socket, &QSslSocket::encrypted, this, [this] { ask(); });
    connect(socket, &QSslSocket::readyRead, this, [this] { read(false); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { closed(QString()); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        closed(e == QAbstractSocket::RemoteHostClosedError ? QString() : _socket->errorString());
    });
    socket->connectToHostEncrypted(_url.host(), quint16(_url.port(443)));
}
void RangedConnection::resume() {
    if (_active && _inBody) read(false);
}

void RangedConnection::drop() {
    if (!_socket) return;
    QSslSocket* socket = std::exchange(_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void RangedConnection::ask() {
    const qint64 last = _block->start + _block->size - 1;
    QByteArray target = _url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty()) target = "/";
    _socket->write("GET " + target + " HTTP/1.1\r\nHost: " +
                   _url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1() +
                   "\r\nAccept: */*\r\nRange: bytes=" + QByteArray::number(_block->start) + '-' +
                   QByteArray::number(last) + "\r\nConnection: close\r\n\r\n");
}

void RangedConnection::read(bool all) {
    if (!_active || !_socket) return;
    if (!_inBody) {
        _head += _socket->read(kHeadCap + 4 - _head.size());
        const qsizetype end = _head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (_head.size() >= kHeadCap) finish(End::unusable, {});
            return;
        }
        const QByteArray rest = _head.mid(end + 4);
        _head.truncate(end);
        if (!headUsable()) return;
        _inBody = true;
        if (!take(rest.constData(), rest.size())) return;
    }
    while (_active && _socket->bytesAvailable() > 0 && (all || _writer.roomLeft())) {
        if (_gathered.isEmpty()) _gathered = _writer.take();
        const qint64 want = std::min(kPiece - _fill, _block->size - _got);
        const qint64 n = _socket->read(_gathered.data() + _fill, want);
        if (n <= 0) break;
        if (!landed(n)) return;
    }
}

// Bytes of the body that came with the head.
bool RangedConnection::take(const char* data, qint64 size) {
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
    const qint64 before = _delivered.fetch_add(n, std::memory_order_relaxed);
    if (before / kProgressStep != (before + n) / kProgressStep && progressed) progressed();
    _got += n;
    _fill += n;
    if (_fill == kPiece || _got == _block->size) push();
    if (_got < _block->size) return true;
    // The whole block: anything after it is more than was asked.
    if (_socket && _socket->bytesAvailable() > 0) return finish(End::failed, longerText());
    return finish(End::done, {});
}

void RangedConnection::push() {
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
            length = ok && n >= 0 ? n : -1;
        }
    }
    const qint64 last = _block->start + _block->size - 1;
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
    // What arrived before the end is still to be read, room or not.
    if (_inBody || error.isEmpty()) read(true);
    if (!_active) return;
    if (!error.isEmpty()) return void(finish(End::failed, error));
    finish(_inBody ? End::failed : End::unusable, _inBody ? shortText() : QString());
}

bool RangedConnection::finish(End how, const QString& why) {
    if (!_active) return false;
    _active = false;
    push();
    drop();
    if (ended) ended(how, why);
    return false;
}

}  // namespace tovik::app_update::fetch
