#pragma once

#include <QUrl>

namespace tovik::core {

// Whether a link may go to the system's URL launcher: http and https with a host, and mailto.
// Any other scheme (file, javascript, a registered handler such as "myapp", ...) could run or open
// something on this computer, so it never leaves the application.
bool isExternalUrlAllowed(const QUrl& url);

// Hands an allowed link to the system launcher; a refused one is logged (its scheme only) and
// answers false.
bool openExternalUrl(const QUrl& url);

}  // namespace tovik::core
