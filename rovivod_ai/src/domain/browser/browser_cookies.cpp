/*
 * Decides which cookies belong to a domain or to a set of addresses, and converts loosely typed
 * records to Qt cookies. The matching functions compare domains in the form bare gives them and
 * ask isPublicSuffix, so that a name such as "co.uk" does not stand for all the sites below it.
 * The suffix list is loaded on first use and then kept for the life of the process.
 */
#include "rovivod_ai/src/domain/browser/browser_cookies.h"

#include "platform/dynlib/lazy_library.h"

#include <QDateTime>
#include <QUrl>

#include <libpsl.h>

namespace tovik::rovivod_ai::browser_cookies {

namespace {

// The public suffix list's library (with libidn2 and libunistring) opens with the first cookie
// rule asked, not at start.
dynlib::LazyLibrary& libpsl() {
    static dynlib::LazyLibrary library("libpsl.so.5");
    return library;
}
#define PSL(fn) TOVIK_DYNLIB_FN(libpsl(), fn)

const psl_ctx_t* suffixes() {
    // Falls back to the list built into the library when no latest one can be had; the result may
    // still be null, which isPublicSuffix checks.
    static const psl_ctx_t* ctx = [] {
        const psl_ctx_t* latest = PSL(psl_latest)(nullptr);
        return latest ? latest : PSL(psl_builtin)();
    }();
    return ctx;
}

// Cookie domains may carry a leading dot: " .Example.com" and "example.com" both give
// "example.com".
QString bare(const QString& domain) {
    QString d = domain.trimmed().toLower();
    if (d.startsWith(u'.')) d.remove(0, 1);
    return d;
}

}  // namespace

bool isPublicSuffix(const QString& domain) {
    const QString d = bare(domain);
    if (d.isEmpty()) return false;
    const psl_ctx_t* ctx = suffixes();
    return ctx && PSL(psl_is_public_suffix)(ctx, QUrl::toAce(d).constData());
}

bool sameDomain(const QString& a, const QString& b) {
    return !bare(a).isEmpty() && bare(a) == bare(b);
}

bool domainMatches(const QString& cookieDomain, const QString& filter) {
    if (filter.trimmed().isEmpty()) return true;
    const QString c = bare(cookieDomain), f = bare(filter);
    // Otherwise the filter "com" would select the cookies of every site under it.
    if (isPublicSuffix(f)) return false;
    return c == f || c.endsWith(u'.' + f) || (f.endsWith(u'.' + c) && !isPublicSuffix(c));
}

bool matchesUrls(const QString& cookieDomain, const QStringList& urls) {
    if (urls.isEmpty()) return true;
    const QString d = bare(cookieDomain);
    for (const QString& raw : urls) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) continue;
        // Without a scheme QUrl would read "example.com" as a path and leave the host empty.
        const QUrl url(entry.contains(QLatin1String("://")) ? entry : QStringLiteral("https://") + entry);
        const QString host = url.host().toLower();
        // Unusable entries are passed over, so a list holding only such entries matches nothing,
        // whereas an empty list matches everything.
        if (!url.isValid() || host.isEmpty() || isPublicSuffix(host)) continue;
        if (host == d || host.endsWith(u'.' + d) || (d.endsWith(u'.' + host) && !isPublicSuffix(d)))
            return true;
    }
    return false;
}

QList<QNetworkCookie> fromRecords(const QVariantList& records) {
    QList<QNetworkCookie> out;
    for (const QVariant& v : records) {
        const QVariantMap m = v.toMap();
        const QString name = m.value("name").toString();
        if (name.isEmpty()) continue;
        QNetworkCookie c(name.toUtf8(), m.value("value").toString().toUtf8());
        c.setDomain(m.value("domain").toString());
        c.setPath(m.value("path").toString().isEmpty() ? QStringLiteral("/") : m.value("path").toString());
        c.setSecure(m.value("secure").toBool());
        c.setHttpOnly(m.value("httpOnly").toBool());
        // Milliseconds since the epoch, so 1000 is one second into 1970 UTC; without a value the
        // cookie stays a session cookie.
        if (const QVariant e = m.value("expires"); e.isValid() && !e.isNull())
            c.setExpirationDate(QDateTime::fromMSecsSinceEpoch(e.toLongLong(), Qt::UTC));
        out.append(c);
    }
    return out;
}

}  // namespace tovik::rovivod_ai::browser_cookies

#undef PSL
