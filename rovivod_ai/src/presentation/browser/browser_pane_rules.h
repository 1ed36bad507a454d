// The arithmetic and text rules of the browser pane, kept apart from its widgets: how an address
// is shown, the search provider's addresses, the thumbnail of the narrow pane, the surface the page
// is laid out at, the scale of a captured frame, the screenshot data URLs, and who controls the page.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tovik::rovivod_ai::browser_pane {

// Host and path of an address ("/" alone dropped; scheme, query and fragment left out); the text
// unchanged when it has no host.
QString compactUrl(const QString& url);

// The web-search provider: "https://www.google.com" unless TOVIK_SEARCH_PROVIDER names another
// http(s) base (an origin, or an origin and a path prefix).
QString searchProviderOrigin();
QString searchProviderHome();
QString searchAddress(const QString& query);  // "/search?q=" with spaces as "+"
QString doodlesAddress();
QString footerAddress();

// The narrow pane's thumbnail for a pane of `pane`; none below 48 x 48.
QSizeF thumbnailSize(QSizeF pane);
std::optional<QSizeF> shownThumbnail(QSizeF pane);

// The surface the page is laid out at: the viewport's aspect, at least 960 x 700 logical pixels;
// none for an empty viewport.
std::optional<QSizeF> surfaceMetrics(QSizeF viewport, std::optional<double> surfaceScale);

// Capture scale: 1 up to 1280 on the longest side, else 1280 / longest side.
double captureRatio(QSizeF boundary);

// The bytes of a "data:image...;base64," screenshot; none for anything else or a damaged text.
// Texts over `maxChars` are refused unread.
std::optional<QByteArray> decodeDataUrl(const QString& text, qsizetype maxChars = 24 * 1024 * 1024);

struct ViewportControl {
    bool interactive = false;
    bool showTakeControl = false;
    bool operator==(const ViewportControl&) const = default;
};
ViewportControl viewportControl(bool userControlsViewport, bool connectorVerification,
                                const std::optional<QString>& actionText, bool showChrome);
bool isBlank(const std::optional<QString>& text);

}  // namespace tovik::rovivod_ai::browser_pane
