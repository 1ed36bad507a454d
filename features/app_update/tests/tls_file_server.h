#pragma once
// A small https server on 127.0.0.1 for the update tests: each path answers with its bytes, or a
// status, or fewer bytes than it announces (the connection then closes), optionally slowly.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

namespace tovik::app_update::testing {

struct TlsRoute {
    QByteArray body;
    int status = 200;
    qint64 announced = -1;  // a Content-Length larger than the body: the stream is cut short
    int chunkDelayMs = 0;   // sent in 64 KiB pieces this far apart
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
            const qint64 length = r.announced >= 0 ? r.announced : r.body.size();
            s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: " + QByteArray::number(length) +
                     "\r\nConnection: close\r\n\r\n");
            send(s, r.body, 0, r.chunkDelayMs);
        });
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
