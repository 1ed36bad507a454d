// Which of the embedded browser's cookies a filter or an address concerns. Domains compare in lower
// case without a leading dot; a filter or host that is a public suffix ("co.uk", "github.io")
// concerns no cookie, so one agent's filter never reaches every site under a suffix.
#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tovik::rovivod_ai::browser_cookies {

// True for a name of the public-suffix list (libpsl over Debian's list, else its built-in one).
bool isPublicSuffix(const QString& domain);
// Equal in lower case without a leading dot.
bool sameDomain(const QString& a, const QString& b);
// No filter matches all; else equal, a subdomain's cookie or a parent domain's cookie.
bool domainMatches(const QString& cookieDomain, const QString& filter);
// No addresses match all; else some address's host (read with "https://" when it has no scheme)
// equals the domain, lies under it, or is its parent.
bool matchesUrls(const QString& cookieDomain, const QStringList& urls);
// The native side's cookie records (maps of name, value, domain, path, secure, httpOnly and
// expires in milliseconds) as network cookies.
QList<QNetworkCookie> fromRecords(const QVariantList& records);

}  // namespace tovik::rovivod_ai::browser_cookies
