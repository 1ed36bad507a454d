#pragma once

#include "platform/bloc/bloc_observer.h"

namespace tovik::core {

// The observer every state holder reports to: each error becomes the debug line
// "BLOC ERROR in <TypeName>: <error>" under "BlocObserver"; all else is ignored.
class AppBlocObserver final : public LoggingBlocObserver {};

void installAppBlocObserver();

}  // namespace tovik::core
