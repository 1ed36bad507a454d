#pragma once

namespace tovik::ui {

// One application-wide blocking progress overlay on the root navigator.
class TovikBusyOverlay {
  public:
    static void show();
    // Closes the overlay this class pushed, whatever is on top of it.
    static void dismiss();
    static bool isShown();
};

}  // namespace tovik::ui
