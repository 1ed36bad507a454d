#pragma once

#include <functional>

namespace tovik {

// Runs `task` soon on the calling thread's event loop, after the current call stack has unwound.
// Tasks run in the order they were scheduled, all of them in one pass of the event loop (a task
// scheduled by a running task runs in the same pass). Streams and state holders deliver through
// this queue, so that a listener is never entered from inside the add() or emit() that fed it.
// The thread needs a running Qt event loop (or one being spun, as tests do).
void scheduleMicrotask(std::function<void()> task);

}  // namespace tovik
