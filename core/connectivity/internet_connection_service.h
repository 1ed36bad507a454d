#pragma once
// The one connectivity watcher. The registration builds InternetConnectionServiceImpl and starts
// its init() without awaiting it, so the first probe runs while the application starts; until it
// ends, isConnected() says online.

#include "core/connectivity/connectivity_monitor.h"
#include "core/connectivity/connectivity_settings.h"
#include "core/connectivity/reachability_probe.h"
#include "platform/async/stream.h"
#include "platform/async/stream_controller.h"
#include "platform/async/timer_source.h"

#include <QCoroTask>
#include <memory>
#include <variant>

namespace tovik::core {

using Restored = std::monostate;

class InternetConnectionService {
  public:
    virtual ~InternetConnectionService() = default;
    virtual bool isConnected() const = 0;
    // The new flag on every change; broadcast, no replay of the current value.
    virtual Stream<bool> status() const = 0;
    // One event on every change from offline to online.
    virtual Stream<Restored> onInternetRestored() const = 0;
    // One probe; a call while one runs answers the current flag at once.
    virtual QCoro::Task<bool> checkConnection() = 0;
};

class InternetConnectionServiceImpl final
    : public InternetConnectionService,
      public std::enable_shared_from_this<InternetConnectionServiceImpl> {
  public:
    struct Options {
        std::shared_ptr<ConnectivityMonitor> monitor;  // default: the system's
        std::shared_ptr<ReachabilityProbe> probe;      // default: sockets and lookups
        std::shared_ptr<TimerSource> timers;           // default: the system's
        ConnectivitySettings settings = ConnectivitySettings::fromEnvironment();
    };
    static constexpr std::chrono::seconds kRecheckInterval{30};

    explicit InternetConnectionServiceImpl(Options options);
    InternetConnectionServiceImpl() : InternetConnectionServiceImpl(Options{}) {}

    bool isConnected() const override { return _online; }
    Stream<bool> status() const override { return _status.stream(); }
    Stream<Restored> onInternetRestored() const override { return _restored.stream(); }
    QCoro::Task<bool> checkConnection() override;

    // One probe, then the platform's events and the 30-second re-check.
    QCoro::Task<void> init();

  private:
    QCoro::Task<bool> probe();
    void update(bool online);

    std::shared_ptr<ConnectivityMonitor> _monitor;
    std::shared_ptr<ReachabilityProbe> _probe;
    std::shared_ptr<TimerSource> _timers;
    ConnectivitySettings _settings;
    bool _online = true;
    StreamController<bool> _status = StreamController<bool>::broadcast();
    StreamController<Restored> _restored = StreamController<Restored>::broadcast();
    std::unique_ptr<TimerHandle> _recheck;
    StreamSubscription _changes;
    bool _probing = false;
};

}  // namespace tovik::core
