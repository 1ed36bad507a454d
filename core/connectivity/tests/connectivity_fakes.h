#pragma once
// Scripted stand-ins for the platform's link events and the probe's network work.
#include "core/connectivity/connectivity_monitor.h"
#include "core/connectivity/reachability_probe.h"
#include "core/network/deferred.h"
#include "platform/async/stream_controller.h"

#include <QStringList>
#include <optional>

namespace tovik::core::testing {

class FakeConnectivityMonitor final : public ConnectivityMonitor {
  public:
    QList<ConnectivityLink> links{ConnectivityLink::wifi};
    QCoro::Task<QList<ConnectivityLink>> checkConnectivity() override {
        co_return QList<ConnectivityLink>(links);
    }  // a copy: QCoro moves what co_return names
    Stream<QList<ConnectivityLink>> onConnectivityChanged() override { return changes.stream(); }
    StreamController<QList<ConnectivityLink>> changes =
        StreamController<QList<ConnectivityLink>>::broadcast();
};

// Each resolver address or host name answers as scripted; everything is recorded.
class FakeReachabilityProbe final : public ReachabilityProbe {
  public:
    struct Lookup {
        std::optional<QStringList> addresses;  // none: the lookup fails
        bool hang = false;                     // never answers (the caller's time-out decides)
    };
    QStringList reachable;               // addresses whose port accepts
    QHash<QString, Lookup> lookups;      // hosts not listed fail
    QStringList calls;                   // "connect a:p 2000", "lookup h 3000"
    std::optional<Deferred<bool>> gate;  // when set, connects wait for it

    QCoro::Task<bool> connect(QString address, quint16 port, std::chrono::milliseconds timeout) override {
        calls.append(QStringLiteral("connect %1:%2 %3").arg(address).arg(port).arg(timeout.count()));
        if (gate) co_await *gate;
        co_return reachable.contains(address);
    }
    QCoro::Task<QStringList> lookup(QString host, std::chrono::milliseconds timeout) override {
        calls.append(QStringLiteral("lookup %1 %2").arg(host).arg(timeout.count()));
        const Lookup l = lookups.value(host);
        if (l.hang) throw LookupFailed("time-out");  // what the real probe reports at its time-out
        if (!l.addresses) throw LookupFailed("not found");
        co_return QStringList(*l.addresses);
    }
};

}  // namespace tovik::core::testing
