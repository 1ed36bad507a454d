#pragma once

#include "rovivod_ai/src/domain/tools/system/system_snapshots.h"

namespace tovik::rovivod_ai {

// The frontmost window of an X11 session, as the window manager publishes it on the root window
// (_NET_ACTIVE_WINDOW), with the window's _NET_WM_NAME (else WM_NAME), WM_CLASS, _NET_WM_PID and
// application id (_GTK_APPLICATION_ID, else _KDE_NET_WM_DESKTOP_FILE). A Wayland session tells no
// program which window is in front, except through XWayland for X11 programs; without a display,
// or when the window manager does not say, the answer is none with that reason. The X round trips
// run off the calling thread.
class XcbActiveWindowSource final : public ActiveWindowSource {
  public:
    QCoro::Task<ActiveWindowAnswer> read() override;
    // The blocking reading itself, from the environment of this process.
    static ActiveWindowAnswer readNow();
};

}  // namespace tovik::rovivod_ai
