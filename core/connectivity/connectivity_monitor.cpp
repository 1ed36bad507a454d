/*
 * Translates Qt's network information into the list of links that the connectivity service works
 * with. A direct question and a change event go through the same translation, so both describe a
 * given system state alike. The list built here always holds exactly one link.
 */
#include "core/connectivity/connectivity_monitor.h"

#include "platform/async/stream_controller.h"

#include <QNetworkInformation>
#include <QObject>

namespace tovik::core {

namespace {

// The order matters: a missing backend gives `other`, so a probe can still decide; disconnection
// comes before the medium, which says nothing useful without a link.
QList<ConnectivityLink> linksOf(const QNetworkInformation* info) {
    if (!info) return {ConnectivityLink::other};
    const auto reachability = info->reachability();
    // Only a definite disconnect counts as no link. Unknown, local and site reachability go on to
    // the medium.
    if (reachability == QNetworkInformation::Reachability::Disconnected) return {ConnectivityLink::none};
    if (!info->supports(QNetworkInformation::Feature::TransportMedium)) return {ConnectivityLink::other};
    switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return {ConnectivityLink::ethernet};
        case QNetworkInformation::TransportMedium::WiFi:
            return {ConnectivityLink::wifi};
        case QNetworkInformation::TransportMedium::Cellular:
            return {ConnectivityLink::mobile};
        case QNetworkInformation::TransportMedium::Bluetooth:
            return {ConnectivityLink::bluetooth};
        default:
            return {ConnectivityLink::other};
    }
}

class SystemConnectivityMonitor final : public ConnectivityMonitor {
  public:
    SystemConnectivityMonitor() {
        // Qt keeps one instance per process, so a backend that is already loaded is reused.
        if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
        _info = QNetworkInformation::instance();
        if (!_info) return;
        // Both signals share this handler, so one network change may send two equal lists.
        const auto changed = [this] { _changes.add(linksOf(_info)); };
        // The context object dies with the monitor and takes both connections with it; otherwise
        // the captured `this` would dangle while Qt's instance lives on.
        QObject::connect(_info, &QNetworkInformation::reachabilityChanged, &_context, changed);
        QObject::connect(_info, &QNetworkInformation::transportMediumChanged, &_context, changed);
    }

    QCoro::Task<QList<ConnectivityLink>> checkConnectivity() override { co_return linksOf(_info); }
    Stream<QList<ConnectivityLink>> onConnectivityChanged() override { return _changes.stream(); }

  private:
    QObject _context;
    QNetworkInformation* _info = nullptr;
    StreamController<QList<ConnectivityLink>> _changes =
        StreamController<QList<ConnectivityLink>>::broadcast();
};

}  // namespace

std::shared_ptr<ConnectivityMonitor> makeSystemConnectivityMonitor() {
    return std::make_shared<SystemConnectivityMonitor>();
}

}  // namespace tovik::core
