#include "features/auth/data/services/loopback_redirect.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace tovik::auth {
namespace {

constexpr qsizetype kMaxRequest = 16 * 1024;

QByteArray response(int status, const char* reason, const QByteArray& body) {
    return QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(status) + ' ' + reason +
           QByteArrayLiteral(
               "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
               "Connection: close\r\nContent-Length: ") +
           QByteArray::number(body.size()) + QByteArrayLiteral("\r\n\r\n") + body;
}

}  // namespace

LoopbackRedirect::LoopbackRedirect(QObject* parent) : QObject(parent), _server(new QTcpServer(this)) {
    connect(_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = _server->nextPendingConnection()) serve(socket);
    });
}

LoopbackRedirect::~LoopbackRedirect() = default;

bool LoopbackRedirect::listen() {
    return _server->isListening() || _server->listen(QHostAddress::LocalHost, 0);
}

QString LoopbackRedirect::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(_server->serverPort());
}

QByteArray LoopbackRedirect::finishedPage() {
    // Without script, or where the browser keeps a tab it did not open by script, the text stays.
    return QByteArrayLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Tovik</title></head>"
        "<body style=\"font-family:sans-serif;text-align:center;padding-top:20vh\">"
        "<h2>Signed in</h2><p id=\"note\">You can close this tab</p>"
        "<script>window.close();</script></body></html>");
}

void LoopbackRedirect::serve(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        if (head.size() > kMaxRequest) return socket->abort();
        socket->setProperty("head", head);
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
        const bool get = line.size() == 3 && line[0] == "GET" && line[1].startsWith('/');
        const QUrl target = get ? QUrl(redirectUri()).resolved(QUrl(QString::fromLatin1(line[1]))) : QUrl();
        if (target.isValid() && target.path() == QLatin1String("/") && target.hasQuery()) {
            socket->write(response(200, "OK", finishedPage()));
            socket->disconnectFromHost();
            if (!_delivered && onRedirect) {
                _delivered = true;
                onRedirect(target);
            }
            return;
        }
        socket->write(response(404, "Not Found", QByteArrayLiteral("Not found")));
        socket->disconnectFromHost();
    });
}

}  // namespace tovik::auth
