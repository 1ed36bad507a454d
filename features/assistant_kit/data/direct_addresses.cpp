/*
 * Sorts addresses for direct fetching: a strict parse with a host comes first, https then passes
 * at once, and isThisMachine is consulted only for plain http.
 */
#include "features/assistant_kit/data/direct_addresses.h"

#include <QHostAddress>
#include <QUrl>

namespace tovik::assistant_kit {

bool isThisMachine(const QString& host) {
    const QHostAddress a(host);
    return host == QLatin1String("localhost") || (!a.isNull() && a.isLoopback());
}

bool directFetchAllowed(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && isThisMachine(url.host());
}

}  // namespace tovik::assistant_kit
