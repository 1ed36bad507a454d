/*
 * Puts a new AppBlocObserver in place through setBlocObserver on each call.
 */
#include "core/di/app_bloc_observer.h"

namespace tovik::core {

void installAppBlocObserver() {
    setBlocObserver(std::make_shared<AppBlocObserver>());
}

}  // namespace tovik::core
