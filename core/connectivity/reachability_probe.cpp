/*
 * Tests reachability with a TCP connection or a name lookup, each raced against a timer. Success,
 * failure and time-out all resolve the same Deferred, and the coroutine cleans up once it wakes. A
 * failed connection returns false, whereas a failed lookup throws.
 */
#include "core/connectivity/reachability_probe.h"

#include "core/network/deferred.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace tovik::core {

namespace {

class SocketReachabilityProbe final : public ReachabilityProbe {
  public:
    QCoro::Task<bool> connect(QString address, quint16 port, std::chrono::milliseconds timeout) override {
        QHostAddress host;
        if (!host.setAddress(address)) co_return false;  // addresses only: no lookup hides in here
        auto* socket = new QTcpSocket;
        Deferred<bool> done;
        // The socket is also the context of the handlers and the timer, so deleting it drops
        // whichever of them has not fired.
        QObject::connect(socket, &QTcpSocket::connected, socket, [done] { done.resolve(true); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [done] { done.resolve(false); });
        QTimer::singleShot(timeout, socket, [done] { done.resolve(false); });
        socket->connectToHost(host, port);
        const bool connected = co_await done;
        // Abort closes at once, even while still connecting. Deletion waits for the event loop,
        // because the coroutine may be resuming from one of the socket's own signals.
        socket->abort();
        socket->deleteLater();
        co_return connected;
    }

    QCoro::Task<QStringList> lookup(QString host, std::chrono::milliseconds timeout) override {
        Deferred<QHostInfo> done;
        auto* context = new QObject;
        const int id =
            QHostInfo::lookupHost(host, context, [done](const QHostInfo& info) { done.resolve(info); });
        QTimer::singleShot(timeout, context, [done] {
            QHostInfo timedOut;
            // A fresh QHostInfo reports NoError, so without this a time-out would pass for an
            // empty but successful answer.
            timedOut.setError(QHostInfo::UnknownError);
            timedOut.setErrorString(QStringLiteral("time-out"));
            done.resolve(timedOut);
        });
        const QHostInfo info = co_await done;
        // After a time-out the lookup is still pending and is dropped here; after an answer there
        // is nothing left to abort.
        QHostInfo::abortHostLookup(id);
        context->deleteLater();
        if (info.error() != QHostInfo::NoError && info.error() != QHostInfo::HostNotFound)
            throw LookupFailed(info.errorString().toStdString());
        if (info.error() == QHostInfo::HostNotFound) throw LookupFailed("host not found");
        QStringList addresses;
        // A lookup that succeeds without addresses returns an empty list and does not throw.
        for (const QHostAddress& a : info.addresses()) addresses.append(a.toString());
        co_return addresses;
    }
};

}  // namespace

std::shared_ptr<ReachabilityProbe> makeSocketReachabilityProbe() {
    return std::make_shared<SocketReachabilityProbe>();
}

}  // namespace tovik::core
