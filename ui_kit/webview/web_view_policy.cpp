/*
 * Decides from the text and scheme of an address alone, keeping no state between calls. An address
 * to load passes through cleanUrl() and then isLoadable(), which rejects input without a web
 * scheme. Navigations go through decide(), and forLauncher() reduces what a launched mail link
 * carries.
 */
#include "ui_kit/webview/web_view_policy.h"

#include "platform/text/trim.h"

#include <QUrlQuery>

namespace tovik::ui {

QString WebViewPolicy::cleanUrl(const QString& url) {
    const QString t = text::trim(url);
    if (t.isEmpty()) return t;
    if (t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return t;
    return QStringLiteral("https://") + t;
}

bool WebViewPolicy::isLoadable(const QString& cleanUrl) {
    if (cleanUrl.isEmpty()) return false;
    const QUrl url(cleanUrl, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

NavigationDecision WebViewPolicy::decide(const QUrl& url) {
    if (url.isEmpty()) return NavigationDecision::allow;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return NavigationDecision::allow;
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"))
        return NavigationDecision::cancelAndLaunch;
    if (scheme == QLatin1String("about") || scheme == QLatin1String("blob")) return NavigationDecision::allow;
    // Refusal is the default, so a scheme must be listed above to get through.
    return NavigationDecision::cancel;
}

QUrl WebViewPolicy::forLauncher(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) return url;
    QUrl clean;
    clean.setScheme(QStringLiteral("mailto"));
    clean.setPath(url.path());
    const QUrlQuery query(url);
    QUrlQuery kept;
    // Values stay encoded while copied: "body=a%26b" remains one field, where a decoded "&" would
    // split it and could start a new one.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded)) {
        const QString k = key.toLower();
        if (k == QLatin1String("to") || k == QLatin1String("subject") || k == QLatin1String("body") ||
            k == QLatin1String("cc") || k == QLatin1String("bcc"))
            kept.addQueryItem(k, value);
    }
    if (!kept.isEmpty()) clean.setQuery(kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return clean;
}

}  // namespace tovik::ui
