#pragma once
// Generated pages for the embedded previews (diagrams, HTML snippets, maps, whole agent pages),
// served by the preview scheme instead of being handed to a web view as data (which caps a page
// at 2 MB and gives it no origin of its own). No WebEngine types here: page builders and their
// tests only need this header.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tovik::ui {

// Where the bundled libraries are inside every preview page (absolute paths on the page's own
// origin, so a page writes <script src="/_lib/mermaid/mermaid.min.js">).
namespace preview_library {
inline constexpr char kMermaidJs[] = "/_lib/mermaid/mermaid.min.js";
inline constexpr char kLeafletJs[] = "/_lib/leaflet/leaflet.js";
inline constexpr char kLeafletCss[] = "/_lib/leaflet/leaflet.css";  // its images resolve beside it
}  // namespace preview_library

struct PreviewPageOptions {
    // Remote origins the page may load from, besides its own origin and the bundled libraries:
    // "https://tile.openstreetmap.org", "https://*.tile.openstreetmap.org" (any subdomain),
    // "http://127.0.0.1:8080". The port defaults to the scheme's; ws and wss count as http and
    // https. Everything else (file:, other schemes, other hosts) is refused.
    QStringList allowedOrigins;
};

// A page published under the preview scheme for as long as this handle lives (UI thread).
class PublishedPreviewPage {
  public:
    PublishedPreviewPage() = default;  // publishes nothing; url() is empty
    explicit PublishedPreviewPage(const QString& html, PreviewPageOptions options = {});
    PublishedPreviewPage(PublishedPreviewPage&& other) noexcept;
    PublishedPreviewPage& operator=(PublishedPreviewPage&& other) noexcept;
    PublishedPreviewPage(const PublishedPreviewPage&) = delete;
    PublishedPreviewPage& operator=(const PublishedPreviewPage&) = delete;
    ~PublishedPreviewPage();

    bool isValid() const { return !_id.isEmpty(); }
    // tovik-preview://<id>/ ; each page has its own random id and so its own origin.
    QUrl url() const;
    QString id() const { return _id; }
    // The same URL serves the new text from the next load on.
    void replace(const QString& html);
    void setAllowedOrigins(const QStringList& origins);

  private:
    QString _id;
};

// What the scheme handler and the request filter read.
namespace preview_pages {
// The bytes served for a page id (UTF-8 with a byte order mark, so that a document without a
// charset declaration still decodes as UTF-8), or none for an unknown id.
std::optional<QByteArray> pageBytes(const QString& id);
bool isPublished(const QString& id);
// Whether a page whose main frame shows `firstParty` may load `request`: its own origin (page and
// bundled libraries), data:, blob: and about:, and the page's allowed origins; nothing else.
bool requestAllowed(const QUrl& firstParty, const QUrl& request);
// Whether `origin` ("scheme://host[:port]", host possibly "*.suffix") admits `url`.
bool originMatches(const QString& origin, const QUrl& url);
// The resource path (":/tovik/web/...") of a bundled library file for a request path, or empty
// when the path names none (unknown, or with "." or ".." segments).
QString libraryResource(const QString& path);
QByteArray mimeTypeFor(const QString& path);
}  // namespace preview_pages

// Text helpers shared by the page builders.
// `text` as a JSON string literal that is also safe inside a <script> element: "<", ">", "&",
// U+2028 and U+2029 are written as \u escapes.
QString jsonStringLiteral(const QString& text);
// Whether a snippet is a whole document rather than a fragment: its lower-cased text contains
// "<html" or "<!doctype".
bool isWholeHtmlDocument(const QString& html);

}  // namespace tovik::ui
