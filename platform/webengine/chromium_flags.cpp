#include "platform/webengine/chromium_flags.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace tovik::webengine {

void prepareChromiumFlags() {
    static bool done = false;
    if (done) return;
    done = true;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    auto add = [&flags](const char* flag) {
        if (!flags.contains(flag)) flags += QByteArray(flags.isEmpty() ? "" : " ") + flag;
    };
    if (::geteuid() == 0) {
        add("--no-sandbox");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") add("--disable-gpu");
    // No web view of the application sends WebRTC over UDP (STUN packets would go to any address a
    // page names, past every request filter, and tell it the local addresses). Chromium has no
    // setting of a profile for this, so it holds for the whole process.
    add("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace tovik::webengine
