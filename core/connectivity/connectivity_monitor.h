#pragma once

#include "platform/async/stream.h"

#include <QCoroTask>
#include <QList>
#include <memory>

namespace tovik::core {

// The kinds of network link the operating system reports as up; `none` means no link at all.
enum class ConnectivityLink { wifi, ethernet, mobile, bluetooth, other, none };

// The operating system's connectivity events.
class ConnectivityMonitor {
  public:
    virtual ~ConnectivityMonitor() = default;
    // The links up now.
    virtual QCoro::Task<QList<ConnectivityLink>> checkConnectivity() = 0;
    // The links up after every change; broadcast, no replay.
    virtual Stream<QList<ConnectivityLink>> onConnectivityChanged() = 0;
};

// Over QNetworkInformation. Where no backend loads (no NetworkManager, a container), the
// links read as `other` and the probe alone decides.
std::shared_ptr<ConnectivityMonitor> makeSystemConnectivityMonitor();

}  // namespace tovik::core
