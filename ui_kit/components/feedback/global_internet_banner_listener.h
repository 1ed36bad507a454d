#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"
#include "platform/async/timer_source.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class QVariantAnimation;

namespace tovik::core {
class InternetConnectionService;
}

namespace tovik::ui {

// Shows its child and, above it at the top of the window, the offline banner: it slides in when
// the connectivity service reports offline, turns into "Back Online" when the connection
// returns, and slides out 2.5 seconds later. While it shows, the child stands below it (it moves
// down and back with the slide). Without a registered service it never shows.
class GlobalInternetBannerListener : public QWidget {
    Q_OBJECT
  public:
    static constexpr QRgb kOnline = 0xFF10B981;
    static constexpr QRgb kOffline = 0xFFF59E0B;
    static constexpr std::chrono::milliseconds kHideDelay{2500};

    explicit GlobalInternetBannerListener(QWidget* child,
                                          std::shared_ptr<TimerSource> timers = systemTimerSource(),
                                          QWidget* parent = nullptr);
    ~GlobalInternetBannerListener() override;

    bool isOffline() const { return _offline; }
    bool isBackOnline() const { return _backOnline; }
    bool isRetrying() const { return _retrying; }
    // 0 hidden, 1 fully shown.
    double shownFraction() const;
    QWidget* banner() const { return _banner; }
    QWidget* child() const { return _child; }

    void handleStatusChange(bool online);
    // The Retry button; a failing probe resets the flag and travels on.
    QCoro::Task<void> handleRetry();

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    friend class InternetBanner;
    void layoutBanner();
    void play(bool forward);

    QWidget* _child = nullptr;
    QWidget* _banner = nullptr;
    QVariantAnimation* _controller = nullptr;
    bool _forward = true;
    double _t = 0;  // the controller's value: 0 hidden, 1 shown
    std::shared_ptr<core::InternetConnectionService> _service;
    StreamSubscription _status;
    std::shared_ptr<TimerSource> _timers;
    std::unique_ptr<TimerHandle> _hide;
    bool _offline = false;
    bool _backOnline = false;
    bool _retrying = false;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::ui
