#pragma once

#include <functional>

namespace tovik::core {

// Callbacks for the end of the next frame: the next time a shown top-level window has been
// painted, each callback registered before it runs once, from the event loop, after that paint
// is on screen. Registering asks the shown windows for a frame, so one comes even when nothing
// else changes; before any window is shown, the callbacks wait for the first one.
class PostFrame {
  public:
    static void add(std::function<void()> callback);
    static int pendingForTests();
};

}  // namespace tovik::core
