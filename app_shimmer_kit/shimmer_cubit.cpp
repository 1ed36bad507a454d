/*
 * Counts the shown placeholders and turns that count into start and stop calls on one
 * ShimmerController. The first registration starts the sweep, the last unregistration rewinds it,
 * and application-state changes pause or resume it in between. Placeholders may register before
 * initializeController(), which then starts the sweep itself. The controller belongs to the ticker
 * provider but is also deleted here, so it is held through a QPointer that turns null whichever
 * side deletes it first.
 */
#include "app_shimmer_kit/shimmer_cubit.h"

#include <QGuiApplication>

#include <algorithm>

namespace tovik::shimmer {

ShimmerCubit::ShimmerCubit() : Cubit(ShimmerState{}), _lifecycle(std::make_unique<QObject>()) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, _lifecycle.get(),
                         [this](Qt::ApplicationState s) {
                             switch (s) {
                                 case Qt::ApplicationActive:
                                     didChangeAppLifecycleState(Lifecycle::resumed);
                                     break;
                                 case Qt::ApplicationInactive:
                                     didChangeAppLifecycleState(Lifecycle::inactive);
                                     break;
                                 case Qt::ApplicationHidden:
                                     didChangeAppLifecycleState(Lifecycle::hidden);
                                     break;
                                 case Qt::ApplicationSuspended:
                                     didChangeAppLifecycleState(Lifecycle::paused);
                                     break;
                             }
                         });
    }
}

ShimmerCubit::~ShimmerCubit() {
    // Dropped first, because the connection's lambda captures this and no state change may reach a
    // half-destroyed cubit. The controller pointer is already null if its owner or close() deleted
    // it, and deleting null does nothing.
    _lifecycle.reset();
    delete _controller.data();
}

void ShimmerCubit::initializeController(QObject* tickerProvider) {
    if (_controller) return;
    _controller = new ShimmerController(tickerProvider);
    _controller->setValue(ShimmerController::kStart);
    emitState(state().copyWith(true));
    if (state().activeShimmerCount > 0) startTicker();
}

void ShimmerCubit::registerShimmer() {
    if (isClosed()) return;
    const int before = state().activeShimmerCount;
    // An empty optional keeps its field, so only the count changes. It is emitted before the sweep
    // starts: once initialized, listeners see {true, 1, false} and then {true, 1, true}.
    emitState(state().copyWith({}, before + 1));
    if (before == 0) startTicker();
}

void ShimmerCubit::unregisterShimmer() {
    if (isClosed()) return;
    const int before = state().activeShimmerCount;
    // Keeps a surplus call from taking the count to -1.
    if (before == 0) return;
    emitState(state().copyWith({}, before - 1));
    if (before == 1) stopTicker(true);
}

double ShimmerCubit::slidePercent() const {
    return _controller ? _controller->value() : ShimmerController::kStart;
}

void ShimmerCubit::startTicker() {
    if (!_controller || _controller->isTicking()) return;
    _controller->start();
    if (!state().isAnimating) emitState(state().copyWith({}, {}, true));
}

void ShimmerCubit::stopTicker(bool resetToStart) {
    if (!_controller) return;
    _controller->stop();
    // setValue() also takes the animation out of its paused state, so the next start() begins a
    // new pass at -0.5 instead of resuming mid-sweep.
    if (resetToStart) _controller->setValue(ShimmerController::kStart);
    if (state().isAnimating && !isClosed()) emitState(state().copyWith({}, {}, false));
}

void ShimmerCubit::didChangeAppLifecycleState(Lifecycle s) {
    if (!_controller) return;
    switch (s) {
        case Lifecycle::paused:
        case Lifecycle::inactive:
        case Lifecycle::hidden:
            stopTicker();
            break;
        case Lifecycle::resumed:
            if (state().activeShimmerCount > 0) startTicker();
            break;
        case Lifecycle::detached:
            break;
    }
}

QCoro::Task<void> ShimmerCubit::close() {
    _lifecycle.reset();
    if (_controller) {
        _controller->stop();
        delete _controller.data();
    }
    co_await Cubit::close();
}

}  // namespace tovik::shimmer
