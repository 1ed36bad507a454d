/*
 * Decides by an allow-list whether a link has one of the few accepted forms: length and characters
 * first, then a strict parse, then scheme, host and path. The query's content is not examined, so
 * that is left to whoever receives the link.
 */
#include "host/deep_link_filter.h"

#include <QUrl>

namespace tovik::host {
namespace {

bool isGoogleRedirectScheme(const QString& scheme) {
    static const QString prefix = QStringLiteral("com.googleusercontent.apps.");
    // Between 1 and 128 characters must follow the prefix.
    if (!scheme.startsWith(prefix) || scheme.size() == prefix.size() || scheme.size() > prefix.size() + 128)
        return false;
    for (qsizetype i = prefix.size(); i < scheme.size(); ++i) {
        const char16_t c = scheme[i].unicode();
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

}  // namespace

bool acceptDeepLink(const QString& link) {
    if (link.isEmpty() || link.size() > kMaxDeepLinkLength) return false;
    for (QChar c : link)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;  // a link arrives percent-encoded
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.hasFragment() || !url.userInfo().isEmpty() || url.port() != -1) return false;
    const QString scheme = url.scheme();
    const QString path = url.path(QUrl::FullyEncoded);
    if (scheme == QLatin1String("myapp")) {
        const QString host = url.host();
        return (host == QLatin1String("auth") || host == QLatin1String("merge")) &&
               (path.isEmpty() || path == QLatin1String("/"));
    }
    // "com.googleusercontent.apps.abc:/?code=1" has no host and the path "/"; with "://x" the x
    // would be a host.
    if (isGoogleRedirectScheme(scheme)) return url.host().isEmpty() && path == QLatin1String("/");
    return false;
}

}  // namespace tovik::host
