#pragma once
// Opens an authorisation page in the system browser and waits for the provider's redirect to come
// back as a deep link of the given scheme, or to a listener on the loopback interface. The user can give the
// wait up (`cancelBrowserWaits`), which ends it as a cancelled request.
#include "features/auth/public/browser_wait.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace tovik {
class BinaryMessenger;
}

namespace tovik::auth {

class LoopbackRedirect;

struct BrowserLaunchSettings {
    // Opens a URL in the external browser; answers whether it could.
    std::function<bool(const QUrl&)> openUrl;
    std::chrono::milliseconds timeout{300'000};
    BinaryMessenger* messenger = nullptr;  // none: the default messenger

    // The process-wide settings (QDesktopServices, 300 s, the default messenger); tests change them.
    static BrowserLaunchSettings& current();
};

// Throws ServerFailure "Error while authenticating" when the browser cannot be opened,
// ServerFailure "Something went wrong. Please try again." after the time-out, and
// RequestCancelledFailure "Request was cancelled" when the user gives the wait up.
QCoro::Task<QUrl> launchAndWaitForScheme(QUrl uri, QString scheme);
// The same, for a redirect to `redirect` (listening) on the loopback interface.
QCoro::Task<QUrl> launchAndWaitForLoopback(QUrl uri, LoopbackRedirect& redirect);

}  // namespace tovik::auth
