/*
 * Decides by scheme whether a link may leave the application; openExternalUrl runs
 * isExternalUrlAllowed itself, so its callers need no check of their own.
 */
#include "core/services/external_url.h"

#include <QDebug>
#include <QDesktopServices>

namespace tovik::core {

bool isExternalUrlAllowed(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    // The address of a mailto link is the URL's path, so a bare "mailto:" fails.
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

bool openExternalUrl(const QUrl& url) {
    if (!isExternalUrlAllowed(url)) {
        qWarning().noquote()
            << QStringLiteral("Refused to open a link with the scheme \"%1\"").arg(url.scheme());
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace tovik::core
