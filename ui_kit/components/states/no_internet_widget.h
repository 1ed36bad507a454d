#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QCoroTask>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace tovik::ui {

class TovikText;
class TovikAppButton;
class TovikSpinner;

// The offline state: an amber badge, an optional "Offline" pill, title, message and a retry
// button. It also retries by itself when the connectivity service reports the internet back.
// At most one retry runs at a time, whether the button or a reconnection started it.
class NoInternetWidget : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        bool compact = false;
        QString title = QStringLiteral("Internet not found");
        QString message;
        std::function<QCoro::Task<void>()> retry;
        QString retryLabel = QStringLiteral("Retry");
        bool offlineBadge = false;
        std::optional<QMargins> inset;
        double maxWidth = 440;
    };
    explicit NoInternetWidget(Options options, QWidget* parent = nullptr);
    ~NoInternetWidget() override;

    bool isRetrying() const { return _retrying; }
    TovikAppButton* retryButton() const { return _button; }
    // The retry; a failing retry action leaves the view idle and its error travels on.
    QCoro::Task<void> handleRetry();

  protected:
    bool event(QEvent* e) override;

  private:
    void rebuildButton();
    void restyle();
    Options _options;
    bool _retrying = false;
    TovikText* _title = nullptr;
    TovikText* _message = nullptr;
    QWidget* _buttonHolder = nullptr;
    TovikAppButton* _button = nullptr;
    TovikSpinner* _spinner = nullptr;
    StreamSubscription _restored;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::ui
