/*
 * Computes what the browser pane shows and how large, from plain values and without keeping state.
 * The provider addresses are all built on searchProviderOrigin(), which reads the environment on
 * each call; the size rules turn unusable panes into "none" instead of a zero size.
 */
#include "rovivod_ai/src/presentation/browser/browser_pane_rules.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace tovik::rovivod_ai::browser_pane {

// A port is dropped too, since only the host and the path are put together.
QString compactUrl(const QString& url) {
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty()) return url;
    const QString path = u.path();
    return path == QLatin1String("/") ? u.host() : u.host() + path;
}

QString searchProviderOrigin() {
    const QString set = qEnvironmentVariable("TOVIK_SEARCH_PROVIDER").trimmed();
    const QUrl u(set);
    // Anything but an http(s) base with a host falls back to the default. The trailing slash goes
    // because the callers append "/search" and the like: a prefix "/find/" becomes "/find".
    if (!set.isEmpty() && u.isValid() && !u.host().isEmpty() &&
        (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https")))
        return u.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash).toString();
    return QStringLiteral("https://www.google.com");
}

QString searchProviderHome() {
    return searchProviderOrigin() + QLatin1Char('/');
}

QString searchAddress(const QString& query) {
    QString q = QString::fromLatin1(QUrl::toPercentEncoding(query));
    // Done after the encoding, when a plus typed by the person is already "%2B": "a b+c" becomes
    // "a+b%2Bc".
    q.replace(QLatin1String("%20"), QLatin1String("+"));
    return searchProviderOrigin() + QStringLiteral("/search?q=") + q;
}

QString doodlesAddress() {
    return searchProviderOrigin() + QStringLiteral("/doodles");
}

QString footerAddress() {
    return searchProviderOrigin() + QStringLiteral("/intl/en/");
}

// A pane of 400 x 400 gives 184 x 136, one of 600 x 600 the caps 240 x 156. The inner max() keeps
// the upper bound from falling below 0, which std::clamp does not allow.
QSizeF thumbnailSize(QSizeF pane) {
    const double w = std::clamp(std::min(pane.width() * 0.46, 240.0), 0.0, std::max(pane.width() - 24, 0.0));
    const double h =
        std::clamp(std::min(pane.height() * 0.34, 156.0), 0.0, std::max(pane.height() - 16, 0.0));
    return {w, h};
}

std::optional<QSizeF> shownThumbnail(QSizeF pane) {
    if (!std::isfinite(pane.width()) || !std::isfinite(pane.height()) || pane.width() <= 0 ||
        pane.height() <= 0)
        return std::nullopt;
    const QSizeF t = thumbnailSize(pane);
    // A pane 100 wide would give 46 and so shows no thumbnail.
    if (t.width() < 48 || t.height() < 48) return std::nullopt;
    return t;
}

std::optional<QSizeF> surfaceMetrics(QSizeF viewport, std::optional<double> surfaceScale) {
    const double w = viewport.width(), h = viewport.height();
    // Written as a negation so that NaN is refused as well.
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    const double s0 = surfaceScale && *surfaceScale >= 1 ? *surfaceScale : 1.0;
    const double bx = w * s0 < 960 ? 960 / (w * s0) : 1.0;
    const double by = h * s0 < 700 ? 700 / (h * s0) : 1.0;
    // One factor for both sides keeps the aspect: 480 x 700 at scale 1 needs 2 for the width and 1
    // for the height, and becomes 960 x 1400.
    const double s = s0 * std::max(bx, by);
    return QSizeF(w * s, h * s);
}

double captureRatio(QSizeF boundary) {
    const double longest = std::max(boundary.width(), boundary.height());
    return longest <= 1280 ? 1.0 : 1280 / longest;
}

std::optional<QByteArray> decodeDataUrl(const QString& text, qsizetype maxChars) {
    if (text.isEmpty() || text.size() > maxChars || !text.startsWith(QLatin1String("data:image")))
        return std::nullopt;
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0 || comma == text.size() - 1) return std::nullopt;
    QByteArray payload;
    payload.reserve(text.size() - comma);
    for (qsizetype i = comma + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) continue;
        // Refused here because the cast to char below would cut a wider character down to some
        // other byte.
        if (c.unicode() > 0x7F) return std::nullopt;
        payload.append(char(c.unicode()));
    }
    // Without the abort option, damaged characters would be skipped and a broken image returned.
    auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

bool isBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

ViewportControl viewportControl(bool userControlsViewport, bool connectorVerification,
                                const std::optional<QString>& actionText, bool showChrome) {
    ViewportControl c;
    // During a connector verification an action text takes the page away from the person, and no
    // take-control button is offered then either.
    c.interactive = userControlsViewport || (connectorVerification && isBlank(actionText));
    c.showTakeControl = showChrome && !c.interactive && !connectorVerification;
    return c;
}

}  // namespace tovik::rovivod_ai::browser_pane
