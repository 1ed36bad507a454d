#pragma once

#include <QString>
#include <QtGlobal>

namespace tovik::rovivod_ai {

// A Wayland session: its compositor tells other programs neither the frontmost window nor the
// screen's pixels (XWayland shows them X11 windows only).
inline bool isWaylandSession() {
    return !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty() ||
           qEnvironmentVariable("XDG_SESSION_TYPE").compare(QStringLiteral("wayland"), Qt::CaseInsensitive) ==
               0;
}

}  // namespace tovik::rovivod_ai
