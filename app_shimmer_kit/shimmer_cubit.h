#pragma once

#include "app_shimmer_kit/shimmer_controller.h"
#include "platform/bloc/cubit.h"

#include <QPointer>
#include <memory>

namespace tovik::shimmer {

struct ShimmerState {
    bool isInitialized = false;
    int activeShimmerCount = 0;
    bool isAnimating = false;

    ShimmerState copyWith(std::optional<bool> initialized = {}, std::optional<int> count = {},
                          std::optional<bool> animating = {}) const {
        return {initialized.value_or(isInitialized), count.value_or(activeShimmerCount),
                animating.value_or(isAnimating)};
    }
    bool operator==(const ShimmerState&) const = default;
};

// Runs the shared sweep while at least one placeholder is shown and the application is in the
// foreground.
class ShimmerCubit : public Cubit<ShimmerState> {
  public:
    ShimmerCubit();
    ~ShimmerCubit() override;

    // Creates the controller once, owned by `tickerProvider`.
    void initializeController(QObject* tickerProvider);
    void registerShimmer();
    void unregisterShimmer();
    double slidePercent() const;
    ShimmerController* controller() const { return _controller; }

    enum class Lifecycle { resumed, inactive, hidden, paused, detached };
    void didChangeAppLifecycleState(Lifecycle state);

    QCoro::Task<void> close() override;

  private:
    void startTicker();
    void stopTicker(bool resetToStart = false);

    QPointer<ShimmerController> _controller;
    std::unique_ptr<QObject> _lifecycle;  // the application-state connection
};

}  // namespace tovik::shimmer
