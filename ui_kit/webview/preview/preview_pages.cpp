/*
 * Keeps generated HTML pages in one in-memory table, keyed by a random id that doubles as the host
 * of the page's URL. A PublishedPreviewPage handle inserts its entry on construction, edits it in
 * place and removes it on destruction, so an entry needs a live handle. The preview_pages
 * functions look entries up by that host to find the bytes to serve and to decide what a page may
 * load. The table has no lock, so handles and lookups belong on one thread. The text helpers at
 * the end touch no shared state.
 */
#include "ui_kit/webview/preview/preview_pages.h"

#include "ui_kit/webview/preview/preview_scheme.h"

#include <QHash>
#include <QRandomGenerator>

namespace tovik::ui {

namespace {

// The bytes are encoded when the page is stored, so serving a request needs no conversion. The
// options stay beside them because requestAllowed() reads them again for requests to remote
// origins.
struct StoredPreviewPage {
    QByteArray bytes;
    PreviewPageOptions options;
};

QHash<QString, StoredPreviewPage>& previewPageStore() {
    static QHash<QString, StoredPreviewPage> store;
    return store;
}

// The three leading bytes are the UTF-8 byte order mark; they are part of what is stored, so both
// publishing and replace() must go through here.
QByteArray previewPageBytes(const QString& html) {
    return QByteArray("\xEF\xBB\xBF") + html.toUtf8();
}

// Each word becomes exactly eight lower-case hex digits, zero-padded (31 gives "0000001f"), so an
// id has 32 characters. Lower case matters: the lookups lower-case the host before they search,
// and an id stored with capitals would not be found.
QString newPreviewPageId() {
    // 128 random bits: a page cannot guess (and so frame or fetch) another page's origin.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    for (quint32 w : words) id += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return id;
}

// Returns -1 for a scheme without a known default. originMatches() may carry that value for a
// while, but its scheme test returns before ports are compared.
int defaultPortOf(const QString& scheme) {
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) return 80;
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) return 443;
    return -1;
}

// Lets one http or https entry cover the matching web socket as well: "wss" compares as "https",
// and both default to port 443.
QString webSchemeOf(const QString& scheme) {
    if (scheme == QLatin1String("ws")) return QStringLiteral("http");
    if (scheme == QLatin1String("wss")) return QStringLiteral("https");
    return scheme;
}

}  // namespace

PublishedPreviewPage::PublishedPreviewPage(const QString& html, PreviewPageOptions options)
    : _id(newPreviewPageId()) {
    previewPageStore().insert(_id, StoredPreviewPage{previewPageBytes(html), std::move(options)});
}

// The source must end up with an empty id, or its destructor would remove the page that this
// handle has just taken over.
PublishedPreviewPage::PublishedPreviewPage(PublishedPreviewPage&& other) noexcept
    : _id(std::move(other._id)) {
    other._id.clear();
}

PublishedPreviewPage& PublishedPreviewPage::operator=(PublishedPreviewPage&& other) noexcept {
    if (this != &other) {
        // The page held so far goes first; once its id is overwritten, no handle could remove it.
        // The check for self-assignment keeps a handle from dropping its own page.
        if (isValid()) previewPageStore().remove(_id);
        _id = std::move(other._id);
        other._id.clear();
    }
    return *this;
}

// From here on the id is unknown, so pageBytes() finds nothing and requestAllowed() refuses
// everything for a view that still shows the page.
PublishedPreviewPage::~PublishedPreviewPage() {
    if (isValid()) previewPageStore().remove(_id);
}

QUrl PublishedPreviewPage::url() const {
    if (!isValid()) return {};
    QUrl url;
    url.setScheme(QString::fromLatin1(kPreviewScheme));
    url.setHost(_id);
    url.setPath(QStringLiteral("/"));
    return url;
}

// Changes only the bytes; the id, and with it the URL and origin, stays, and so do the allowed
// origins.
void PublishedPreviewPage::replace(const QString& html) {
    if (!isValid()) return;
    auto it = previewPageStore().find(_id);
    if (it != previewPageStore().end()) it->bytes = previewPageBytes(html);
}

// Replaces the whole list rather than adding to it, so an empty list leaves no remote origin. It
// counts from the next request that is checked.
void PublishedPreviewPage::setAllowedOrigins(const QStringList& origins) {
    if (!isValid()) return;
    auto it = previewPageStore().find(_id);
    if (it != previewPageStore().end()) it->options.allowedOrigins = origins;
}

namespace preview_pages {

// The returned array shares its data with the table entry but stays unchanged when replace()
// assigns new bytes there.
std::optional<QByteArray> pageBytes(const QString& id) {
    const auto it = previewPageStore().constFind(id.toLower());
    if (it == previewPageStore().cend()) return std::nullopt;
    return it->bytes;
}

bool isPublished(const QString& id) {
    return previewPageStore().contains(id.toLower());
}

bool originMatches(const QString& origin, const QUrl& url) {
    const qsizetype sep = origin.indexOf(QLatin1String("://"));
    if (sep <= 0) return false;
    const QString scheme = webSchemeOf(origin.left(sep).toLower());
    QString hostPort = origin.mid(sep + 3);
    if (hostPort.endsWith(QLatin1Char('/'))) hostPort.chop(1);
    if (hostPort.isEmpty() || hostPort.contains(QLatin1Char('/'))) return false;
    int port = defaultPortOf(scheme);
    const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
    QString host = hostPort;
    if (colon >= 0 && !hostPort.endsWith(QLatin1Char(']'))) {
        bool ok = false;
        port = hostPort.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535) return false;
        host = hostPort.left(colon);
    }
    host = host.toLower();
    const QString urlScheme = webSchemeOf(url.scheme().toLower());
    if (urlScheme != scheme || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    if (url.port(defaultPortOf(urlScheme)) != port) return false;
    const QString urlHost = url.host().toLower();
    if (urlHost.isEmpty()) return false;
    if (host.startsWith(QLatin1String("*."))) {
        // The kept dot forces a label boundary: "a.example.org" ends with the suffix, while
        // "badexample.org" and the bare "example.org" do not.
        const QString suffix = host.mid(1);  // ".example.org"
        return suffix.size() > 1 && urlHost.endsWith(suffix) && urlHost.size() > suffix.size();
    }
    return urlHost == host;
}

// The first-party host selects the page whose rules apply. A first party outside the preview
// scheme, or one no longer published, gets nothing, not even data: URLs.
bool requestAllowed(const QUrl& firstParty, const QUrl& request) {
    const QString ours = QString::fromLatin1(kPreviewScheme);
    if (firstParty.scheme().compare(ours, Qt::CaseInsensitive) != 0) return false;
    const QString pageId = firstParty.host().toLower();
    const auto it = previewPageStore().constFind(pageId);
    if (it == previewPageStore().cend()) return false;
    const QString scheme = request.scheme().toLower();
    if (scheme == ours) return request.host().toLower() == pageId;
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
        scheme == QLatin1String("about"))
        return true;
    for (const QString& origin : it->options.allowedOrigins)
        if (originMatches(origin, request)) return true;
    return false;
}

// "/_lib/leaflet/leaflet.css" becomes ":/tovik/web/leaflet/leaflet.css". At least a library and a
// file name are needed, so "/_lib/leaflet" gives an empty result, as does a doubled slash, which
// yields an empty segment.
QString libraryResource(const QString& path) {
    static const QString prefix = QStringLiteral("/_lib/");
    if (!path.startsWith(prefix)) return {};
    const QString rest = path.mid(prefix.size());
    const QStringList segments = rest.split(QLatin1Char('/'));
    if (segments.size() < 2) return {};
    for (const QString& s : segments)
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..")) return {};
    const QString library = segments.first();
    if (library != QLatin1String("mermaid") && library != QLatin1String("leaflet")) return {};
    return QStringLiteral(":/tovik/web/") + rest;
}

// The suffix test is case-sensitive, and an unlisted type is served as plain binary data. A
// library file of a new kind needs its own line here.
QByteArray mimeTypeFor(const QString& path) {
    if (path.endsWith(QLatin1String(".js"))) return "text/javascript";
    if (path.endsWith(QLatin1String(".css"))) return "text/css";
    if (path.endsWith(QLatin1String(".png"))) return "image/png";
    if (path.endsWith(QLatin1String(".svg"))) return "image/svg+xml";
    return "application/octet-stream";
}

}  // namespace preview_pages

QString jsonStringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            case u'\b':
                out += QLatin1String("\\b");
                break;
            case u'\f':
                out += QLatin1String("\\f");
                break;
            default:
                // Control characters must be escaped in JSON; "<", ">" and "&" so that the text
                // cannot close the script element it is written into; the line separators for
                // older script engines.
                if (u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == 0x2028 || u == 0x2029)
                    out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

bool isWholeHtmlDocument(const QString& html) {
    const QString lower = html.toLower();
    return lower.contains(QLatin1String("<html")) || lower.contains(QLatin1String("<!doctype"));
}

}  // namespace tovik::ui
