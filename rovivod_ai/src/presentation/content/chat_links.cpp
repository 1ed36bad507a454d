/*
 * Decides what a link in a chat reply leads to: a download, the in-app browser, an external
 * program or nothing. The link is trimmed and parsed, then its scheme, host, path and query values
 * are examined; no network request is made, so a download is recognised by the address alone. The
 * same path and query helpers supply the name and extension for saving a file. Other functions
 * match a link to a known artifact, find a web address in text, pick a file icon and tell whether
 * a label differs from its destination. The functions keep no state between calls beyond constant
 * tables and one compiled pattern.
 */
#include "rovivod_ai/src/presentation/content/chat_links.h"

#include "platform/regex/regex.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/content/pattern_cache.h"

#include <QSet>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

using text::trim;

// Entries are lower case without a dot, so a value must be lowered and freed of its dot before the
// lookup.
const QSet<QString>& downloadableExtensions() {
    static const QSet<QString> set = {
        u"pdf"_s,  u"doc"_s, u"docx"_s, u"xls"_s,  u"xlsx"_s, u"xlsm"_s,  u"ppt"_s,     u"pptx"_s, u"csv"_s,
        u"tsv"_s,  u"rtf"_s, u"odt"_s,  u"ods"_s,  u"odp"_s,  u"pages"_s, u"numbers"_s, u"key"_s,  u"epub"_s,
        u"mobi"_s, u"azw"_s, u"azw3"_s, u"zip"_s,  u"rar"_s,  u"7z"_s,    u"tar"_s,     u"gz"_s,   u"tgz"_s,
        u"bz2"_s,  u"xz"_s,  u"mp3"_s,  u"wav"_s,  u"m4a"_s,  u"flac"_s,  u"aac"_s,     u"ogg"_s,  u"mp4"_s,
        u"mov"_s,  u"avi"_s, u"mkv"_s,  u"webm"_s, u"m4v"_s,  u"apk"_s,   u"ipa"_s,     u"dmg"_s,  u"pkg"_s,
        u"exe"_s,  u"msi"_s, u"deb"_s,  u"rpm"_s,  u"iso"_s,
    };
    return set;
}

// Strict parsing comes first so that a well-formed link is taken as written; tolerant parsing,
// which corrects common mistakes, is only the second try. A valid result may still lack a scheme
// or host, so callers check for these themselves.
std::optional<QUrl> parseLink(const QString& link) {
    const QString t = trim(link);
    if (t.isEmpty()) return std::nullopt;
    QUrl url(t, QUrl::StrictMode);
    if (!url.isValid()) url = QUrl(t, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

// An absent key and a key with an empty value both give the empty text. The key must match in
// case, while the value comes back percent-decoded.
QString queryValue(const QUrl& url, const QString& key) {
    const QUrlQuery q(url);
    return q.hasQueryItem(key) ? q.queryItemValue(key, QUrl::FullyDecoded) : QString();
}

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

std::optional<QString> extensionFromSegment(const QString& text) {
    const qsizetype dot = text.lastIndexOf(u'.');
    // Rejects a name without a dot, one whose only dot comes first, such as ".env", and one that
    // ends in a dot. From "archive.tar.gz" only "gz" is taken.
    if (dot < 1 || dot >= text.size() - 1) return std::nullopt;
    const QString ext = text.mid(dot + 1).toLower();
    // An ending longer than eight characters is taken as part of the name, not as an extension.
    if (ext.size() > 8 || ext.contains(u'/')) return std::nullopt;
    return ext;
}

// Walks from the end past empty segments, so "/files/a.pdf/" still gives "a.pdf". The path is
// decoded before the split, so an encoded slash separates segments too.
QString lastPathSegment(const QUrl& url) {
    const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/');
    for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
        const QString t = trim(*it);
        if (!t.isEmpty()) return t;
    }
    return QString();
}

// Looks for a name in the content disposition that a link carries as a query value, then in a
// plain "filename" value. From "attachment; filename="a.pdf"; size=3" the pattern takes the part
// up to the semicolon, and removing the quotes leaves a.pdf.
std::optional<QString> fileNameFromDisposition(const QUrl& url) {
    for (const QString& key : {u"response-content-disposition"_s, u"content-disposition"_s}) {
        const QString value = queryValue(url, key);
        if (value.isEmpty()) continue;
        if (auto m = Regex(uR"(filename\*?=([^;]+))"_s, u"i"_s).exec(value, 0)) {
            QString name = trim(m->captured(1));
            // The seven characters are the charset prefix of the extended form. It must go before
            // the quotes are removed, since its own two quotes are part of what is recognised.
            if (name.toLower().startsWith(u"utf-8''"_s)) name = name.mid(7);
            name.remove(u'"');
            name.remove(u'\'');
            name = trim(name);
            if (!name.isEmpty()) return name;
        }
    }
    const QString filename = trim(queryValue(url, u"filename"_s));
    if (!filename.isEmpty()) return filename;
    return std::nullopt;
}

bool requestsAttachment(const QUrl& url) {
    const QString download = queryValue(url, u"download"_s).toLower();
    if (download == u"1"_s || download == u"true"_s) return true;
    if (queryValue(url, u"dl"_s) == u"1"_s) return true;
    for (const QString& key : {u"response-content-disposition"_s, u"content-disposition"_s}) {
        if (queryValue(url, key).toLower().contains(u"attachment"_s)) return true;
    }
    return false;
}

// The order goes from strongest to weakest sign: a known extension in the path, a known format in
// the query, the name in the disposition, then whatever ending the path has. For
// "/export.php?format=xlsx" the path gives the unknown "php", so the result is "xlsx". The result
// can lie outside the downloadable set, as "html" does for "/page.html", so callers that need a
// download must check it again.
std::optional<QString> downloadExtension(const QUrl& url) {
    const auto pathExt = extensionFromSegment(lastPathSegment(url));
    if (pathExt && downloadableExtensions().contains(*pathExt)) return pathExt;
    for (const QString& key : {u"format"_s, u"exportformat"_s, u"ext"_s, u"fileextension"_s}) {
        QString v = queryValue(url, key).toLower();
        v.remove(u'.');
        if (downloadableExtensions().contains(v)) return v;
    }
    if (auto name = fileNameFromDisposition(url)) return extensionFromSegment(*name);
    return pathExt;
}

bool isWebLink(const std::optional<QUrl>& url, const QString& link) {
    // Once a scheme is present it decides alone: only http and https with a host count, and the
    // looser test below is never reached.
    if (url && !url->scheme().isEmpty()) return isWebScheme(*url) && !url->host().isEmpty();
    // A bare domain, with or without a path.
    const QString t = trim(link);
    return url && t.contains(u'.') && !Regex(uR"(\s)"_s).test(t, 0);
}

// Drops one trailing slash so that "/a/" and "/a" compare equal; the root "/" stays as it is.
QString normalPath(const QUrl& url) {
    QString p = url.path();
    if (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    return p;
}

}  // namespace

// Works as an allow list: a mail link needs an address in its path, a web link needs a host, and
// every other scheme is refused.
bool mayOpenExternally(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto"_s) return !url.path().isEmpty();
    return isWebScheme(url) && !url.host().isEmpty();
}

bool isDownloadableChatLink(const QString& link) {
    const auto url = parseLink(link);
    // A bare domain has no scheme and fails here, so such a link opens in the browser even when
    // its path ends in a downloadable extension.
    if (!url || !isWebScheme(*url) || url->host().isEmpty()) return false;
    if (requestsAttachment(*url)) return true;
    const auto ext = downloadExtension(*url);
    return ext && downloadableExtensions().contains(*ext);
}

ChatLinkAction classifyChatLink(const QString& link) {
    const QString t = trim(link);
    if (t.isEmpty()) return ChatLinkAction::none;
    const auto url = parseLink(t);
    if (isWebLink(url, t)) {
        return url && isDownloadableChatLink(t) ? ChatLinkAction::download : ChatLinkAction::inAppBrowser;
    }
    // Web links with a host were handled above, so what gets through here is a mail link.
    if (url && !url->scheme().isEmpty() && mayOpenExternally(*url)) return ChatLinkAction::external;
    return ChatLinkAction::none;
}

// The name comes from the caller, else the disposition, else the path, while the extension is
// taken from the link before the name. A preferred "Report.PDF" for a link ending in ".pdf" gives
// "pdf" and "Report": the comparison ignores case, and the chop removes the extension plus its
// dot. When nothing is found, the result is "bin" and "download".
ChatFileName chatFileNameParts(const QUrl& url, const QString& preferredName) {
    QString name = trim(preferredName);
    if (name.isEmpty()) name = fileNameFromDisposition(url).value_or(QString());
    if (name.isEmpty()) name = lastPathSegment(url);
    QString ext = downloadExtension(url).value_or(QString());
    if (ext.isEmpty()) ext = extensionFromSegment(name).value_or(u"bin"_s);
    if (name.toLower().endsWith(u"."_s + ext)) name.chop(ext.size() + 1);
    return {ext, name.isEmpty() ? u"download"_s : name};
}

std::optional<AgentArtifact> artifactForChatLink(const QList<AgentArtifact>& artifacts, const QString& link) {
    const QString t = trim(link);
    if (t.isEmpty()) return std::nullopt;
    const auto linkUrl = parseLink(t);
    for (const AgentArtifact& artifact : artifacts) {
        const QString u = trim(artifact.url);
        if (u.isEmpty()) continue;
        // The exact comparison needs no parsing, so it also matches addresses that do not parse.
        if (u == t) return artifact;
        const auto artifactUrl = parseLink(u);
        if (!linkUrl || !artifactUrl) continue;
        const QString artifactPath = normalPath(*artifactUrl);
        // An artifact at the root of a host would match that host's front page, so only the exact
        // comparison above can match it.
        if (artifactPath.isEmpty() || artifactPath == u"/"_s) continue;
        // Query and fragment are left out, so a link whose query values differ still finds its
        // artifact. Scheme and host ignore case, the path does not, and the first match in list
        // order wins.
        if (artifactUrl->scheme().toLower() == linkUrl->scheme().toLower() &&
            artifactUrl->host().toLower() == linkUrl->host().toLower() &&
            artifactPath == normalPath(*linkUrl))
            return artifact;
    }
    return std::nullopt;
}

std::optional<QString> webUrlInText(const QString& text) {
    static const Regex pattern(uR"(https?://[^\s<>\])\}]+)"_s, u"i"_s);
    const auto m = pattern.exec(text, 0);
    if (!m) return std::nullopt;
    // The pattern already stops at a closing bracket or space, but sentence punctuation can belong
    // to an address, so it is cut only at the end: "/a?!" becomes "/a". The slashes after the
    // scheme stop the loop, so the result is never empty.
    QString url = m->text();
    while (!url.isEmpty() && QStringView(u".,;:!?").contains(url.back())) url.chop(1);
    return url;
}

// A given extension wins over the one in the file name and must come without a dot, or it matches
// no row and gets the general file icon.
QString agentFileIconAsset(const QString& extension, const QString& fileName) {
    QString ext = trim(extension).toLower();
    if (ext.isEmpty()) {
        const qsizetype dot = fileName.lastIndexOf(u'.');
        if (dot >= 0 && dot < fileName.size() - 1) ext = fileName.mid(dot + 1).toLower();
    }
    static const std::pair<QStringList, QString> table[] = {
        {{u"pdf"_s}, u"file-pdf"_s},
        {{u"ppt"_s, u"pptx"_s, u"key"_s, u"odp"_s}, u"file-ppt"_s},
        {{u"xls"_s, u"xlsx"_s, u"tsv"_s, u"ods"_s}, u"file-xls"_s},
        {{u"csv"_s}, u"file-csv"_s},
        {{u"doc"_s, u"docx"_s, u"rtf"_s, u"odt"_s, u"pages"_s, u"md"_s}, u"file-doc"_s},
        {{u"txt"_s}, u"file-txt"_s},
        {{u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s, u"gif"_s, u"svg"_s, u"ico"_s, u"bmp"_s, u"tiff"_s},
         u"file-image"_s},
        {{u"mp3"_s, u"wav"_s, u"m4a"_s, u"flac"_s, u"aac"_s, u"ogg"_s}, u"file-audio"_s},
        {{u"mp4"_s, u"mov"_s, u"avi"_s, u"mkv"_s, u"webm"_s}, u"file-video"_s},
        {{u"zip"_s}, u"file-zip"_s},
        {{u"tar"_s, u"gz"_s, u"rar"_s, u"7z"_s, u"bz2"_s}, u"file-archive"_s},
        {{u"html"_s, u"htm"_s, u"js"_s, u"ts"_s, u"dart"_s, u"py"_s, u"json"_s, u"xml"_s, u"yaml"_s, u"yml"_s,
          u"sql"_s, u"sh"_s, u"css"_s},
         u"file-code"_s},
    };
    for (const auto& [exts, asset] : table) {
        if (exts.contains(ext)) return u"assets/svgs/"_s + asset + u".svg"_s;
    }
    return u"assets/svgs/file.svg"_s;
}

// An empty label hides nothing and gives false. A label such as "Click here" gives true, because
// it differs from the address even after both are reduced.
bool linkLabelHidesDestination(const QString& label, const QString& destination) {
    const QString l = trim(label);
    const QString d = trim(destination);
    if (l.isEmpty() || l == d) return false;
    // A label that is the address without its scheme or trailing slash names the same place.
    const auto bare = [](QString s) {
        s = s.toLower();
        for (const QString& prefix : {u"https://"_s, u"http://"_s, u"mailto:"_s}) {
            if (s.startsWith(prefix)) s = s.mid(prefix.size());
        }
        if (s.startsWith(u"www."_s)) s = s.mid(4);
        while (s.endsWith(u'/')) s.chop(1);
        return s;
    };
    return bare(l) != bare(d);
}

}  // namespace tovik::rovivod_ai::chat
