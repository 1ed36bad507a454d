/*
 * Keeps one online flag up to date and announces its changes. Platform events and a periodic timer
 * start probes; each probe's result goes through a single update step, which drops repeats. A lost
 * link skips the probe and sets the flag directly. The object must be owned by a shared_ptr, since
 * probes and init() take a reference to themselves.
 */
#include "core/connectivity/internet_connection_service.h"

#include <QDebug>

namespace tovik::core {

namespace {

bool noLink(const QList<ConnectivityLink>& links) {
    return links.isEmpty() || links.contains(ConnectivityLink::none);
}

// Runs a probe without awaiting it (timer ticks, connectivity events).
QCoro::Task<void> detached(std::shared_ptr<InternetConnectionServiceImpl> self) {
    // The coroutine holds its own shared_ptr, which keeps the service alive until the probe ends.
    co_await self->checkConnection();
}

}  // namespace

InternetConnectionServiceImpl::InternetConnectionServiceImpl(Options options)
    : _monitor(options.monitor ? std::move(options.monitor) : makeSystemConnectivityMonitor()),
      _probe(options.probe ? std::move(options.probe) : makeSocketReachabilityProbe()),
      _timers(options.timers ? std::move(options.timers) : systemTimerSource()),
      _settings(std::move(options.settings)) {}

QCoro::Task<bool> InternetConnectionServiceImpl::checkConnection() {
    // Timer, events and callers can overlap; whoever comes second gets the last known flag instead
    // of a second probe.
    if (_probing) co_return _online;
    _probing = true;
    auto self = shared_from_this();  // the probe may outlive the last outside reference
    bool online = false;
    try {
        online = co_await probe();
    } catch (...) {
        // A probe that throws counts as offline, and catching it here ensures that the busy flag
        // below is cleared.
        online = false;
    }
    self->_probing = false;
    self->update(online);
    co_return online;
}

QCoro::Task<bool> InternetConnectionServiceImpl::probe() {
    const QList<ConnectivityLink> links = co_await _monitor->checkConnectivity();
    if (noLink(links)) co_return false;
    // The checks run one after another and stop at the first success. The limits passed add up to
    // 2 + 2 + 3 + 2 = 9 seconds when all of them time out.
    if (co_await _probe->connect(_settings.firstResolver, _settings.port, std::chrono::seconds(2)))
        co_return true;
    if (co_await _probe->connect(_settings.secondResolver, _settings.port, std::chrono::seconds(2)))
        co_return true;
    std::optional<QStringList> answer;
    try {
        answer = co_await _probe->lookup(_settings.firstHost, std::chrono::seconds(3));
    } catch (...) {
        answer.reset();
    }
    // The second host is asked only when the first lookup threw; an empty answer is final and
    // reads as offline.
    if (!answer) {
        try {
            answer = co_await _probe->lookup(_settings.secondHost, std::chrono::seconds(2));
        } catch (...) {
            co_return false;
        }
    }
    co_return !answer->isEmpty() && !answer->first().isEmpty();
}

void InternetConnectionServiceImpl::update(bool online) {
    // The flag starts as online, so a successful first probe announces nothing, while a failed one
    // sends false.
    if (online == _online) return;
    _online = online;
    _status.add(online);
    if (online) _restored.add(Restored{});
    qDebug().noquote() << QStringLiteral("[InternetConnectionService] Internet status: ") +
                              (online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
}

QCoro::Task<void> InternetConnectionServiceImpl::init() {
    auto self = shared_from_this();
    co_await checkConnection();
    // The service stores both callbacks' handles itself; a strong reference in them would form a
    // cycle and it would never be freed.
    std::weak_ptr<InternetConnectionServiceImpl> weak = self;
    self->_changes.cancel();
    self->_changes =
        self->_monitor->onConnectivityChanged().listen([weak](const QList<ConnectivityLink>& links) {
            auto service = weak.lock();
            if (!service) return;
            // An event that reports a link proves no internet access, so only a probe may set the
            // flag to online.
            if (noLink(links))
                service->update(false);
            else
                detached(service);
        });
    self->_recheck = self->_timers->periodic(kRecheckInterval, [weak] {
        if (auto service = weak.lock()) detached(service);
    });
}

}  // namespace tovik::core
