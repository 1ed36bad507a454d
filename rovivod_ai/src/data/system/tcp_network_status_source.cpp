/*
 * Probes the network by opening a TCP connection to the listed endpoints in turn, then asks the
 * system resolver for a name. Both helpers turn Qt signals into one awaited completion and race it
 * against a single-shot timer, so neither waits longer than its limit.
 */
#include "rovivod_ai/src/data/system/tcp_network_status_source.h"

#include "platform/async/completer.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

namespace tovik::rovivod_ai {
namespace {

QCoro::Task<bool> resolves(QString name, std::chrono::milliseconds timeout) {
    QObject context;
    // The result and the completer are shared with the callbacks, which hold their own references
    // to them.
    auto found = std::make_shared<std::optional<bool>>();
    auto done = std::make_shared<Completer<Nothing>>();
    const int id = QHostInfo::lookupHost(name, &context, [found, done](const QHostInfo& info) {
        *found = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
        done->complete(Nothing{});
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &context, [done] { done->complete(Nothing{}); });
    limit.start(timeout);
    co_await done->future();
    // No value means that the timer came first: the pending lookup is dropped and the name counts
    // as not resolved.
    if (!found->has_value()) QHostInfo::abortHostLookup(id);
    co_return found->value_or(false);
}

// Connected, refused or timed out: whichever comes first (a refusal must not wait for the time-out).
QCoro::Task<bool> connects(QString host, quint16 port, std::chrono::milliseconds timeout) {
    QTcpSocket socket;
    auto opened = std::make_shared<bool>(false);
    auto done = std::make_shared<Completer<Nothing>>();
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [opened, done] {
        *opened = true;
        done->complete(Nothing{});
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [done] { done->complete(Nothing{}); });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &socket, [done] { done->complete(Nothing{}); });
    // The limit runs before the connection starts, so it covers the whole attempt.
    limit.start(timeout);
    socket.connectToHost(host, port);
    co_await done->future();
    socket.abort();  // nothing is sent
    co_return *opened;
}

}  // namespace

QCoro::Task<NetworkStatusSnapshot> TcpNetworkStatusSource::read() {
    QElapsedTimer watch;
    watch.start();
    bool connected = false;
    // The first endpoint that opens ends the loop. With the default targets, two silent endpoints
    // take about 10 seconds before the answer is "not connected".
    for (const auto& [host, port] : _targets.endpoints) {
        auto attempt = connects(host, port, _targets.connectTimeout);
        if (co_await std::move(attempt)) {
            connected = true;
            break;
        }
    }
    if (!connected) co_return NetworkStatusSnapshot{};
    // Taken before the name lookup, so that does not count. If the first endpoint times out after
    // 5000 ms and the second opens in 20 ms, the latency is about 5020 ms.
    const qint64 latency = watch.elapsed();
    const QString name = _targets.resolveName;
    const std::chrono::milliseconds timeout = _targets.resolveTimeout;
    auto lookup = resolves(name, timeout);
    const bool dns = co_await std::move(lookup);
    co_return NetworkStatusSnapshot{true, latency, dns};
}

}  // namespace tovik::rovivod_ai
