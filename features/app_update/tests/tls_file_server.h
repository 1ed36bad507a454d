#pragma once
// A small https server on 127.0.0.1 for the update tests: each path answers with its bytes, or a
// status, or fewer bytes than it announces (the connection then closes), optionally slowly; a
// route may answer byte ranges, honestly or in one of the ways a server gets them wrong.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>

namespace tovik::app_update::testing {

// How a route answers "Range: bytes=A-B": not at all (the whole body, 200), with exactly those
// bytes (206), or wrongly for every range but the first: other bytes than asked, the asked bytes
// cut off halfway, or more bytes than asked.
enum class TlsRanges { ignored, honoured, otherBytes, cutOff, longer };

struct TlsRoute {
    QByteArray body;
    int status = 200;
    qint64 announced = -1;  // a Content-Length larger than the body: the stream is cut short
    int chunkDelayMs = 0;   // sent in 64 KiB pieces this far apart
    TlsRanges ranges = TlsRanges::ignored;
};

class TlsFileServer : public QObject {
  public:
    TlsFileServer(const QSslCertificate& cert, const QSslKey& key) {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(cert);
        c.setPrivateKey(key);
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        _server.setSslConfiguration(c);
        connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (auto* s = qobject_cast<QSslSocket*>(_server.nextPendingConnection())) serve(s);
        });
    }
    quint16 listen() { return _server.listen(QHostAddress::LocalHost, 0) ? _server.serverPort() : 0; }
    QString url(const QString& path) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
    }
    QHash<QByteArray, TlsRoute> routes;
    QList<QByteArray> requested;  // the request lines' paths, in order
    QList<QByteArray> headers;    // each request's header block

  private:
    void serve(QSslSocket* s) {
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QSslSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QByteArray head = buffer->left(end);
            buffer->clear();
            const QByteArray path = head.split(' ').value(1);
            requested << path;
            headers << head;
            const TlsRoute r = routes.value(path, TlsRoute{"missing", 404});
            qint64 first = 0, last = 0;
            if (r.ranges != TlsRanges::ignored && askedRange(head, &first, &last)) {
                const qint64 size = r.body.size();
                last = std::min(last, size - 1);
                qint64 from = first, length = last - first + 1, sent = length;
                if (first > 0 && r.ranges == TlsRanges::otherBytes) from = first + 1;
                if (first > 0 && r.ranges == TlsRanges::cutOff) sent = length / 2;
                if (first > 0 && r.ranges == TlsRanges::longer) length = sent = length + 100;
                s->write("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(from) + '-' +
                         QByteArray::number(from + last - first) + '/' + QByteArray::number(size) +
                         "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n");
                send(s, r.body.mid(from, sent), 0, r.chunkDelayMs);
                return;
            }
            const qint64 length = r.announced >= 0 ? r.announced : r.body.size();
            s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: " + QByteArray::number(length) +
                     "\r\nConnection: close\r\n\r\n");
            send(s, r.body, 0, r.chunkDelayMs);
        });
    }
    static bool askedRange(const QByteArray& head, qint64* first, qint64* last) {
        for (const QByteArray& line : head.split('\n')) {
            if (!line.toLower().startsWith("range: bytes=")) continue;
            const QList<QByteArray> ends = line.mid(13).trimmed().split('-');
            bool ok1 = false, ok2 = false;
            *first = ends.value(0).toLongLong(&ok1);
            *last = ends.value(1).toLongLong(&ok2);
            return ok1 && ok2 && *first <= *last;
        }
        return false;
    }
    void send(QSslSocket* s, QByteArray body, qsizetype from, int delay) {
        if (delay <= 0) {
            s->write(body.mid(from));
            s->disconnectFromHost();
            return;
        }
        s->write(body.mid(from, 65536));
        if (from + 65536 >= body.size()) {
            s->disconnectFromHost();
            return;
        }
        QPointer<QSslSocket> guard(s);
        QTimer::singleShot(delay, s, [this, guard, body, from, delay] {
            if (guard) send(guard, body, from + 65536, delay);
        });
    }
    QSslServer _server;
};

}  // namespace tovik::app_update::testing
