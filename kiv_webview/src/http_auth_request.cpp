/*
 * Builds a challenge from the native map, decides whether a navigation has made it obsolete, and
 * names its target for the user. Doubtful input leads to the cautious result: a bad port becomes
 * 0, and an unreadable address leaves the challenge standing.
 */
#include "kiv_webview/src/http_auth_request.h"

#include "kiv_webview/src/channel_values.h"

#include <QUrl>

namespace tovik::kiv_webview {

std::optional<HttpAuthRequest> HttpAuthRequest::fromMap(const QVariantMap& map) {
    const auto id = channelInt(map, QStringLiteral("challengeId"));
    if (!id) return std::nullopt;
    HttpAuthRequest r;
    r.challengeId = *id;
    r.browserId = lenientInt(map, QStringLiteral("browserId"), -1);
    const auto proxy = map.value(QStringLiteral("isProxy"));
    // Only a real boolean counts; the text "true" would leave this a site challenge.
    r.isProxy = proxy.typeId() == QMetaType::Bool && proxy.toBool();
    r.host = lenientString(map, QStringLiteral("host"));
    const auto port = lenientInt(map, QStringLiteral("port"), 0);
    // The range check comes before the narrowing to int; 70000 becomes 0, which targetLabel leaves
    // out.
    r.port = (port < 0 || port > 65535) ? 0 : int(port);
    r.realm = lenientString(map, QStringLiteral("realm"));
    r.scheme = lenientString(map, QStringLiteral("scheme"));
    r.origin = lenientString(map, QStringLiteral("origin"));
    return r;
}

namespace {
QString navigationHost(const QString& url) {
    QString text = url.trimmed();
    if (text.isEmpty()) return {};
    // Without a scheme QUrl would read "example.com/a" as a path and find no host.
    if (!text.contains(QLatin1String("://"))) text.prepend(QLatin1String("https://"));
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid()) return {};
    return parsed.host().toLower();
}
}  // namespace

bool HttpAuthRequest::isSupersededBy(const QString& url) const {
    if (isProxy) return false;
    const QString own = host.trimmed().toLower();
    if (own.isEmpty()) return false;
    const QString next = navigationHost(url);
    if (next.isEmpty()) return false;
    return own != next;
}

QString HttpAuthRequest::targetLabel() const {
    QString name = !host.isEmpty() ? host : origin;
    if (name.isEmpty()) name = isProxy ? QStringLiteral("The proxy") : QStringLiteral("This site");
    // Port 8080 gives "example.com:8080"; 80 and 443 are dropped whatever the scheme.
    if (port < 1 || port == 80 || port == 443) return name;
    return name + QLatin1Char(':') + QString::number(port);
}

}  // namespace tovik::kiv_webview
