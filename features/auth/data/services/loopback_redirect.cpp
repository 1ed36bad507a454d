/*
 * Receives a provider's redirect on a local TCP port and answers the browser itself. serve reads
 * each request: a redirect gets the finished page and goes to onRedirect, while that page's own
 * "/close" request is held open until finishTab. _finished and _waiting link the two sides, so the
 * page is released whichever comes first, its request or the end of the sign-in. Call listen
 * before redirectUri, and set onRedirect before the browser opens.
 */
#include "features/auth/data/services/loopback_redirect.h"

#include "features/auth/data/services/pkce.h"
#include "platform/channels/sign_in_tabs.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <utility>

namespace tovik::auth {
namespace {

// In bytes, 16384 for what one connection has sent; beyond that it is aborted.
constexpr qsizetype kMaxRequest = 16 * 1024;
constexpr qsizetype kMaxWaiting = 8;  // pages of this sign-in waiting to be told to close

QByteArray response(int status, const char* reason, const QByteArray& body,
                    const char* type = "text/html; charset=utf-8") {
    return QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(status) + ' ' + reason +
           QByteArrayLiteral("\r\nContent-Type: ") + type +
           QByteArrayLiteral(
               "\r\nCache-Control: no-store\r\n"
               "Connection: close\r\nContent-Length: ") +
           QByteArray::number(body.size()) + QByteArrayLiteral("\r\n\r\n") + body;
}

// disconnectFromHost lets the pending bytes go out before it closes the connection.
void answerClose(QTcpSocket* socket) {
    socket->write(response(200, "OK", QByteArrayLiteral("close"), "text/plain"));
    socket->disconnectFromHost();
}

}  // namespace

LoopbackRedirect::LoopbackRedirect(QObject* parent)
    : QObject(parent), _server(new QTcpServer(this)), _key(randomToken()) {
    // One signal can stand for several connections, hence the loop until none is pending.
    connect(_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = _server->nextPendingConnection()) serve(socket);
    });
}

LoopbackRedirect::~LoopbackRedirect() {
    if (_tab) SignInTabs::instance().remove(_tab);
    // The sign-in is over: a page still waiting goes now (a closed connection ends its wait too).
    finishTab();
}

// A second call replaces the first registration. The callback holds a QPointer, so it does nothing
// once this object is gone.
void LoopbackRedirect::registerTab(const QString& match) {
    if (_tab) SignInTabs::instance().remove(_tab);
    _tab = SignInTabs::instance().add(match, [self = QPointer<LoopbackRedirect>(this)] {
        if (self) self->finishTab();
    });
}

void LoopbackRedirect::finishTab() {
    // Set before the waiting sockets are answered, so a "/close" request that comes later is
    // answered at once.
    _finished = true;
    // The list is emptied before the loop starts, so each socket is answered once; pages that have
    // gone leave null pointers, which are skipped.
    for (const QPointer<QTcpSocket>& socket : std::exchange(_waiting, {}))
        if (socket) answerClose(socket);
}

// Port 0 lets the system choose a free port. A repeated call keeps the port already open, and with
// it the redirect URI.
bool LoopbackRedirect::listen() {
    return _server->isListening() || _server->listen(QHostAddress::LocalHost, 0);
}

QString LoopbackRedirect::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(_server->serverPort());
}

QByteArray LoopbackRedirect::finishedPage() const {
    // Without script the text stays. With it the page waits until the application has the
    // sign-in, then closes its tab; a browser that keeps a tab it did not open by script leaves
    // it standing, and the text comes back.
    return QByteArrayLiteral(
               "<!doctype html><html><head><meta charset=\"utf-8\"><title>Tovik</title></head>"
               "<body style=\"font-family:sans-serif;text-align:center;padding-top:20vh\">"
               "<h2>Signed in</h2><p id=\"note\">You can close this tab</p>"
               "<script>var note=document.getElementById('note');"
               "note.textContent='Returning to Tovik...';"
               "function done(){window.close();"
               "setTimeout(function(){note.textContent='You can close this tab';},300);}"
               "fetch('/close?key=") +
           _key.toLatin1() +
           QByteArrayLiteral("',{cache:'no-store'}).then(done,done);</script></body></html>");
}

void LoopbackRedirect::serve(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // A request may arrive in several pieces, so the bytes so far are kept on the socket until
        // the blank line that ends the headers.
        QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        if (head.size() > kMaxRequest) return socket->abort();
        socket->setProperty("head", head);
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0) return;
        // "GET /?code=abc HTTP/1.1" splits into three parts, and the middle one is resolved
        // against redirectUri(). Anything else leaves target invalid and ends in the 404 below.
        const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
        const bool get = line.size() == 3 && line[0] == "GET" && line[1].startsWith('/');
        const QUrl target = get ? QUrl(redirectUri()).resolved(QUrl(QString::fromLatin1(line[1]))) : QUrl();
        if (target.isValid() && target.path() == QLatin1String("/close") &&
            QUrlQuery(target).queryItemValue(QStringLiteral("key")) == _key) {
            if (_finished) return answerClose(socket);
            if (_waiting.size() >= kMaxWaiting) return socket->abort();
            // No answer is written yet: the open connection is what keeps the page waiting.
            _waiting << socket;
            return;
        }
        // A request without a query, or for another path such as "/favicon.ico", must not count as
        // the redirect.
        if (target.isValid() && target.path() == QLatin1String("/") && target.hasQuery()) {
            socket->write(response(200, "OK", finishedPage()));
            socket->disconnectFromHost();
            // Marked before the call, so a reloaded page cannot deliver twice. With no handler
            // set, the redirect is not used up.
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
